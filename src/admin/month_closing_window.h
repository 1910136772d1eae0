#pragma once

#include "admin/month_closing.h"
#include "foundation/database.h"
#include "shell/root_window.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv {

// The layout the closing and its undo share: the month shown in two
// read-only edits (refilled whenever the window becomes active), a notice,
// a hidden progress bar, "确定" (the default button) and "取消". Either
// way the window closes once the job has run.
class TFrmMonthStatBase : public TFrmBaseD {
    Q_OBJECT
public:
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* EditYear;
    QLineEdit* EditMonth;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;

    // Shows the month the window works on.
    virtual void FormActivate() = 0;
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    TFrmMonthStatBase(Database& database, const QString& caption, const QString& notice, QWidget* parent);
    // Runs the job on the month shown; the job shows its own outcome.
    virtual void run(MonthClosing& closing, const YearMonth& ym, const Progress& progress) = 0;
    void showMonth(const std::optional<YearMonth>& ym);

    void InitForm() override;
    bool event(QEvent* e) override;

    Database& db_;

private:
    QString caption_;
};

// "月结": closes the month after the last closed one.
class TFrmMonthStat : public TFrmMonthStatBase {
    Q_OBJECT
public:
    explicit TFrmMonthStat(Database& database, QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    void run(MonthClosing& closing, const YearMonth& ym, const Progress& progress) override;
};

// "反月结": reopens the last closed month; without one only "取消" works.
class TFrmMonthStatRe : public TFrmMonthStatBase {
    Q_OBJECT
public:
    explicit TFrmMonthStatRe(Database& database, QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    void run(MonthClosing& closing, const YearMonth& ym, const Progress& progress) override;
};

}  // namespace qv

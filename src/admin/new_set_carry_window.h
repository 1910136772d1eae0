#pragma once

#include "admin/new_set_carry.h"
#include "shell/root_window.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv {

// The layout the year-end and the carry share: the new set's code and name,
// a note, a hidden progress bar, "确定" (the default button, also Enter in
// an edit) and "取消" (also Escape). A refusal leaves the window open; a
// new set closes it without a message.
class TFrmNewSetBase : public TFrmBaseD {
    Q_OBJECT
public:
    QLineEdit* EditCode;
    QLineEdit* EditName;
    QPlainTextEdit* Memo1;
    QProgressBar* Pb1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    TFrmNewSetBase(NewSetInput::Job job, const QString& caption, QWidget* parent);
    // The row of the job's own input (year, or start date), placed first.
    virtual QWidget* firstRow() = 0;
    virtual void fillInput(NewSetInput& input) const = 0;
    // The input a window puts the focus in when it becomes active.
    virtual QWidget* firstFocus() = 0;
    // Builds the layout; called by the constructor of each window.
    void build(const QString& codeLabel, const QString& note);

    void InitForm() override;
    bool event(QEvent* e) override;

    NewSetInput::Job job_;
    QString caption_;
    QWidget* refusedInput_ = nullptr;
};

// "年结": closes a year whose December is closed into a new set.
class TFrmYearStat : public TFrmNewSetBase {
    Q_OBJECT
public:
    explicit TFrmYearStat(QWidget* parent = nullptr);
    QLineEdit* EditYear;

protected:
    QWidget* firstRow() override;
    void fillInput(NewSetInput& input) const override;
    QWidget* firstFocus() override;
    void InitForm() override;
};

// "数据结转新帐套": carries the present data into a set starting on a
// chosen date.
class TFrmDateStat : public TFrmNewSetBase {
    Q_OBJECT
public:
    explicit TFrmDateStat(QWidget* parent = nullptr);
    QDateEdit* DtpDate;

protected:
    QWidget* firstRow() override;
    void fillInput(NewSetInput& input) const override;
    QWidget* firstFocus() override;
    void InitForm() override;
};

}  // namespace qv

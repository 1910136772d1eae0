#pragma once

#include "admin/data_clearing.h"
#include "shell/root_window.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qv {

// "清理数据": clears everything, the business data, or (a choice the window
// keeps hidden) the business data up to a closed month. The blue note is
// the only warning; the focus starts on "取消".
class TFrmClearData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmClearData(Database& database, QWidget* parent = nullptr);

    QRadioButton* Radio1;
    QRadioButton* Radio2;
    QRadioButton* Radio3;
    QFrame* Panel1;
    QLabel* Label2;
    QLineEdit* EditYear;
    QLabel* Label4;
    QLabel* Label3;
    QLineEdit* EditMonth;
    QLabel* Label5;
    QProgressBar* ProgressBar1;
    QLabel* Label1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    Database& db_;
};

}  // namespace qv

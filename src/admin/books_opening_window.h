#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace qv {

// "开帐": opens the books at the business date, or reverses the opening
// while the set holds no business documents.
class TFrmStartAcct : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmStartAcct(Database& database, QWidget* parent = nullptr);

    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QFrame* Panel1;
    QPlainTextEdit* Memo1;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void InitForm() override;

private:
    Database& db_;
};

}  // namespace qv

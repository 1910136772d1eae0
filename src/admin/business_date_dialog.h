#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QDateEdit;
class QPushButton;

namespace qv {

// The business-date dialog ("业务日期") shown after login. However it
// closes, WorkDate becomes the shown date; the confirm button refuses a
// month before the books start. It has no cancel: Escape does nothing. A
// date half typed is refused, the field named, by the confirm and by the
// close box alike, and the dialog stays open.
class TFrmSysDate : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSysDate(Database& database, QWidget* parent = nullptr);

    QDateEdit* DTPDate;
    QPushButton* BitBtn1;

    void BitBtn1Click();
    void done(int result) override;

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    Database& db_;
};

// Shows the business-date dialog on the open account set.
void ShowSysDate();

}  // namespace qv

#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "masterdata/picker_base_dialog.h"
#include "query_fixture.h"

namespace qvtest {

// Answers the next condition dialog of type D: `fill` fills it, then it is
// confirmed, or cancelled with Esc in its number edit. Another modal window
// is left alone.
template <class D>
void answerCondition(ModalDriver& driver, std::function<void(D&)> fill = {}, bool confirm = true) {
    driver.onNextModal([fill, confirm](QWidget* w) {
        auto* dlg = qobject_cast<D*>(w);
        if (!dlg) return;
        if (fill) fill(*dlg);
        if (confirm)
            dlg->BtConfirm->click();
        else
            QTest::keyClick(dlg->EditBillNo, Qt::Key_Escape);
    });
}

// The condition dialogs offscreen: their picker buttons open modal pickers,
// which a test answers.
class CondDialogFixture : public QueryFixture {
protected:
    ModalDriver driver;

    // Clicks a picker button; `act` handles the picker shown.
    void pick(QToolButton* button, std::function<void(QWidget*)> act) {
        driver.onNextModal(std::move(act));
        button->click();
        EXPECT_TRUE(driver.ran());
    }
    // Confirms a code picker on its first row.
    static void confirmFirst(QWidget* w) { qobject_cast<qv::TFrmFindCode*>(w)->BtConfirm->click(); }
};

}  // namespace qvtest

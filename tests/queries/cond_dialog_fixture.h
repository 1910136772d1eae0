#pragma once

#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "masterdata/picker_base_dialog.h"
#include "query_fixture.h"

namespace qvtest {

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

// Every test program runs with a QApplication on the offscreen platform, so
// window tests drive real widgets, and in the program's own locale, so that
// what a test sees on screen (calendars, number texts, the order of sorted
// text) is what a user sees whatever the machine's language. The wheel
// reaches the boxes of its windows under the program's own rule, and their
// file dialogs open none of the files they list, as in the program.
#include <QApplication>
#include <gtest/gtest.h>

#include "components/controls/file_dialog_rule_ui.h"
#include "components/controls/wheel_rule_ui.h"
#include "foundation/program_locale.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::useChineseLocale();
    qv::installWheelRule(app);
    qv::installFileDialogRule(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

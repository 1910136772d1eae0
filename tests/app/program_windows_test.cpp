// The program as a whole: every window registered at start-up, opened as
// the user opens it, draws its text in the program's font and takes dates
// typed into its date fields.
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <gtest/gtest.h>

#include "components/controls/wz_date_edit_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/grid_paint_ui.h"
#include "components/grid/grid_widget.h"
#include "components/grid/wz_column.h"
#include "masterdata/import_wizard_dialog.h"
#include "program_fixture.h"
#include "shell/mdi_base_data_window.h"

using namespace qv;

namespace {

class ProgramWindowsTest : public qvtest::ProgramFixture {
protected:
    // The window classes that open as child windows of the main window.
    static QSet<QString> childWindowClasses() {
        QSet<QString> out;
        for (const QString& id : commands().ids()) {
            const Command& c = commands().command(id);
            if (c.shape == CommandShape::ChildWindow || c.shape == CommandShape::Document ||
                (c.shape == CommandShape::Query && !c.modalQuery))
                out.insert(c.windowClass);
        }
        return out;
    }

    // Opens every registered window as the user opens it, hands it to
    // `visit` and closes it again.
    void forEveryWindow(const std::function<void(const QString&, QWidget*)>& visit) {
        const QSet<QString> children = childWindowClasses();
        const QStringList classes = commands().windowClasses();
        ASSERT_GT(classes.size(), 100);
        for (const QString& windowClass : classes) {
            SCOPED_TRACE(windowClass.toStdString());
            if (children.contains(windowClass)) {
                QWidget* w = main_->OpenMdiChild(windowClass);
                ASSERT_NE(w, nullptr);
                QCoreApplication::processEvents();
                visit(windowClass, w);
                if (QPointer<QMdiSubWindow> frame = TFrmMain::frameOf(w)) frame->close();
            } else {
                QPointer<QWidget> w = commands().windowFactory(windowClass)(main_.get());
                ASSERT_FALSE(w.isNull());
                w->show();
                QCoreApplication::processEvents();
                if (w) visit(windowClass, w);
                delete w.data();
            }
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// The widgets of a window (and the fonts its grids paint titles and cells
// in) whose font names other families than the program's font.
QStringList foreignFonts(const QString& windowClass, QWidget* window) {
    const QStringList program = programFont().families();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    QStringList out;
    const auto note = [&](const QWidget* w, const char* what, const QFont& f) {
        out << QStringLiteral("%1: %2 \"%3\" %4 in %5")
                   .arg(windowClass, QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                        QString::fromLatin1(what), f.families().join(QLatin1Char('/')));
    };
    for (const QWidget* w : widgets) {
        if (w->font().families() != program) note(w, "text", w->font());
        if (const auto* grid = qobject_cast<const TWZCustomGrid*>(w); grid && grid->TitleFont().families() != program)
            note(w, "titles", grid->TitleFont());
        // The in-house data grid paints each column in the column's font.
        if (const auto* grid = qobject_cast<const TWZCustomDBGrid*>(w)) {
            for (int i = 0; i < grid->Columns().Count(); ++i) {
                const TWZColumn* c = grid->Columns().Items(i);
                if (const QFont f = toQFont(c->Font()); f.families() != program) note(w, "cells", f);
                if (const QFont f = toQFont(c->Title()->Font()); f.families() != program) note(w, "column titles", f);
            }
        }
    }
    return out;
}

}  // namespace

TEST_F(ProgramWindowsTest, EveryWindowDrawsInTheProgramsFont) {
    QStringList foreign = foreignFonts(QStringLiteral("TFrmMain"), main_.get());
    forEveryWindow([&](const QString& windowClass, QWidget* w) { foreign << foreignFonts(windowClass, w); });
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char('\n')).toStdString();
}

// Every date field of every window is the program's date edit, shows a
// whole date at the window's font and takes a date typed into it as typed.
TEST_F(ProgramWindowsTest, EveryDateFieldShowsAWholeDateAndTakesItAsTyped) {
    QStringList wrong;
    int typed = 0;
    forEveryWindow([&](const QString& windowClass, QWidget* window) {
        for (QDateTimeEdit* field : window->findChildren<QDateTimeEdit*>()) {
            if (qobject_cast<QTimeEdit*>(field)) continue;
            const QString where = windowClass + QLatin1Char('.') + field->objectName();
            auto* date = qobject_cast<TWZDateEdit*>(field);
            if (!date) {
                wrong << where + QStringLiteral(": not the program's date edit");
                continue;
            }
            if (!date->isVisibleTo(window)) continue;
            // The line's text margins (2 each side) and the cursor beside
            // the widest date.
            if (const auto* line = date->findChild<QLineEdit*>(); date->isVisible() && line) {
                const int text = QFontMetrics(line->font()).horizontalAdvance(QStringLiteral("2028-08-28"));
                if (line->width() < text + 5)
                    wrong << where + QStringLiteral(": %1 px for a date of %2 px").arg(line->width()).arg(text);
            }
            if (!date->isEnabled() || date->isReadOnly()) continue;
            const QDate before = date->date();
            QTest::keyClicks(date, QStringLiteral("2027-1-5"));
            if (date->date() != QDate(2027, 1, 5)) wrong << where + QStringLiteral(": ") + date->text();
            date->setDate(before);
            ++typed;
        }
    });
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(typed, 0);
}

// The wizard a list window opens to import rows from a file is a dialog of
// its own, outside the registry: it draws in the program's font too.
TEST_F(ProgramWindowsTest, TheImportWizardDrawsInTheProgramsFont) {
    auto* goods = qobject_cast<TMDIBaseData*>(main_->OpenMdiChild(QStringLiteral("TFrmGoodsData")));
    ASSERT_NE(goods, nullptr);
    TFrmImportData wizard(goods, goods->DBGrid1, goods->objectName());
    wizard.show();
    QCoreApplication::processEvents();
    const QStringList foreign = foreignFonts(QStringLiteral("TFrmImportData"), &wizard);
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char('\n')).toStdString();
}

#pragma once

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "components/report/print_format_manager_window.h"
#include "components/report/print_formats.h"
#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "documents/find_bill_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "fund_fixture.h"

namespace qvtest {

// A money window with the modal steps a test decides: the find dialog's
// choice, and the print-format manager printing its document to a PDF file
// through the kind's first print format.
template <class Base>
class Scripted : public Base {
public:
    using Base::Base;
    QString foundNo;  // what the find dialog chooses
    QString pdfFile;  // where printing writes
    QString printedClass;

protected:
    bool execFindDialog(qv::TFrmFindFundBill& dialog) override {
        dialog.FindBillNo = foundNo;
        return !foundNo.isEmpty();
    }
    void execPrintManager(qv::report::TFrmReport& dialog) override {
        printedClass = dialog.ReportClass;
        const auto data = qv::report::PrintFormatManager::loadPrintData(qv::db(), dialog.MasterSQL, dialog.MasterParams,
                                                                       dialog.DetailSQL, dialog.DetailParams,
                                                                       qv::session().CurrentAcctName);
        qv::report::PrintFormatManager formats(qv::db(), qv::session().AppPath, dialog.ReportClass);
        qv::report::ReportTemplate t;
        QString error;
        ASSERT_TRUE(formats.loadFormat(formats.formats().value(0).ReportCode, &t, &error)) << error.toStdString();
        ASSERT_TRUE(qv::report::writePdf(qv::report::prepareReport(t, data), pdfFile, &error)) << error.toStdString();
    }
};

// Windows opened for a test, shown and active, freed at its end; keys and
// buttons pressed as a user presses them.
class FundWindowFixture : public FundFixture {
protected:
    void SetUp() override {
        FundFixture::SetUp();
        msgs().setFallback(qv::Messages::Button::Ok);
    }
    void TearDown() override {
        for (QPointer<QWidget>& w : owned_)
            if (w) delete w.data();
        FundFixture::TearDown();
    }
    template <class W>
    W* open() {
        auto* w = new W;
        owned_.append(w);
        w->show();
        activate(w);
        return w;
    }
    static void activate(QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    // A key where the focus is.
    static void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, static_cast<Qt::Key>(k), m);
        QCoreApplication::processEvents();
    }
    // Tab from `from`, as a user presses it in window `w`: the focus goes to
    // each of `next` in turn.
    static void expectTabWalk(QWidget* w, QWidget* from, const QList<QWidget*>& next) {
        from->setFocus(Qt::TabFocusReason);
        for (QWidget* expected : next) {
            key(w, Qt::Key_Tab);
            EXPECT_TRUE(expected->hasFocus())
                << expected->objectName().toStdString() << " expected, focus on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        }
    }
    // A button pressed from the keyboard: its turn in the tab order, then Space.
    static void press(QPushButton* b) {
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        // A dialog it opened has closed: the desktop gives the window back
        // its activation (the offscreen platform does not).
        if (!QApplication::activeWindow()) activate(b->window());
        QCoreApplication::processEvents();
    }

    QList<QPointer<QWidget>> owned_;
};

}  // namespace qvtest

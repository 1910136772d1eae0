/*
 * Opens the program's main window for a test and takes it down again. Opening registers the
 * windows and answers the login and date dialogs from code, so no one has to type. Closing must
 * follow, as the hooks and command registrations are shared state that outlives the window.
 */
#include "main_window_support.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include "documents/document_registration_ui.h"
#include "documents/sales_history_link.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/query_registration_ui.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/query_base_window.h"

using namespace qv;

namespace qvtest {

TFrmMain& MainWindowUser::openMainOn(const QDate& workDate) {
    registerDocumentWindows();
    registerQueryWindows();
    session().CurrentUserCode.clear();
    TFrmMain::loginDialog() = [] { return LoginCheck(qv::db()).login(QStringLiteral("admin"), QString()); };
    // Captured by value, because the hook stays set after this call returns.
    TFrmMain::businessDateDialog() = [workDate] { session().WorkDate = QDateTime(workDate, QTime()); };
    main_ = std::make_unique<TFrmMain>();
    main_->resize(1200, 900);
    main_->show();
    // QTRY_VERIFY returns without a value on failure, so it needs a void lambda here; after a
    // timeout the window is still returned.
    [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
    return *main_;
}

void MainWindowUser::closeMain() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main_.get() && w->isVisible()) w->close();
    main_.reset();
    commands().clearRegistrations();
    setSalesHistoryOpener({});
    TFrmMain::loginDialog() = nullptr;
    TFrmMain::businessDateDialog() = nullptr;
    // Deletes at once what deleteLater() queued, without waiting for an event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowUser::selectRow(qv::TMDIBaseQuery* w, int row) {
    QTableView* v = w->DBGridEh1->view();
    v->setCurrentIndex(v->model()->index(row, 0));
}

QStringList MainWindowUser::fieldValues(const qv::TMDIBaseQuery* w, const char* field) {
    QStringList out;
    for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
        out << w->ADOQueryBill.valueAt(i, QString::fromLatin1(field)).toString();
    return out;
}

}  // namespace qvtest

#include "main_window_support.h"

#include <QApplication>
#include <QTest>

#include "documents/document_registration_ui.h"
#include "documents/sales_history_link.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/query_registration_ui.h"
#include "shell/command_registry.h"
#include "shell/login.h"

using namespace qv;

namespace qvtest {

TFrmMain& MainWindowUser::openMainOn(const QDate& workDate) {
    registerDocumentWindows();
    registerQueryWindows();
    session().CurrentUserCode.clear();
    TFrmMain::loginDialog() = [] { return LoginCheck(qv::db()).login(QStringLiteral("admin"), QString()); };
    TFrmMain::businessDateDialog() = [workDate] { session().WorkDate = QDateTime(workDate, QTime()); };
    main_ = std::make_unique<TFrmMain>();
    main_->resize(1200, 900);
    main_->show();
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
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qvtest

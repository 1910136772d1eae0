#pragma once

// The program as the user has it: every window registered at start-up, the
// main window open on a fresh account set with the session opened (user
// admin, the fixture's business date) and the program's font.
#include <QApplication>
#include <QFont>
#include <QTest>
#include <memory>

#include "app/program_windows.h"
#include "components/controls/text_metrics_ui.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "support/fixture.h"

namespace qvtest {

class ProgramFixture : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        appFont_ = QApplication::font();
        qv::useProgramFont();
        qv::registerProgramWindows();
        db().execute(QStringLiteral("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0"));
        msgs().setFallback(qv::Messages::Button::Yes);
        qv::session().CurrentUserCode.clear();
        qv::TFrmMain::loginDialog() = [] {
            return qv::LoginCheck(qv::db()).login(QStringLiteral("admin"), QString());
        };
        const QDate day = workDate_;
        qv::TFrmMain::businessDateDialog() = [day] { qv::session().WorkDate = QDateTime(day, QTime()); };
        main_ = std::make_unique<qv::TFrmMain>();
        main_->resize(1200, 900);
        main_->show();
        [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main_.get() && w->isVisible()) w->close();
        main_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::commands().clearRegistrations();
        qv::TFrmMain::loginDialog() = nullptr;
        qv::TFrmMain::businessDateDialog() = nullptr;
        QApplication::setFont(appFont_);
        AcctSetFixture::TearDown();
    }

    std::unique_ptr<qv::TFrmMain> main_;
    QFont appFont_;
};

}  // namespace qvtest

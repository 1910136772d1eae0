// Exit and re-login with windows open: each window closes as its own close
// does, a receipt with unsaved lines asks, and keeping it stops everything.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "bill_window_fixture.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/purchase_receipt_window.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "masterdata/storage_list_window.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/navigator_window.h"

using qv::Messages;

namespace {

class SessionCloseTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        db().execute("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0, IfBackup = 0");
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('CKA', '一号库')");
        firstFile_ = QDir(qv::session().AcctDataPath).filePath("ZevodAvuzod.mdb");

        // A second account set with a warehouse of its own.
        secondPath_ = QDir(folder()).filePath("Data/002");
        QDir().mkpath(secondPath_);
        secondFile_ = QDir(secondPath_).filePath("ZevodAvuzod.mdb");
        ASSERT_TRUE(QFile::copy(QDir(qvtest::programDir()).filePath("ZevodAvuzod.mdb"), secondFile_));
        QFile::setPermissions(secondFile_, QFile::permissions(secondFile_) | QFileDevice::WriteOwner);
        {
            qv::Database second;
            second.open(secondFile_);
            second.execute("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0, IfBackup = 0");
            second.execute("INSERT INTO Storage (Id, Name) VALUES ('CKB', '二号库')");
            if (!second.exists("SELECT 1 FROM SystemUser WHERE UseCode = 'admin'"))
                second.execute("INSERT INTO SystemUser (UseCode, UseName, Duty) VALUES ('admin', 'admin', '超级用户')");
        }

        qv::session().CurrentUserCode.clear();
        qv::TFrmMain::loginDialog() = [] { return qv::LoginCheck(qv::db()).login("admin", {}); };
        qv::TFrmMain::businessDateDialog() = [] {};
        qv::TFrmMain::accountSetDialog() = [this] {
            qv::session().CurrentAcctCode = "002";
            qv::session().CurrentAcctName = QStringLiteral("二号帐套");
            qv::session().AcctDataPath = secondPath_;
            return true;
        };
        qv::TFrmMain::reloginDialog() = [](qv::Database& chosen) { return qv::LoginCheck(chosen).login("admin", {}); };
        main_ = std::make_unique<qv::TFrmMain>();
        main_->resize(1200, 900);
        main_->show();
        [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
        msgs().clear();
    }
    void TearDown() override {
        // Whatever is still open goes without questions.
        msgs().setFallback(Messages::Button::Yes);
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::TFrmMain::loginDialog() = nullptr;
        qv::TFrmMain::businessDateDialog() = nullptr;
        qv::TFrmMain::accountSetDialog() = nullptr;
        qv::TFrmMain::reloginDialog() = nullptr;
        BillWindowFixture::TearDown();
    }

    // A receipt with one line typed and not saved.
    qv::TFrmBillIn* openUnsavedReceipt() {
        auto* bill = main_->OpenMdiChild<qv::TFrmBillIn>();
        EXPECT_EQ(bill->EditState, qv::DocState::Add);
        bill->lineEntry().appendLine();
        auto* m = bill->linesModel();
        EXPECT_TRUE(m->setData(m->index(0, m->columnOfField("GoodsId")), "G1", Qt::EditRole));
        return bill;
    }

    static int rows(const QString& file, const QString& sql) {
        qv::Database d;
        d.open(file);
        return d.scalar(sql).toInt();
    }

    bool isOpen(const char* className) const { return main_->findMdiChild(QString::fromLatin1(className)) != nullptr; }

    std::unique_ptr<qv::TFrmMain> main_;
    QString firstFile_, secondPath_, secondFile_;
};

TEST_F(SessionCloseTest, ExitAsksAboutTheUnsavedReceiptAndStopsWhenItIsKept) {
    openUnsavedReceipt();
    const QString exitRows = "SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = '系统' AND Type = '退出'";

    // Yes to the exit, No to the receipt's own question: nothing ends.
    msgs().answerYes();
    msgs().answerNo();
    EXPECT_FALSE(main_->close());
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("确定退出Quorvant仓库管理系统？"),
                                           QStringLiteral("数据未存盘，是否退出？")}));
    EXPECT_TRUE(main_->isVisible());
    EXPECT_TRUE(isOpen("qv::TFrmBillIn"));
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(rows(firstFile_, exitRows), 0);

    // Yes to both: the receipt goes unsaved, then the session ends.
    msgs().clear();
    msgs().answerYes();
    msgs().answerYes();
    EXPECT_TRUE(main_->close());
    EXPECT_EQ(msgs().texts().size(), 2);
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(rows(firstFile_, "SELECT COUNT(*) FROM GoodsIn"), 0);
    EXPECT_EQ(rows(firstFile_, "SELECT COUNT(*) FROM DetailGsIn"), 0);
    EXPECT_EQ(rows(firstFile_, exitRows), 1);
}

TEST_F(SessionCloseTest, ReLoginClosesTheOldSetsWindowsBeforeItSwitches) {
    auto* list = main_->OpenMdiChild<qv::TFrmStorageData>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ADOqData().recordCount(), 3);  // CKA and the fixture's two
    openUnsavedReceipt();

    // The receipt is kept: nothing switches, both windows stay.
    msgs().answerNo();
    main_->NChangeAccountClick();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("数据未存盘，是否退出？")});
    EXPECT_EQ(qv::session().CurrentAcctCode, "001");
    EXPECT_TRUE(isOpen("qv::TFrmBillIn"));
    EXPECT_TRUE(isOpen("qv::TFrmStorageData"));
    EXPECT_TRUE(db().exists("SELECT 1 FROM Storage WHERE Id = 'CKA'"));

    // Given up: every window of set 001 closes, then the session moves.
    msgs().clear();
    msgs().answerYes();
    main_->NChangeAccountClick();
    EXPECT_EQ(qv::session().CurrentAcctCode, "002");
    EXPECT_FALSE(isOpen("qv::TFrmBillIn"));
    EXPECT_FALSE(isOpen("qv::TFrmStorageData"));
    EXPECT_NE(main_->navigator(), nullptr);  // it holds nothing of a set
    EXPECT_EQ(rows(firstFile_, "SELECT COUNT(*) FROM GoodsIn"), 0);
    // Each closed window logged its leaving in the set it was opened on.
    EXPECT_EQ(rows(firstFile_, "SELECT COUNT(*) FROM SystemLog WHERE Type = '退出'"), 2);

    // The list opened now shows set 002, and a delete reaches only it.
    list = main_->OpenMdiChild<qv::TFrmStorageData>();
    ASSERT_EQ(list->ADOqData().recordCount(), 1);
    EXPECT_EQ(list->ADOqData().value("Id").toString(), "CKB");
    msgs().answer(Messages::Button::Ok);
    list->BtDelete->click();
    EXPECT_EQ(rows(secondFile_, "SELECT COUNT(*) FROM Storage WHERE Id = 'CKB'"), 0);
    EXPECT_EQ(rows(firstFile_, "SELECT COUNT(*) FROM Storage WHERE Id = 'CKA'"), 1);
}

}  // namespace

#pragma once

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/database.h"
#include "foundation/messages.h"

namespace qvtest {

// The program folder of the build (template database, dictionary, reports).
QString programDir();
// A file kept beside the test sources of the calling test program (each
// program is compiled with its own QV_TEST_DATA_DIR).
inline QString testDataPath(const QString& name) {
#ifdef QV_TEST_DATA_DIR
    return QStringLiteral(QV_TEST_DATA_DIR) + QLatin1Char('/') + name;
#else
    return name;
#endif
}

// A fresh account set in a temporary folder, made from the template,
// opened as the program's account-set connection, with a user logged in
// (code "admin", duty "超级用户"), the business date fixed and the message
// recorder installed.
class AcctSetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qv::Database& db();
    qv::MessageRecorder& msgs() { return *recorder_; }
    QString folder() const { return dir_->path(); }
    // Logs another user in (adds the SystemUser row when missing).
    void loginAs(const QString& code, const QString& duty = QStringLiteral("操作员"));
    // Refuses `rightWord` on `moduleId` for the current user.
    void refuseRight(const QString& moduleId, const QString& rightWord);

    QDate workDate_ = QDate(2026, 12, 14);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<qv::MessageRecorder> recorder_;
};

}  // namespace qvtest

/*
 * Gives each print-format test an empty Reportbill table and a temporary program folder holding a
 * Report directory with one default template. Tests add formats as a table row plus a template
 * file, and read or write files relative to that folder. The base SetUp has to run before anything
 * here uses db().
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/report/print_formats.h"
#include "components/report/template_file.h"
#include "support/fixture.h"

using namespace qv::report;

namespace qvtest {

// An account set with the print-format table and a program folder of its
// own, so the tests never touch the templates of the build.
class PrintFormatsTest : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        db().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Reportbill (ReportCode TEXT COLLATE NOCASE PRIMARY KEY, "
                                    "ReportName TEXT, ReportClass TEXT COLLATE NOCASE, OrderId INTEGER)"));
        // The table may already exist with rows, in which case the statement above leaves them;
        // this makes the start empty either way.
        db().execute(QStringLiteral("DELETE FROM Reportbill"));
        ASSERT_TRUE(app_.isValid());
        appPath_ = app_.path() + QLatin1Char('/');
        QDir().mkpath(appPath_ + QStringLiteral("Report"));
        writeFile(QStringLiteral("Report/GoodsIn.rmf"), templateText(QStringLiteral("默认进货单")));
    }

    // With withFile false only the row is made, for a format that has no template yet.
    void addRow(const QString& code, const QString& name, int order, const QString& cls = QStringLiteral("GoodsIn"),
                bool withFile = true) {
        db().execute(QStringLiteral("INSERT INTO Reportbill (ReportCode, ReportName, ReportClass, OrderId) "
                                    "VALUES (:c, :n, :k, :o)"),
                     {{QStringLiteral("c"), code}, {QStringLiteral("n"), name}, {QStringLiteral("k"), cls},
                      {QStringLiteral("o"), order}});
        if (withFile) writeFile(QStringLiteral("Report/") + code + QStringLiteral(".rmf"), templateText(name));
    }

    static QByteArray templateText(const QString& name) { return serializeTemplate(blankTemplate(name)); }

    void writeFile(const QString& rel, const QByteArray& bytes) {
        QFile f(appPath_ + rel);
        // Opening creates the file but not its directory: only the root and Report/ are there.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readFile(const QString& path) {
        // A leading slash marks a full path, such as fileName() returns; anything else is taken
        // from appPath_. A file that can't be opened reads as empty.
        QFile f(path.startsWith(QLatin1Char('/')) ? path : appPath_ + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString fileName(const QString& code) { return appPath_ + QStringLiteral("Report/") + code + QStringLiteral(".rmf"); }

    // Gives order and code in the manager's own sequence, as in "1:GoodsIn1".
    QStringList codes(PrintFormatManager& m) {
        QStringList out;
        for (const auto& f : m.formats()) out << QStringLiteral("%1:%2").arg(f.OrderId).arg(f.ReportCode);
        return out;
    }

    // Deletes the folder when the fixture object goes, and each test has its own object.
    QTemporaryDir app_;
    QString appPath_;
};

}  // namespace qvtest

// Start-up rules: the catalogue folder in "ConSQL.ini", password hashes, and
// the program's language whatever the system's.
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include "shell/catalogue_path.h"
#include "foundation/password_hash.h"
#include "foundation/program_locale.h"
#include "shell/startup.h"

using namespace qv;

TEST(CataloguePath, RuleTable) {
    const QString app = QStringLiteral("/opt/quorvant/");
    struct Case {
        const char* value;
        bool network;
        bool rewrite;
    } cases[] = {
        {"\\\\server\\share\\qv\\", true, false},  // network share keeps its setting
        {"//mnt/share/qv/", true, false},           // share mounted here, written the network way
        {"/opt/quorvant/", false, false},           // already the program folder
        {"/opt/Quorvant/", false, true},            // differs only in letter case
        {"/opt/quorvant", false, true},             // without the trailing separator
        {"", false, true},                          // empty
        {"/srv/other/", false, true},               // another local folder
        {"\\server\\share\\", false, true},         // one backslash is not a network path
    };
    for (const auto& c : cases) {
        const QString v = QString::fromUtf8(c.value);
        EXPECT_EQ(isNetworkCataloguePath(v), c.network) << c.value;
        EXPECT_EQ(cataloguePathNeedsRewrite(v, app), c.rewrite) << c.value;
    }
}

TEST(CataloguePath, RewritesTheFileOnlyWhenTheRuleSaysSo) {
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString ini = configFileName(app);
    struct Case {
        QString stored;
        QString after;
    } cases[] = {
        {QStringLiteral("//mnt/share/qv/"), QStringLiteral("//mnt/share/qv/")},
        {QStringLiteral("/somewhere/else/"), app},
        {app.toUpper(), app},
        {app, app},
    };
    for (const auto& c : cases) {
        {
            QSettings s(ini, QSettings::IniFormat);
            s.clear();
            s.setValue(QStringLiteral("Server/Path"), c.stored);
            s.setValue(QStringLiteral("LOCATE/CurrImeName"), QStringLiteral("拼音"));
        }
        // The value read is returned even when the file is rewritten.
        EXPECT_EQ(applyCataloguePathRule(ini, app), c.stored);
        EXPECT_EQ(readCataloguePath(ini), c.after) << c.stored.toStdString();
        EXPECT_EQ(readImeName(ini), QStringLiteral("拼音"));
    }
    // A file without the key gets the program folder.
    QFile::remove(ini);
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("LOCATE/CurrImeName"), QString());
    }
    EXPECT_EQ(applyCataloguePathRule(ini, app), QString());
    EXPECT_EQ(readCataloguePath(ini), app);
}

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
}  // namespace

// The file is plain lines: backslashes are no escapes, and a write touches
// only the line it changes.
TEST(CataloguePath, BackslashPathsAndOtherLinesSurviveAsWritten) {
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString ini = configFileName(app);
    const QByteArray head = "; written on the server\r\n[Server]\r\n";
    const QByteArray tail = "\r\n[LOCATE]\r\nCurrImeName=\xe6\x8b\xbc\xe9\x9f\xb3\r\n[Other]\r\nKey=a\\b,c\r\n";

    // A network folder with a trailing backslash: read as typed, kept.
    const QByteArray network = head + "Path=\\\\server\\share\\" + tail;
    writeAll(ini, network);
    EXPECT_EQ(readCataloguePath(ini), QStringLiteral("\\\\server\\share\\"));
    EXPECT_TRUE(isNetworkCataloguePath(readCataloguePath(ini)));
    EXPECT_EQ(readImeName(ini), QStringLiteral("拼音"));  // the next section is not swallowed
    EXPECT_EQ(applyCataloguePathRule(ini, app), QStringLiteral("\\\\server\\share\\"));
    EXPECT_EQ(readAll(ini), network);

    // A local Windows folder is brought back to the program folder; only
    // its line changes.
    writeAll(ini, head + "Path = C:\\Quorvant\\" + tail);
    EXPECT_EQ(applyCataloguePathRule(ini, app), QStringLiteral("C:\\Quorvant\\"));
    EXPECT_EQ(readAll(ini), head + "Path =" + app.toUtf8() + tail);

    // The input method is written the same way.
    ASSERT_TRUE(writeImeName(ini, QStringLiteral("五笔")));
    EXPECT_EQ(readAll(ini), head + "Path =" + app.toUtf8() + "\r\n[LOCATE]\r\nCurrImeName=\xe4\xba\x94\xe7\xac\x94\r\n[Other]\r\nKey=a\\b,c\r\n");
    EXPECT_EQ(readImeName(ini), QStringLiteral("五笔"));

    // Keys and sections missing from the file are added; case is ignored.
    writeAll(ini, "[server]\npath=\"\\\\nas\\qv\\\"\n");
    EXPECT_EQ(readCataloguePath(ini), QStringLiteral("\\\\nas\\qv\\"));
    ASSERT_TRUE(writeImeName(ini, QStringLiteral("ibus")));
    EXPECT_EQ(readAll(ini), QByteArray("[server]\npath=\"\\\\nas\\qv\\\"\n\n[LOCATE]\nCurrImeName=ibus\n"));
}

TEST(PasswordHash, Pbkdf2KnownVectors) {
    EXPECT_EQ(pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(pbkdf2Sha256("password", "salt", 4096, 32).toHex(),
              QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
}

TEST(PasswordHash, StoredFormAndMatching) {
    EXPECT_EQ(hashPassword(QString()), QString());
    EXPECT_EQ(hashPassword(QStringLiteral("  \t ")), QString());  // blanks only: no password

    const QString h1 = hashPassword(QStringLiteral("Secret9"));
    const QString h2 = hashPassword(QStringLiteral("Secret9"));
    EXPECT_TRUE(h1.startsWith(QStringLiteral("pbkdf2$")));
    EXPECT_FALSE(h1.contains(QStringLiteral("Secret9"), Qt::CaseInsensitive));
    EXPECT_NE(h1, h2);  // a fresh salt every time

    EXPECT_TRUE(verifyPassword(h1, QStringLiteral("Secret9")));
    EXPECT_TRUE(verifyPassword(h2, QStringLiteral("  secret9 ")));  // trimmed, letter case ignored
    EXPECT_TRUE(verifyPassword(h1, QStringLiteral("SECRET9\r\n")));
    EXPECT_FALSE(verifyPassword(h1, QStringLiteral("Secret")));
    EXPECT_FALSE(verifyPassword(h1, QString()));
    EXPECT_FALSE(verifyPassword(h1, QStringLiteral("' or '1'='1")));

    // No password stored: only an empty input matches.
    EXPECT_TRUE(verifyPassword(QString(), QString()));
    EXPECT_TRUE(verifyPassword(QString(), QStringLiteral("   ")));
    EXPECT_FALSE(verifyPassword(QString(), QStringLiteral("x")));

    // Text that is not one of our hashes never matches, not even itself.
    EXPECT_FALSE(verifyPassword(QStringLiteral("Secret9"), QStringLiteral("Secret9")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("pbkdf2$0$AA==$AA=="), QStringLiteral("x")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("pbkdf2$x$$"), QStringLiteral("x")));
}

TEST(PasswordHash, TrimBlanksRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(trimBlanks(QStringLiteral(" \t\r\n 0 01 \x01")), QStringLiteral("0 01"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\u3000全角\u3000")), QStringLiteral("\u3000全角\u3000"));
    EXPECT_EQ(trimBlanks(QString()), QString());
}

// Qt's own file and printer dialogs are shown to the user (backup at exit,
// printer set-up): with the program's translation installed they read in
// Chinese, and removing it brings the English texts back.
TEST(QtTranslations, QtDialogsSpeakChinese) {
    QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Chinese catalogue (qt6-translations-l10n) is not installed";

    QFileDialog dialog(nullptr, QStringLiteral("备份数据"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));

    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}

// Start-up makes Qt's own texts Chinese whatever the system is set to: the
// drop-down calendar of a date edit names its months and weekdays in
// Chinese. Numbers keep the program's form: no group separators, a decimal
// point, and typed numbers read as before.
TEST(ProgramLocale, CalendarsSpeakChineseWhateverTheSystem) {
    const QLocale before;
    for (const QLocale& system : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(system.name().toStdString());
        QLocale::setDefault(system);
        useChineseLocale();

        QDateEdit edit(QDate(2026, 12, 15));
        edit.setCalendarPopup(true);
        QCalendarWidget* calendar = edit.calendarWidget();
        ASSERT_NE(calendar, nullptr);
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), QStringLiteral("十二月"));
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        QStringList header;
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            const QString name = days->model()->index(0, c).data().toString();
            if (!name.isEmpty()) header << name;
        }
        // The Chinese week starts on Sunday.
        EXPECT_EQ(header, (QStringList{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));

        const QLocale locale;
        EXPECT_EQ(locale.toString(1234567.5, 'f', 1), QStringLiteral("1234567.5"));
        EXPECT_EQ(locale.toString(-1234.25, 'f', 2), QStringLiteral("-1234.25"));
        EXPECT_EQ(locale.toString(12345), QStringLiteral("12345"));
        bool ok = false;
        EXPECT_EQ(locale.toDouble(QStringLiteral("1,234.5"), &ok), 1234.5);
        EXPECT_TRUE(ok);
        EXPECT_EQ(locale.toDouble(QStringLiteral("1234.5"), &ok), 1234.5);
        EXPECT_TRUE(ok);
        QDoubleSpinBox box;
        box.setRange(-1e9, 1e9);
        box.setDecimals(2);
        box.setValue(1234567.5);
        EXPECT_EQ(box.text(), QStringLiteral("1234567.50"));
    }
    QLocale::setDefault(before);
}

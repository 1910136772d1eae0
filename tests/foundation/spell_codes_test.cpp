#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

#include "foundation/session.h"
#include "foundation/spell_codes.h"
#include "support/fixture.h"

using namespace qv;

namespace {

QTextCodec* gbk() { return QTextCodec::codecForName("GBK"); }

struct Codes {
    QString py, wbh, wb;
};

Codes spell(const QString& text) {
    // Start from stale values: the routine must clear them.
    Codes c{QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
    GetSpellCodes(text, c.py, c.wbh, c.wb);
    return c;
}

class SpellCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSession();
        session().AppPath = QDir(qvtest::programDir()).absolutePath() + QLatin1Char('/');
    }
    void TearDown() override { resetSession(); }

    // Points the session at a folder holding a dictionary with these lines
    // (written in GBK, as the program's own file is).
    void useDictionary(const QStringList& lines) {
        QFile f(QDir(dir_.path()).filePath(QStringLiteral("Ime.DCT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines) f.write(gbk()->fromUnicode(l) + "\r\n");
        f.close();
        session().AppPath = dir_.path() + QLatin1Char('/');
    }

    QTemporaryDir dir_;
};

// A line in the dictionary layout: character, then letters at byte columns
// 7, 13 and 37 (a space leaves the code without a letter).
QString line(const QString& ch, QChar wb, QChar wbh, QChar py) {
    QString l = ch + QString(35, QLatin1Char(' '));
    l[5] = wb;
    l[11] = wbh;
    l[35] = py;
    return l;
}

}  // namespace

TEST_F(SpellCodesTest, GeneratedDictionaryGivesTheLettersOfRealNames) {
    ASSERT_TRUE(QFile::exists(session().AppPath + "Ime.DCT")) << "the build generates the dictionary";
    struct Case {
        const char* text;
        const char* py;
        const char* wbh;
        const char* wb;
    } cases[] = {
        // 商 shang / first stroke dot / wubi UMWK; 品 pin / vertical / KKK
        {"商品", "SP", "NS", "UK"},
        {"仓库", "CK", "PN", "WY"},
        // the most frequent reading decides the pinyin letter
        {"银行", "YX", "PP", "QT"},
        // single-byte characters in pairs match no line and add nothing
        {"AB商品12", "SP", "NS", "UK"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const Codes got = spell(QString::fromUtf8(c.text));
        EXPECT_EQ(got.py, QString::fromUtf8(c.py)) << c.text;
        EXPECT_EQ(got.wbh, QString::fromUtf8(c.wbh)) << c.text;
        EXPECT_EQ(got.wb, QString::fromUtf8(c.wb)) << c.text;
    }
}

TEST_F(SpellCodesTest, OddSingleByteShiftsThePairing) {
    // "A商品" is 41 C9CC C6B7 in GBK: the pairs are (41 C9), (CC C6), (B7).
    // Only the middle pair is a character (唐), and it gives its letters.
    const QByteArray bytes = gbk()->fromUnicode(QStringLiteral("A商品"));
    ASSERT_EQ(bytes.size(), 5);
    const QString shifted = gbk()->toUnicode(bytes.mid(2, 2));
    const Codes got = spell(QStringLiteral("A商品"));
    const Codes expected = spell(shifted);
    EXPECT_EQ(got.py, expected.py);
    EXPECT_EQ(got.wbh, expected.wbh);
    EXPECT_EQ(got.wb, expected.wb);
    EXPECT_EQ(got.py.size(), 1);
}

TEST_F(SpellCodesTest, EveryLineOfTheGeneratedDictionaryIsReachable) {
    // Decoding each line's character and looking the whole run up at once
    // must give back exactly the letters of the file: the generator and the
    // reader agree on GBK, the layout and the one-line-per-character rule.
    QFile f(session().AppPath + "Ime.DCT");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QString text, py, wbh, wb;
    int count = 0;
    for (const QByteArray& l : lines) {
        if (l.isEmpty()) continue;
        ASSERT_GE(l.size(), 37) << l.toHex().toStdString();
        const QString ch = gbk()->toUnicode(l.left(2));
        ASSERT_EQ(gbk()->fromUnicode(ch), l.left(2)) << l.left(2).toHex().toStdString();
        text += ch;
        auto keep = [](QString& out, char b) {
            if (b != ' ') out += QLatin1Char(b);
        };
        keep(py, l.at(36));
        keep(wbh, l.at(12));
        keep(wb, l.at(6));
        ++count;
    }
    EXPECT_GT(count, 20000) << "the dictionary covers the GBK characters";
    const Codes got = spell(text);
    EXPECT_EQ(got.py, py);
    EXPECT_EQ(got.wbh, wbh);
    EXPECT_EQ(got.wb, wb);
}

TEST_F(SpellCodesTest, MissingDictionaryGivesEmptyCodes) {
    session().AppPath = dir_.path() + QLatin1Char('/');
    const Codes got = spell(QStringLiteral("商品"));
    EXPECT_TRUE(got.py.isEmpty());
    EXPECT_TRUE(got.wbh.isEmpty());
    EXPECT_TRUE(got.wb.isEmpty());
}

TEST_F(SpellCodesTest, LinesAreReadByColumnAndTheFirstLineCounts) {
    useDictionary({
        line(QStringLiteral("甲"), QLatin1Char('L'), QLatin1Char('S'), QLatin1Char('J')),
        // a blank stroke column adds nothing there, the other letters still count
        line(QStringLiteral("乙"), QLatin1Char('N'), QLatin1Char(' '), QLatin1Char('Y')),
        // letters keep their case
        line(QStringLiteral("丙"), QLatin1Char('g'), QLatin1Char('h'), QLatin1Char('b')),
        // a later line of the same character is never used
        line(QStringLiteral("甲"), QLatin1Char('X'), QLatin1Char('X'), QLatin1Char('X')),
        // a short line: the columns past its end give no letter
        QStringLiteral("丁    G"),
    });
    struct Case {
        const char* text;
        const char* py;
        const char* wbh;
        const char* wb;
    } cases[] = {
        {"甲乙丙", "JYb", "Sh", "LNg"},
        // 戊 has no line: nothing for it, the next character still counts
        {"戊甲", "J", "S", "L"},
        {"丁甲", "J", "S", "GL"},
        {"x", "", "", ""},
    };
    for (const auto& c : cases) {
        const Codes got = spell(QString::fromUtf8(c.text));
        EXPECT_EQ(got.py, QString::fromUtf8(c.py)) << c.text;
        EXPECT_EQ(got.wbh, QString::fromUtf8(c.wbh)) << c.text;
        EXPECT_EQ(got.wb, QString::fromUtf8(c.wb)) << c.text;
    }
}

TEST_F(SpellCodesTest, DictionaryIsReadAgainOnEveryCall) {
    useDictionary({line(QStringLiteral("甲"), QLatin1Char('L'), QLatin1Char('S'), QLatin1Char('J'))});
    EXPECT_EQ(spell(QStringLiteral("甲")).py, "J");
    useDictionary({line(QStringLiteral("甲"), QLatin1Char('L'), QLatin1Char('S'), QLatin1Char('K'))});
    EXPECT_EQ(spell(QStringLiteral("甲")).py, "K");
    QFile::remove(QDir(dir_.path()).filePath(QStringLiteral("Ime.DCT")));
    EXPECT_EQ(spell(QStringLiteral("甲")).py, "");
}

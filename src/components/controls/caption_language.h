#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Language of the controls library's own texts: 0 as written (simplified),
// 2 makes the check box, label, button, panel and bitmap button show their
// captions in traditional characters, 3 makes TranslateText convert. Nothing
// in the program changes it, so the conversions stay inactive.
extern int CaptionLanguage;

// GB2312-to-Big5 code table: one two-byte entry per double-byte code from
// 0xA1A1 to 0xFFFE (entry n for code 0xA1A1 + n), the Big5 code lead byte
// first, two spaces where the character has none.
class TWZGB2BIG {
public:
    static constexpr int kFirstCode = 0xA1A1;
    static constexpr int kEntries = 0xFFFE - kFirstCode + 1;

    // Loads the table file; false (and an empty table) when it cannot be read.
    bool loadFromFile(const QString& path);
    void setTable(const QByteArray& table) { table_ = table; }
    const QByteArray& table() const { return table_; }
    bool isEmpty() const { return table_.isEmpty(); }

    // Bytes up to 0xA0 pass; a byte above is a lead byte whose trail byte
    // follows (0 when the text ends on it); the pair's entry replaces it, up
    // to a zero byte in the entry. A pair outside the table adds nothing.
    QByteArray GBToBig5(const QByteArray& gb) const;

private:
    QByteArray table_;
};

// The program's table, read from "GB2BIG.tbl" in the program folder on first
// use (empty when the file is missing).
TWZGB2BIG& gb2Big();

// Text converted from simplified characters to traditional ones through the
// Big5 table, the way the library's controls show it at language 2 and 3.
QString toTraditional(const QString& text);

// At CaptionLanguage 3 the text in traditional characters, else unchanged.
QString TranslateText(const QString& text);

}  // namespace qv

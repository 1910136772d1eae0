/*
 * Checks the encodings that tables are saved in: bytes packed into printable text, escapes and
 * quotes in CSV lines, and the tagged values of the binary stream. The text helpers are compared
 * with fixed strings. Stream values go into a buffer in memory and are read back in the order they
 * were written, since each read call has to match the value that comes next.
 */
#include <QBuffer>
#include <gtest/gtest.h>
#include <cmath>

#include "components/memtable/component_stream.h"
#include "components/memtable/memtable_codec.h"

using namespace qv;

TEST(MemTableCodec, BinaryTextPacking) {
    // Each character carries six bits, lowest first, plus 32. For 97, 98, 99: 97 & 63 = 33 is "A";
    // the 2 bits left over and the low 4 of 98 make 9, ")"; then come 54, "V", and 24, "8".
    EXPECT_EQ(EncodeBinaryText("abc"), QStringLiteral("A)V8"));
    EXPECT_EQ(EncodeBinaryText("a"), QStringLiteral("A!"));
    EXPECT_EQ(EncodeBinaryText(QByteArray()), QString());
    EXPECT_EQ(DecodeBinaryText(QStringLiteral("A)V8")), QByteArray("abc"));
    EXPECT_EQ(DecodeBinaryText(QStringLiteral("A!")), QByteArray("a"));
    // Every length and every byte value comes back, and the text stays
    // printable and of the announced length.
    QByteArray all;
    for (int i = 0; i < 256; ++i) all += char(i);
    for (int n = 0; n <= 40; ++n) {
        // The sample has 2n bytes, so its length modulo 3 runs through 0, 2 and 1, and each size
        // of last group gets packed.
        const QByteArray bytes = all.mid(200 - n, n) + all.left(n);
        const QString packed = EncodeBinaryText(bytes);
        EXPECT_EQ(packed.size(), (4 * bytes.size() + 2) / 3);
        for (QChar c : packed) EXPECT_TRUE(c.unicode() >= 32 && c.unicode() < 96);
        EXPECT_EQ(DecodeBinaryText(packed), bytes) << n;
    }
}

TEST(MemTableCodec, CsvEscapes) {
    struct Case {
        QString plain, escaped;
    } cases[] = {
        {"abc", "abc"},
        {"50%", "50%%"},
        {"a\r\nb", "a%c%nb"},
        {QString("x") + QChar(0) + "y", "x%0y"},
        {"%n", "%%n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCSVString(c.plain), c.escaped);
        // Decoding must take "%%" as a pair; otherwise "%%n" would come back with a line feed in
        // it.
        EXPECT_EQ(DecodeCSVString(c.escaped), c.plain);
    }
    // A stray "%" is kept as it stands.
    EXPECT_EQ(DecodeCSVString("a%xb%"), QStringLiteral("a%xb%"));
}

TEST(MemTableCodec, LineTokens) {
    auto t = SplitCSVLine(QStringLiteral(R"("a",,"say ""hi""","",x"b")"));
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(*t[0], "a");
    EXPECT_FALSE(t[1].has_value());
    EXPECT_EQ(*t[2], "say \"hi\"");
    EXPECT_TRUE(t[3].has_value());
    EXPECT_EQ(*t[3], "");
    EXPECT_EQ(*t[4], "b");  // unquoted text is skipped

    EXPECT_EQ(SplitCommaText(QStringLiteral(R"(String,30,"Field Name","",30,REQ)")),
              QStringList({"String", "30", "Field Name", "", "30", "REQ"}));
    EXPECT_EQ(SplitCommaText(QStringLiteral("a,")), QStringList({"a", ""}));
}

TEST(MemTableCodec, LinesEndAtBlankLine) {
    // A run of CR and LF counts as one line end, so the blank lines before "three" vanish. At the
    // very start such a run leaves an empty first line, and that stops the reading.
    auto lines = SplitTextLines("one\r\ntwo\n\n\r\nthree\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "three");
    EXPECT_TRUE(SplitTextLines("\r\none\r\n").empty());
}

TEST(ComponentStream, ValuesRoundTrip) {
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    {
        ComponentStreamWriter w(&buf);
        w.writeSignature();
        w.writeInteger(200);
        w.writeListBegin();
        for (qint64 v : {0LL, -128LL, 127LL, 128LL, -32769LL, 2147483647LL}) w.writeInteger(v);
        w.writeFloat(1.5);
        w.writeFloat(-0.1);
        w.writeString("plain");
        // 300 characters are more than a one-byte count can hold.
        w.writeString(QString(300, 'x'));
        w.writeString(QStringLiteral("商品"));
        w.writeBoolean(true);
        w.writeBoolean(false);
        w.writeListEnd();
        w.flush();
    }
    const QByteArray bytes = buf.data();
    EXPECT_EQ(bytes.left(4), "TPF0");
    EXPECT_EQ(quint8(bytes.at(4)), 3);  // 200 needs 16 bits
    buf.seek(0);
    ComponentStreamReader r(&buf);
    r.readSignature();
    EXPECT_EQ(r.readInteger(), 200);
    r.readListBegin();
    for (qint64 v : {0LL, -128LL, 127LL, 128LL, -32769LL, 2147483647LL}) EXPECT_EQ(r.readInteger(), v);
    EXPECT_EQ(r.readFloat(), 1.5);
    EXPECT_EQ(r.readFloat(), -0.1);
    EXPECT_EQ(r.readString(), "plain");
    EXPECT_EQ(r.readString(), QString(300, 'x'));
    EXPECT_EQ(r.readString(), QStringLiteral("商品"));
    EXPECT_TRUE(r.readBoolean());
    EXPECT_FALSE(r.readBoolean());
    EXPECT_TRUE(r.endOfList());
    r.readListEnd();
}

TEST(ComponentStream, ExtendedLayout) {
    // 1.0: significand with only the integer bit, exponent 16383.
    const QByteArray one = doubleToExtended(1.0);
    EXPECT_EQ(one.toHex(), QByteArray("0000000000000080ff3f"));
    // The sign is the top bit above exponent 16384: 0xC000, stored low byte first.
    EXPECT_EQ(doubleToExtended(-2.0).toHex(), QByteArray("000000000000008000c0"));
    EXPECT_EQ(doubleToExtended(0.0).toHex(), QByteArray("00000000000000000000"));
    // 4.9e-324 is the smallest denormal double, so its significand has no leading bit to copy as
    // it is.
    for (double v : {3.14159, 1e300, -1e-300, 4.9e-324, 46000.25})
        EXPECT_EQ(extendedToDouble(doubleToExtended(v)), v);
    EXPECT_TRUE(std::isinf(extendedToDouble(doubleToExtended(INFINITY))));
}

TEST(ComponentStream, BadSignatureAndShortStream) {
    QBuffer buf;
    buf.setData("XXXX");
    buf.open(QIODevice::ReadOnly);
    ComponentStreamReader r(&buf);
    EXPECT_THROW(r.readSignature(), StreamError);
    QBuffer shortBuf;
    // The count says 5 but only two bytes follow. The literal is split because "a" and "b" are hex
    // digits and would join the \x05 escape.
    shortBuf.setData(QByteArray("\x06\x05""ab", 4));
    shortBuf.open(QIODevice::ReadOnly);
    ComponentStreamReader r2(&shortBuf);
    EXPECT_THROW(r2.readString(), StreamError);
}

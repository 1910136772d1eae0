/*
 * Rewrites the ToUnicode maps of a PDF so that characters chosen by a mapper read back as others,
 * and keeps the file's offsets right. The cross-reference table gives the place of each object in
 * use; every font's map is then looked up, parsed into code and text pairs, changed and turned
 * into an edit of its stream. The edits are sorted, the table is patched for the bytes they add or
 * remove, and the result goes out in order through a write callback. Input that does not have the
 * expected form is left unchanged.
 */
#include "components/report/pdf_text_map.h"

#include <QList>
#include <QMap>
#include <algorithm>
#include <optional>

namespace qv::report {

namespace {

// An entry has fixed width, so its offset can be replaced in place without moving the entries
// after it.
constexpr int kXrefEntrySize = 20;
constexpr int kOffsetDigits = 10;
// A ToUnicode map holds at most this many entries per block.
constexpr int kMaxBlockEntries = 100;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c) {
    return isSpace(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')';
}

// The result may equal the size of the text, so callers check it before they read a character
// there.
qsizetype skipSpaces(const QByteArray& s, qsizetype p) {
    while (p < s.size() && isSpace(s[p])) ++p;
    return p;
}

// The unsigned number at p; its end in *end. Nothing when there is none.
std::optional<qint64> readNumber(const QByteArray& s, qsizetype p, qsizetype* end) {
    qsizetype q = p;
    while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
    // Fifteen digits always fit a qint64, so the conversion cannot overflow. On failure *end keeps
    // its old value.
    if (q == p || q - p > 15) return std::nullopt;
    *end = q;
    return s.mid(p, q - p).toLongLong();
}

struct XrefEntry {
    int object = 0;
    qint64 offset = 0;
    qsizetype field = 0;  // where its offset's digits stand in the file
};

struct Xref {
    qsizetype start = 0;
    qsizetype startNumber = 0;  // the number after "startxref"
    qsizetype startNumberLength = 0;
    QList<XrefEntry> entries;  // objects in use
};

// Walks the table named by the last "startxref", one subsection after another up to "trailer". One
// unexpected byte gives up the whole table, because offsets that are only partly known could not
// be corrected.
std::optional<Xref> readXref(const QByteArray& pdf) {
    Xref x;
    const qsizetype key = pdf.lastIndexOf("startxref");
    if (key < 0) return std::nullopt;
    qsizetype end = 0;
    x.startNumber = skipSpaces(pdf, key + 9);
    const auto start = readNumber(pdf, x.startNumber, &end);
    // The table must stand before the key that points to it; later code treats everything from its
    // start on as the tail of the file.
    if (!start || *start >= key || pdf.mid(*start, 4) != "xref") return std::nullopt;
    x.startNumberLength = end - x.startNumber;
    x.start = *start;
    qsizetype p = x.start + 4;
    for (;;) {
        p = skipSpaces(pdf, p);
        if (pdf.mid(p, 7) == "trailer") break;
        const auto first = readNumber(pdf, p, &end);
        if (!first) return std::nullopt;
        p = end;
        while (p < pdf.size() && pdf[p] == ' ') ++p;
        const auto count = readNumber(pdf, p, &end);
        if (!count) return std::nullopt;
        p = end;
        while (p < pdf.size() && (pdf[p] == ' ' || pdf[p] == '\r')) ++p;
        // Entries are counted in steps of 20 bytes from here, so the position must be exactly
        // behind the line end.
        if (p >= pdf.size() || pdf[p] != '\n') return std::nullopt;
        ++p;
        for (qint64 i = 0; i < *count; ++i, p += kXrefEntrySize) {
            const QByteArray e = pdf.mid(p, kXrefEntrySize);
            if (e.size() != kXrefEntrySize || e[10] != ' ' || e[16] != ' ') return std::nullopt;
            // Free entries hold no object position, so they are neither collected nor shifted
            // later.
            if (e[17] != 'n') continue;
            bool ok = false;
            const qint64 offset = e.left(kOffsetDigits).toLongLong(&ok);
            // Objects must lie before the table, since only the bytes in front of it are passed
            // through with the edits.
            if (!ok || offset >= x.start) return std::nullopt;
            x.entries.append({int(*first + i), offset, p});
        }
    }
    return x;
}

// One indirect object: where it stands and its dictionary (the text before
// its stream, or all of it).
struct PdfObject {
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray dict;
};

QMap<int, PdfObject> readObjects(const QByteArray& pdf, const Xref& x) {
    QList<XrefEntry> byOffset = x.entries;
    // The table is ordered by object number, not by position; sorting lets each object end where
    // the next one begins, and the last one at the table.
    std::sort(byOffset.begin(), byOffset.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    QMap<int, PdfObject> out;
    for (int i = 0; i < byOffset.size(); ++i) {
        PdfObject o;
        o.begin = byOffset[i].offset;
        o.end = i + 1 < byOffset.size() ? byOffset[i + 1].offset : x.start;
        const QByteArray body = pdf.mid(o.begin, o.end - o.begin);
        const qsizetype stream = body.indexOf("stream");
        // Without a stream the dictionary is the whole body. remapStreamObject() relies on that
        // equal size to tell such objects apart.
        o.dict = stream < 0 ? body : body.left(stream);
        out.insert(byOffset[i].object, o);
    }
    return out;
}

// The value of a name entry ("/BaseFont /Name") of a dictionary.
QByteArray nameEntry(const QByteArray& dict, const char* key) {
    const qsizetype k = dict.indexOf(key);
    if (k < 0) return {};
    qsizetype p = skipSpaces(dict, k + qstrlen(key));
    // Only a name written directly after the key counts; any other value gives an empty result.
    if (p >= dict.size() || dict[p] != '/') return {};
    const qsizetype begin = ++p;
    while (p < dict.size() && !isDelimiter(dict[p])) ++p;
    return dict.mid(begin, p - begin);
}

// The object number of a reference entry ("/ToUnicode 15 0 R"); -1 without.
int referenceEntry(const QByteArray& dict, const char* key) {
    const qsizetype k = dict.indexOf(key);
    if (k < 0) return -1;
    qsizetype end = 0;
    const auto object = readNumber(dict, skipSpaces(dict, k + qstrlen(key)), &end);
    if (!object) return -1;
    const auto generation = readNumber(dict, skipSpaces(dict, end), &end);
    const qsizetype r = skipSpaces(dict, end);
    // Both numbers and the "R" are required, so a plain number after the key is not taken for a
    // reference.
    if (!generation || r >= dict.size() || dict[r] != 'R') return -1;
    return int(*object);
}

// --- the ToUnicode map ---------------------------------------------------------------

struct Token {
    QByteArray text;
    // Position in the map's text, by which remapCMap() keeps what stands before and after the
    // blocks.
    qsizetype begin = 0;
};

// Hex strings and brackets are tokens of their own even without blanks between them: "[<0041>]"
// gives "[", "<0041>" and "]".
QList<Token> tokenize(const QByteArray& s) {
    QList<Token> out;
    qsizetype p = 0;
    while ((p = skipSpaces(s, p)) < s.size()) {
        const qsizetype begin = p;
        if (s[p] == '<' && p + 1 < s.size() && s[p + 1] != '<') {
            const qsizetype close = s.indexOf('>', p);
            // An unclosed hex string empties the list, so remapCMap() finds no block and leaves
            // the map alone.
            if (close < 0) return {};
            p = close + 1;
        } else if (s[p] == '[' || s[p] == ']') {
            ++p;
        } else {
            // The first character is taken unconditionally. A delimiter such as "/" would
            // otherwise stop the inner loop at once and the outer loop would never advance.
            ++p;
            while (p < s.size() && !isDelimiter(s[p])) ++p;
        }
        out.append({s.mid(begin, p - begin), begin});
    }
    return out;
}

// An empty "<>" does not count, so hexDigits() yields at least one digit for each accepted token.
bool isHex(const QByteArray& t) { return t.size() > 2 && t.startsWith('<') && t.endsWith('>'); }
QByteArray hexDigits(const QByteArray& t) { return t.mid(1, t.size() - 2); }

QByteArray hexCode(char32_t c) {
    // Above U+FFFF the text is a UTF-16 surrogate pair: U+20000 leaves 0x10000, which becomes
    // "D840DC00".
    if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        return hexCode(0xD800 + (v >> 10)) + hexCode(0xDC00 + (v & 0x3FF));
    }
    return QByteArray::number(uint(c), 16).toUpper().rightJustified(4, '0');
}

// The map's entries, source code to destination digits; nothing when the
// map holds anything but character and range blocks.
std::optional<QMap<uint, QByteArray>> readMappings(const QList<Token>& tokens, int first, int last, int* sourceDigits) {
    // Sorted by source code, which gives the rewritten blocks ascending order; a code that comes
    // twice keeps its later destination.
    QMap<uint, QByteArray> out;
    int i = first;
    // Checks the bound before the token, so a count that is too large ends in failure instead of
    // reading past the blocks.
    auto hex = [&](int at) { return at < last && isHex(tokens[at].text); };
    while (i < last) {
        bool ok = false;
        const int count = tokens[i].text.toInt(&ok);
        if (!ok || i + 1 >= last) return std::nullopt;
        const QByteArray kind = tokens[i + 1].text;
        i += 2;
        if (kind == "beginbfchar") {
            for (int n = 0; n < count; ++n, i += 2) {
                if (!hex(i) || !hex(i + 1)) return std::nullopt;
                const QByteArray src = hexDigits(tokens[i].text);
                *sourceDigits = int(src.size());
                out.insert(src.toUInt(&ok, 16), hexDigits(tokens[i + 1].text));
            }
            // The end word must stand exactly where the count says.
            if (i >= last || tokens[i].text != "endbfchar") return std::nullopt;
        } else if (kind == "beginbfrange") {
            for (int n = 0; n < count; ++n) {
                if (!hex(i) || !hex(i + 1)) return std::nullopt;
                const QByteArray lowText = hexDigits(tokens[i].text);
                *sourceDigits = int(lowText.size());
                const uint low = lowText.toUInt(&ok, 16), high = hexDigits(tokens[i + 1].text).toUInt(&ok, 16);
                if (high < low) return std::nullopt;
                i += 2;
                if (i < last && tokens[i].text == "[") {
                    ++i;
                    // The list form names one destination per code, so the list must have exactly
                    // high - low + 1 members.
                    for (uint code = low; code <= high; ++code, ++i) {
                        if (!hex(i)) return std::nullopt;
                        out.insert(code, hexDigits(tokens[i].text));
                    }
                    if (i >= last || tokens[i].text != "]") return std::nullopt;
                    ++i;
                } else {
                    if (!hex(i)) return std::nullopt;
                    const QByteArray dst = hexDigits(tokens[i].text);
                    ++i;
                    // A range of one code needs no counting, so its destination may be longer than
                    // one code unit.
                    if (high == low) {
                        out.insert(low, dst);
                        continue;
                    }
                    // Consecutive characters: only single code units are
                    // counted on here.
                    if (dst.size() > 4) return std::nullopt;
                    const uint base = dst.toUInt(&ok, 16);
                    // The last destination must still fit four digits, as hexCode() would
                    // otherwise turn it into a surrogate pair.
                    if (base + (high - low) > 0xFFFF) return std::nullopt;
                    // The range <0003> <0005> <65E5> gives 3 to 65E5, 4 to 65E6 and 5 to 65E7.
                    for (uint code = low; code <= high; ++code) out.insert(code, hexCode(base + (code - low)));
                }
            }
            if (i >= last || tokens[i].text != "endbfrange") return std::nullopt;
        } else {
            return std::nullopt;
        }
        ++i;
    }
    return out;
}

// The map rewritten through `map`; nothing when no entry changes or the map
// is not one this understands.
std::optional<QByteArray> remapCMap(const QByteArray& cmap, const PdfCharMap& map) {
    const QList<Token> tokens = tokenize(cmap);
    int first = -1, last = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        const QByteArray& t = tokens[i].text;
        // The count stands before the block's opening word, so the part to replace begins one
        // token earlier.
        if (first < 0 && i > 0 && (t == "beginbfchar" || t == "beginbfrange")) first = i - 1;
        if (t == "endcmap") {
            last = i;
            break;
        }
    }
    // Without "endcmap" last is still -1, which this also catches.
    if (first < 0 || last < first) return std::nullopt;
    int sourceDigits = 4;
    auto mappings = readMappings(tokens, first, last, &sourceDigits);
    if (!mappings) return std::nullopt;
    bool changed = false;
    for (QByteArray& dst : *mappings) {
        // Only destinations of a single code unit are looked up; ligatures and surrogate pairs
        // stay as they are.
        if (dst.size() != 4) continue;
        bool ok = false;
        const auto it = map.constFind(char32_t(dst.toUInt(&ok, 16)));
        if (!ok || it == map.constEnd()) continue;
        dst = hexCode(it.value());
        changed = true;
    }
    if (!changed) return std::nullopt;

    QByteArray out = cmap.left(tokens[first].begin);
    const QList<uint> codes = mappings->keys();
    // Ranges come out as single characters, in blocks of limited size: 250 codes make blocks of
    // 100, 100 and 50.
    for (qsizetype b = 0; b < codes.size(); b += kMaxBlockEntries) {
        const qsizetype n = std::min<qsizetype>(kMaxBlockEntries, codes.size() - b);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = b; k < b + n; ++k)
            out += '<' + QByteArray::number(codes[k], 16).toUpper().rightJustified(sourceDigits, '0') + "> <" +
                   mappings->value(codes[k]) + ">\n";
        out += "endbfchar\n";
    }
    out += cmap.mid(tokens[last].begin);
    return out;
}

// Replaces length bytes of the original file from begin with text, which may be shorter or longer.
struct Edit {
    qsizetype begin = 0;
    qsizetype length = 0;
    QByteArray text;
};

// The edit that gives a stream object the map rewritten through `map`.
std::optional<Edit> remapStreamObject(const QByteArray& pdf, const PdfObject& o, const PdfCharMap& map) {
    const qsizetype lengthKey = o.dict.indexOf("/Length");
    if (lengthKey < 0 || o.dict.size() >= o.end - o.begin) return std::nullopt;
    qsizetype numberEnd = 0;
    const qsizetype numberAt = skipSpaces(o.dict, lengthKey + 7);
    const auto length = readNumber(o.dict, numberAt, &numberEnd);
    if (!length) return std::nullopt;
    // A reference ("/Length 12 0 R") is no direct length.
    qsizetype after = skipSpaces(o.dict, numberEnd), dummy = 0;
    if (readNumber(o.dict, after, &dummy)) return std::nullopt;

    qsizetype data = o.begin + o.dict.size() + 6;  // after "stream"
    if (pdf.mid(data, 2) == "\r\n")
        data += 2;
    else if (pdf.mid(data, 1) == "\n")
        data += 1;
    else
        return std::nullopt;
    const qsizetype dataEnd = data + *length;
    // The stated length must lead to "endstream" within the object; otherwise the stream's bounds
    // are not known well enough to replace it.
    if (dataEnd > o.end || pdf.mid(skipSpaces(pdf, dataEnd), 9) != "endstream") return std::nullopt;
    const auto cmap = remapCMap(pdf.mid(data, *length), map);
    if (!cmap) return std::nullopt;

    Edit e;
    // One edit runs from the length's digits to the end of the data, so the new length and the new
    // map go in together and the bytes between them are copied as they were.
    e.begin = o.begin + numberAt;
    e.length = dataEnd - e.begin;
    e.text = QByteArray::number(cmap->size()) + pdf.mid(o.begin + numberEnd, data - (o.begin + numberEnd)) + *cmap;
    return e;
}

}  // namespace

// Every check that can end in Unchanged comes before the first write. Failed can come after part
// of the output has gone out, so the receiver must be able to discard it.
PdfRemap remapPdfTextTo(const QByteArray& pdf, const PdfCharMapper& mapper,
                        const std::function<bool(const char*, qsizetype)>& write) {
    const auto xref = readXref(pdf);
    if (!xref) return PdfRemap::Unchanged;
    QList<Edit> edits;
    {
        const QMap<int, PdfObject> objects = readObjects(pdf, *xref);
        QList<int> done;
        for (const PdfObject& font : objects) {
            const int toUnicode = referenceEntry(font.dict, "/ToUnicode");
            if (toUnicode < 0 || done.contains(toUnicode) || !objects.contains(toUnicode)) continue;
            // Fonts may share one map. It is edited once, for the first font that names it, as a
            // second edit would cover the same bytes.
            done << toUnicode;
            QByteArray baseFont = nameEntry(font.dict, "/BaseFont");
            // A subset's name carries a tag of six capitals and "+".
            if (baseFont.size() > 7 && baseFont[6] == '+') baseFont = baseFont.mid(7);
            const PdfCharMap map = mapper(baseFont);
            if (map.isEmpty()) continue;
            if (auto e = remapStreamObject(pdf, objects.value(toUnicode), map)) edits << *e;
        }
    }
    if (edits.isEmpty()) return PdfRemap::Unchanged;
    // The edits were collected by object number, but the output loop copies forward through the
    // file and needs them by position.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });

    // Sums the growth of the edits before an offset. If an edit at 500 adds 40 bytes, an object at
    // 900 moves to 940 and one at 300 stays. An object's own edit begins after its start and does
    // not move it.
    auto shift = [&](qint64 offset) {
        qint64 d = 0;
        for (const Edit& e : edits)
            if (e.begin < offset) d += e.text.size() - e.length;
        return d;
    };
    // The cross-reference table and the trailer, where the offsets change.
    QByteArray tail = pdf.mid(xref->start);
    const qint64 moved = shift(xref->start);
    for (const XrefEntry& e : xref->entries) {
        const QByteArray digits = QByteArray::number(e.offset + shift(e.offset)).rightJustified(kOffsetDigits, '0');
        // A wider number would push the following entries out of place.
        if (digits.size() != kOffsetDigits) return PdfRemap::Unchanged;
        tail.replace(e.field - xref->start, kOffsetDigits, digits);
    }
    // The number of digits may change here, which is harmless to the entries because they all
    // stand before it.
    tail.replace(xref->startNumber - xref->start, xref->startNumberLength, QByteArray::number(xref->start + moved));

    // The objects go out as they stand between the maps rewritten: a file
    // of any size is passed through, not copied.
    qsizetype at = 0;
    for (const Edit& e : edits) {
        if (!write(pdf.constData() + at, e.begin - at) || !write(e.text.constData(), e.text.size()))
            return PdfRemap::Failed;
        // Skips the replaced bytes, so the next copy starts with the first original byte after the
        // edit.
        at = e.begin + e.length;
    }
    // The rest of the objects ends where the old table began; the patched tail takes over from
    // there.
    if (!write(pdf.constData() + at, xref->start - at) || !write(tail.constData(), tail.size())) return PdfRemap::Failed;
    return PdfRemap::Written;
}

bool remapPdfText(QByteArray& pdf, const PdfCharMapper& mapper) {
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    // The output needs its own buffer, because pdf is still read while the pieces arrive; it is
    // replaced only after a complete rewrite.
    const PdfRemap r = remapPdfTextTo(pdf, mapper, [&](const char* data, qsizetype n) {
        out.append(data, n);
        return true;
    });
    if (r != PdfRemap::Written) return false;
    pdf = out;
    return true;
}

}  // namespace qv::report

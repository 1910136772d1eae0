// The text and binary file formats of the memory table.
#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <exception>

#include "components/memtable/component_stream.h"
#include "components/memtable/mem_table.h"
#include "components/memtable/memtable_codec.h"
#include "foundation/acct_file_copies.h"
#include "foundation/common.h"

namespace qv {

namespace {

// Each marker stands alone on its line as one quoted value, and readText() compares the first
// value of a line with them. They count only until the header line has been passed, so a later
// record whose first field happens to hold one of these texts is still read as data.
const QString kVersionTag = QStringLiteral("@@FILE VERSION@@");
const QString kTableStart = QStringLiteral("@@TABLEDEF START@@");
const QString kTableEnd = QStringLiteral("@@TABLEDEF END@@");
const QString kIndexStart = QStringLiteral("@@INDEXDEF START@@");
const QString kIndexEnd = QStringLiteral("@@INDEXDEF END@@");
// Both writers store this number and both readers step over it without comparing it. Raising it
// therefore changes nothing in how a file is read.
constexpr int kFormatVersion = 200;

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Types whose text is written escaped rather than packed or formatted.
bool isTextValueType(TFieldType t) { return isStringType(t) || isTextBlobType(t); }

// The two ranges rest on the order in which TFieldType declares its values. A type inserted inside
// a range becomes loadable, and one placed between ftTypedBinary and ftFixedChar makes both
// readers throw when a file names it.
bool acceptedByReaders(TFieldType t) { return (t >= ftString && t <= ftTypedBinary) || (t >= ftFixedChar && t <= ftArray); }

// A float as the general format writes it: up to 15 significant digits,
// "." as decimal separator, an exponent as "E" and its digits ("1E20").
QString floatText(double v) {
    // Fifteen digits hide the noise of binary fractions, so 0.1 + 0.2 is written as "0.3" and
    // reads back as that. Qt gives "1e+20" and "1e-07" for large and small values; the steps below
    // drop the plus sign and the leading zeros, which makes them "1E20" and "1E-7".
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0) return s;
    QString mantissa = s.left(e);
    QString exp = s.mid(e + 1);
    bool negative = exp.startsWith(QLatin1Char('-'));
    // The minus sign is remembered in negative before it is cut off, because the zeros can be
    // stripped only once the sign is out of the way.
    if (exp.startsWith(QLatin1Char('+')) || negative) exp.remove(0, 1);
    while (exp.size() > 1 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exp;
}

// Returns an invalid date when neither form fits, which valueFromText() takes as a sign to hand
// the text on. "d" and "M" accept one or two digits, so "5/3/2024" and "05/03/2024" give the same
// day; the four-digit year is tried first.
QDate dateFromText(const QString& text) {
    for (const char* fmt : {"d/M/yyyy", "d/M/yy"}) {
        const QDate d = QDate::fromString(text, QLatin1String(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

// Tries seconds, then seconds with a fraction, then hours and minutes alone, so "14:30" is read as
// 14:30:00. A text that fits none of them gives an invalid time.
QTime timeFromText(const QString& text) {
    for (const char* fmt : {"H:m:s", "H:m:s.z", "H:m"}) {
        const QTime t = QTime::fromString(text, QLatin1String(fmt));
        if (t.isValid()) return t;
    }
    return {};
}

QString fileError(const char* what, const QString& fileName, const QFile& file) {
    return QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), fileName, file.errorString());
}

// A file is emptied when opened for writing, and a descriptor opened and
// closed drops the locks this process holds on its file: the set, the
// catalogue and their like are refused before either.
void refuseToWrite(const QString& fileName) {
    // An empty refusal means the path may be used; otherwise the refusal text itself becomes the
    // message of the exception.
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty()) throw DataSetError(refusal);
}
void refuseToRead(const QString& fileName) {
    if (const QString refusal = pickedFileRefusal(fileName); !refusal.isEmpty()) throw DataSetError(refusal);
}

}  // namespace

// --- value texts -------------------------------------------------------------------

QString TWZCustomMemTable::valueText(int field, const QVariant& value, bool localFormat) const {
    // A null and an empty string give the same empty text here. writeText() keeps them apart by
    // testing for null itself before it asks for a text.
    if (isNull(value)) return {};
    const QLocale locale;
    switch (fieldType(field)) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
        // String texts come back raw. The escaping the text file needs is added by writeText()
        // with EncodeCSVString() and undone by assignFromText().
        return value.toString();
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return QString::number(value.toLongLong());
    case ftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency: case ftBCD:
        return localFormat ? locale.toString(value.toDouble(), 'g', 15) : floatText(value.toDouble());
    case ftDate:
        return localFormat ? locale.toString(value.toDate(), QLocale::ShortFormat)
                           : value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The file form stops at whole seconds, so 10:15:30.250 is written as "10:15:30" and its
    // milliseconds do not return on loading. The same holds for the time part of ftDateTime.
    case ftTime:
        return localFormat ? locale.toString(value.toTime(), QLocale::LongFormat)
                           : value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case ftDateTime: {
        // 5 March 2024 at 14:30 becomes "05/03/2024 14:30:00", and at midnight just "05/03/2024".
        // valueFromText() reads a date without a time as midnight, so the short form loses
        // nothing.
        const QDateTime dt = value.toDateTime();
        QString text = localFormat ? locale.toString(dt.date(), QLocale::ShortFormat)
                                   : dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        // Midnight is written as the date alone.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + (localFormat ? locale.toString(dt.time(), QLocale::LongFormat)
                                                    : dt.time().toString(QStringLiteral("HH:mm:ss")));
        return text;
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
        return EncodeBinaryText(value.toByteArray());
    default:
        return value.toString();
    }
}

QVariant TWZCustomMemTable::valueFromText(int field, const QString& text) const {
    // The trimmed copy serves the numbers, booleans, dates and times. Strings, memos and binary
    // texts use the untouched text below, since blanks at their ends may belong to the value.
    const QString t = text.trimmed();
    QVariant parsed;
    switch (fieldType(field)) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
        return convertValue(field, text);
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok) parsed = n;
        break;
    }
    case ftBoolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) parsed = true;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) parsed = false;
        break;
    case ftFloat: case ftCurrency: case ftBCD: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok) parsed = d;
        break;
    }
    case ftDate: {
        const QDate d = dateFromText(t);
        if (d.isValid()) parsed = d;
        break;
    }
    case ftTime: {
        const QTime tm = timeFromText(t);
        if (tm.isValid()) parsed = tm;
        break;
    }
    case ftDateTime: {
        // The first blank parts date from time: in "5/3/2024 14:30" it is at position 8, giving
        // "5/3/2024" and "14:30". Both halves must be valid; if one is not, convertValue()
        // receives the whole text rather than half a value.
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        const QDate d = dateFromText(space < 0 ? t : t.left(space));
        const QTime tm = space < 0 ? QTime(0, 0) : timeFromText(t.mid(space + 1).trimmed());
        if (d.isValid() && tm.isValid()) parsed = QDateTime(d, tm);
        break;
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
        return DecodeBinaryText(text);
    default:
        break;
    }
    // Texts in the program's own forms ("yyyy-MM-dd") are taken as well; the
    // dataset refuses anything else with its message.
    return convertValue(field, parsed.isValid() ? parsed : QVariant(text));
}

// --- selection -------------------------------------------------------------------------

QList<int> TWZCustomMemTable::selectFields(TWzMemTableSaveFlags flags) const {
    // The result holds field positions in ascending order, and writeBinary() writes values in just
    // this order. A blob field is decided by mtfSaveBlobs alone, whatever its kind; the other
    // fields go by their kind. Visibility comes last as a veto: a hidden data field needs both
    // mtfSaveData and mtfSaveNonVisible.
    QList<int> selected;
    for (int i = 0; i < fieldCount(); ++i) {
        bool take;
        if (isBlobType(fieldType(i))) {
            take = flags.testFlag(mtfSaveBlobs);
        } else {
            switch (fieldKind(i)) {
            case fkData: take = flags.testFlag(mtfSaveData); break;
            case fkCalculated: take = flags.testFlag(mtfSaveCalculated); break;
            case fkLookup: take = flags.testFlag(mtfSaveLookup); break;
            default: take = true; break;
            }
        }
        if (!isVisible(i) && !flags.testFlag(mtfSaveNonVisible)) take = false;
        if (take) selected << i;
    }
    return selected;
}

// --- frames ------------------------------------------------------------------------------

void TWZCustomMemTable::saveFrame(QIODevice* target, TWzMemTableSaveFlags flags,
                                  const std::function<void(QIODevice*)>& write) {
    // With mtfSaveFiltered an active filter is lifted while writing, so the records it hides are
    // saved as well. Without the flag the writer walks only the rows the filter lets through.
    const bool unfilter = flags.testFlag(mtfSaveFiltered) && filtered_;
    if (unfilter) setFiltered(false);
    // The writers move the cursor with first() and next(). The position is kept as a record id,
    // and the controls are disabled so that the walk does not show in them.
    const RecordId mark = bookmark();
    disableControls();
    // Runs after success and after failure alike. The cursor goes back while the controls are
    // still disabled and the filter still lifted; switching the filter on again comes last.
    auto restore = [&]() {
        if (isActive() && mark != kNoRecord) gotoBookmark(mark);
        enableControls();
        if (unfilter) setFiltered(true);
    };
    try {
        // With a compression handler the writer fills a memory buffer first, and the handler
        // itself must write the packed result to the target. The buffer is rewound before the call
        // because writing leaves its position at the end.
        if (OnCompressSave) {
            QBuffer plain;
            plain.open(QIODevice::ReadWrite);
            write(&plain);
            plain.seek(0);
            OnCompressSave(&plain, target);
        } else {
            write(target);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TWZCustomMemTable::loadFrame(QIODevice* source, const std::function<void(QIODevice*)>& read) {
    // A file with field definitions closes and reopens the table in the middle of the load.
    // Persistence is switched off for that time, or the close would save to the persistent file
    // and the open would load it. Indexes are off too and are rebuilt once at the end. Both
    // settings are kept here for restore().
    const bool persistent = persistent_;
    const bool indexesOn = enableIndexes_;
    persistent_ = false;
    enableIndexes_ = false;
    const RecordId mark = bookmark();
    fileLoading_ = true;
    loading_ = true;
    disableControls();
    // A read that fails between append() and post() leaves a half-filled record, which is
    // cancelled first. The flags return before the rebuild, so that the indexes are handled under
    // the caller's own setting. Records already posted stay: a failed load is not rolled back.
    auto restore = [&]() {
        if (isEditing()) cancel();
        loading_ = false;
        fileLoading_ = false;
        persistent_ = persistent;
        enableIndexes_ = indexesOn;
        // A failing rebuild is held back until the rows, the cursor and the controls are in order
        // again. Thrown at once, it would leave the controls disabled.
        std::exception_ptr failure;
        if (isActive()) {
            try {
                rebuildIndexes();  // a unique index may meet duplicates read in
            } catch (...) {
                failure = std::current_exception();
            }
            rebuildRows();
            if (mark != kNoRecord) gotoBookmark(mark);
        }
        enableControls();
        if (failure) std::rethrow_exception(failure);
    };
    try {
        if (OnDecompressLoad) {
            // The handler unpacks the source into memory, and the reader then sees the same plain
            // format as without compression. The buffer must be rewound, since it stands at its
            // end after being filled.
            QBuffer plain;
            plain.open(QIODevice::ReadWrite);
            OnDecompressLoad(source, &plain);
            plain.seek(0);
            read(&plain);
        } else {
            read(source);
        }
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    restore();
}

// --- text format ------------------------------------------------------------------------

void TWZCustomMemTable::SaveToStream(QIODevice* stream, TWzMemTableSaveFlags flags) {
    saveFrame(stream, flags, [&](QIODevice* out) { writeText(out, flags); });
}

void TWZCustomMemTable::LoadFromStream(QIODevice* stream) {
    loadFrame(stream, [&](QIODevice* in) { readText(in); });
}

void TWZCustomMemTable::writeText(QIODevice* out, TWzMemTableSaveFlags flags) {
    const QList<int> selected = selectFields(flags);
    const bool skipRest = flags.testFlag(mtfSkipRest);
    const bool local = flags.testFlag(mtfSaveInLocalFormat);
    const QString eol = QStringLiteral("\r\n");
    QString text;
    // Without mtfSkipRest an unselected field keeps its column in the definitions, the header and
    // the rows, where it stays empty; with the flag it vanishes from all three. For Code, Photo
    // and Qty with Photo unselected, a row is A1,,5 in the first case and A1,5 in the second,
    // leaving quotes aside. The three places must agree, because readText() pairs values with
    // fields by position.
    auto written = [&](int f) { return !skipRest || selected.contains(f); };

    if (flags.testFlag(mtfSaveDef)) {
        text += QuoteCSVValue(kVersionTag) + QLatin1Char(',') + QuoteCSVValue(QString::number(kFormatVersion)) + eol;
        text += QuoteCSVValue(kTableStart) + eol;
        for (int f = 0; f < fieldCount(); ++f) {
            if (!written(f)) continue;
            const FieldDef& d = fieldDef(f);
            // Label and mask are quoted on their own and then again as part of the whole line, so
            // a comma in a label survives. readText() undoes this in reverse: SplitCSVLine()
            // returns the line as one value and SplitCommaText() takes it apart.
            QString content = d.name + QLatin1Char('=') + FieldTypeName(fieldType(f)) + QLatin1Char(',') +
                              QString::number(fieldSize(f)) + QLatin1Char(',') + QuoteCSVValue(d.label()) +
                              QLatin1Char(',') + QuoteCSVValue(editMask(f)) + QLatin1Char(',') +
                              QString::number(displayWidth(f));
            // The five items before these words have fixed places: type, size, label, mask and
            // width. The reader looks for words from the sixth item on and passes over those it
            // does not know.
            if (d.required) content += QStringLiteral(",REQ");
            if (d.readOnly) content += QStringLiteral(",RO");
            text += QuoteCSVValue(content) + eol;
        }
        // In the text format index definitions are written only along with the field definitions.
        // The block stands before the end of the table section, so readText() has the fields at
        // hand when the indexes are to be built.
        if (flags.testFlag(mtfSaveIndexDef)) {
            text += QuoteCSVValue(kIndexStart) + eol;
            for (const TIndexDef& def : std::as_const(IndexDefs())) {
                QString content = def.name + QLatin1Char('=') + QuoteCSVValue(def.fields) + QLatin1Char(',') +
                                  QuoteCSVValue(def.displayName());
                if (def.options.testFlag(ixDescending)) content += QStringLiteral(",DESC");
                if (def.options.testFlag(ixCaseInsensitive)) content += QStringLiteral(",CASE");
                if (def.options.testFlag(ixNonMaintained)) content += QStringLiteral(",NONMT");
                if (def.options.testFlag(ixUnique)) content += QStringLiteral(",UNIQ");
                text += QuoteCSVValue(content) + eol;
            }
            text += QuoteCSVValue(kIndexEnd) + eol;
        }
        text += QuoteCSVValue(kTableEnd) + eol;
    }

    // The header line is written even for a closed table. readText() skips one line after the
    // definitions without using its names, so leaving the header out would cost the first record.
    for (int f = 0; f < fieldCount(); ++f)
        if (written(f)) text += QuoteCSVValue(fieldDef(f).label()) + QLatin1Char(',');
    text += eol;

    bool anyData = false;
    if (isActive()) {
        // Records are taken by moving the cursor, so the file follows the order and the filter in
        // force at the moment of saving.
        first();
        while (!eof()) {
            bool accept = true;
            if (OnSaveRecord) OnSaveRecord(*this, accept);
            if (accept) {
                QString line;
                for (int f = 0; f < fieldCount(); ++f) {
                    if (!selected.contains(f)) {
                        if (!skipRest) line += QLatin1Char(',');
                        continue;
                    }
                    // Field numbers passed to the handlers count from 1, while positions in this
                    // code count from 0. The handler runs before the value is read.
                    if (OnSaveField) OnSaveField(*this, f + 1, Field(this, f));
                    const QVariant v = value(f);
                    const TFieldType t = fieldType(f);
                    // A null is a bare comma, whereas an empty string still goes through
                    // QuoteCSVValue(). On loading, a token without a value becomes null again.
                    if (isNull(v)) line += QLatin1Char(',');
                    else if (isTextValueType(t)) line += QuoteCSVValue(EncodeCSVString(v.toString())) + QLatin1Char(',');
                    else if (isBlobType(t)) line += QuoteCSVValue(EncodeBinaryText(v.toByteArray())) + QLatin1Char(',');
                    else line += QuoteCSVValue(valueText(f, v, local)) + QLatin1Char(',');
                }
                text += line + eol;
                // Without this flag a file with no records would lose the final comma of its
                // header line to the trimming below.
                anyData = true;
            }
            next();
        }
    }
    // The last data line of the file goes without its final comma.
    if (anyData && text.endsWith(QStringLiteral(",\r\n"))) text.remove(text.size() - 3, 1);

    // The whole text is converted and written in one call, so the check compares against the
    // converted byte count and not the number of characters. A short write, as on a full disk,
    // throws.
    const QByteArray bytes = toAnsi(text);
    if (out->write(bytes) != bytes.size()) throw DataSetError(QStringLiteral("Stream write error"));
}

// The table is closed before its structure goes. active_ is a plain pointer that may point to one
// of the dropped indexes, so it is moved to the row order straight away. fieldDefs_, info_ and the
// dataset's own definitions run in parallel by position and are cleared together. The index
// definitions stay; the readers clear them when the file brings its own.
void TWZCustomMemTable::clearStructure() {
    close();
    indexes_.dropNamed();
    active_ = indexes_.rowOrder();
    fieldDefs_.clear();
    info_.clear();
    setFieldDefs({});
}

// May be called twice during one load: the end of an index block builds the fields, and the end of
// the table section then finds the list empty and leaves them alone. Without an index block the
// second call does the work.
void TWZCustomMemTable::applyPendingFields(QList<PendingField>& pending) {
    if (pending.isEmpty()) return;
    fieldDefs_.clear();
    for (const PendingField& p : std::as_const(pending)) fieldDefs_ << p.def;
    applyFieldDefs();
    // Label, mask, width and visibility can be set only now, because applyFieldDefs() has just
    // built the entries they belong to.
    for (int i = 0; i < pending.size() && i < fieldCount(); ++i) {
        const PendingField& p = pending.at(i);
        // A label that merely repeats the field name is kept as no label at all: "Qty" on field
        // Qty is stored empty, "Quantity" is stored as it is.
        fieldDef(i).displayLabel = p.label == p.def.name ? QString() : p.label;
        fieldDef(i).readOnly = p.readOnly;
        info_[i].editMask = p.mask;
        info_[i].displayWidth = p.width;
        info_[i].visible = p.visible;
    }
    pending.clear();
}

// Reads what writeText() wrote: field names first, display name second, option words from the
// third item on. ByCode=Code,ByCode,UNIQ gives a unique index named ByCode over Code. Without "="
// the whole content is the name and the field list is empty; unknown words are ignored.
void TWZCustomMemTable::defineIndexFromText(const QString& content) {
    const qsizetype eq = content.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? content : content.left(eq);
    const QStringList items = SplitCommaText(eq < 0 ? QString() : content.mid(eq + 1));
    TIndexDef def;
    def.fields = items.value(0);
    for (int i = 2; i < items.size(); ++i) {
        const QString opt = items.at(i);
        if (opt == QLatin1String("CASE")) def.options |= ixCaseInsensitive;
        else if (opt == QLatin1String("NONMT")) def.options |= ixNonMaintained;
        else if (opt == QLatin1String("DESC")) def.options |= ixDescending;
        else if (opt == QLatin1String("UNIQ")) def.options |= ixUnique;
    }
    // The index is known by its display name from now on.
    const QString display = items.value(1);
    def.name = display.isEmpty() ? name : display;
    IndexDefs().append(def);
}

// The counterpart of the value branches in writeText(). The types must be tested in the same order
// on both sides, text first, or a value would be decoded in another way than it was encoded.
void TWZCustomMemTable::assignFromText(int field, const QString& text) {
    const TFieldType t = fieldType(field);
    if (isTextValueType(t)) setValue(field, DecodeCSVString(text));
    else if (isBlobType(t)) setValue(field, DecodeBinaryText(text));
    else setValue(field, valueFromText(field, text));
}

// Goes through the lines in two phases. While definitions is true, a line is a marker, an entry of
// the open section or, failing both, the header that ends the phase; each later line is a record.
// A file without definitions thus starts with its header, and its records are added to those the
// table already holds.
void TWZCustomMemTable::readText(QIODevice* in) {
    const std::vector<QByteArray> lines = SplitTextLines(in->readAll());
    bool definitions = true;
    bool inTable = false;
    bool inIndex = false;
    QList<PendingField> pending;

    for (const QByteArray& raw : lines) {
        const QString line = fromAnsi(raw);
        const auto tokens = SplitCSVLine(line);
        if (definitions) {
            // A definition line is a single quoted value, so its first token is the complete
            // entry, commas included.
            const QString first = tokens.empty() ? QString() : tokens.front().value_or(QString());
            if (first == kVersionTag) continue;
            if (first == kTableStart) {
                clearStructure();
                inTable = true;
                continue;
            }
            // The fields must exist before open(). The table has been closed since the start
            // marker, and the records that follow need it open for append().
            if (first == kTableEnd) {
                applyPendingFields(pending);
                inTable = false;
                open();
                continue;
            }
            if (first == kIndexStart) {
                // An index block replaces the named indexes as a whole. As in clearStructure(),
                // active_ must leave the dropped ones before anything uses it.
                indexes_.dropNamed();
                active_ = indexes_.rowOrder();
                IndexDefs().clear();
                inIndex = true;
                continue;
            }
            if (first == kIndexEnd) {
                inIndex = false;
                // The fields read so far carry the new indexes.
                if (inTable) applyPendingFields(pending);
                else if (fieldCount() > 0) buildIndexes();
                continue;
            }
            if (inIndex) {
                defineIndexFromText(first);
                continue;
            }
            if (inTable) {
                const qsizetype eq = first.indexOf(QLatin1Char('='));
                PendingField p;
                p.def.name = eq < 0 ? first : first.left(eq);
                const QStringList items = SplitCommaText(eq < 0 ? QString() : first.mid(eq + 1));
                const QString typeName = items.value(0);
                const auto type = FieldTypeByName(typeName);
                // This throws after clearStructure() has run, so the table's former structure is
                // already gone when the caller sees the error.
                if (!type || !acceptedByReaders(*type))
                    throw EMemTableError(
                        QStringLiteral("Unknown field type (%1) in CSV file. (%2)").arg(typeName, first));
                p.def.type = *type;
                // Items missing at the end of an entry read as empty texts and so as 0, which lets
                // a shorter entry load with size and width 0.
                p.def.size = items.value(1).toInt();
                p.label = items.value(2);
                p.mask = items.value(3);
                p.width = items.value(4).toInt();
                for (int i = 5; i < items.size(); ++i) {
                    if (items.at(i) == QLatin1String("REQ")) p.def.required = true;
                    else if (items.at(i) == QLatin1String("RO")) p.readOnly = true;
                    else if (items.at(i) == QLatin1String("INV")) p.visible = false;
                }
                pending << p;
                continue;
            }
            definitions = false;  // the header line; its names are not used
            continue;
        }

        append();
        size_t token = 0;
        // Values and fields are paired by position until either runs out. Fields beyond the last
        // value keep what append() gave them, and surplus values, such as one after a final comma,
        // are dropped.
        for (int f = 0; f < fieldCount() && token < tokens.size(); ++f, ++token) {
            // The value of a calculated field is passed over but still uses up its token, so the
            // columns after it stay aligned.
            if (fieldDef(f).calculated) continue;
            const std::optional<QString>& value = tokens.at(token);
            if (!value) setValue(f, QVariant());
            else assignFromText(f, *value);
            if (OnLoadField) OnLoadField(*this, f + 1, Field(this, f));
        }
        // The handler sees the record with its values filled in but not yet posted. Setting accept
        // to false cancels the record and the load goes on with the next line.
        bool accept = true;
        if (OnLoadRecord) OnLoadRecord(*this, accept);
        if (accept) post();
        else cancel();
    }
}

void TWZCustomMemTable::SaveToFile(const QString& fileName, TWzMemTableSaveFlags flags) {
    refuseToWrite(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataSetError(fileError("Cannot create file", fileName, file));
    // The handler gets the open and still empty file, so what it writes lands ahead of the table
    // data. LoadFromFile() calls OnLoad at the matching point, where a handler can read those
    // bytes back before the table is parsed.
    if (OnSave) OnSave(*this, mtstFile, &file);
    SaveToStream(&file, flags);
    // QFile buffers its output, so a failed write may show up only at this flush; close() returns
    // no result that could be checked.
    if (!file.flush()) throw DataSetError(fileError("Cannot write file", fileName, file));
    file.close();
}

void TWZCustomMemTable::LoadFromFile(const QString& fileName) {
    refuseToRead(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw DataSetError(fileError("Cannot open file", fileName, file));
    if (OnLoad) OnLoad(*this, mtstFile, &file);
    LoadFromStream(&file);
}

// --- binary format ------------------------------------------------------------------------

void TWZCustomMemTable::SaveToBinaryStream(QIODevice* stream, TWzMemTableSaveFlags flags) {
    saveFrame(stream, flags, [&](QIODevice* out) { writeBinary(out, flags); });
}

void TWZCustomMemTable::LoadFromBinaryStream(QIODevice* stream) {
    loadFrame(stream, [&](QIODevice* in) { readBinary(in); });
}

// After signature and version come three lists: fields, indexes and records. Each is written even
// when its flag is off, then empty, so the reader needs no knowledge of the flags. A record is
// just its selected values one after another, with no mark between records, so reader and writer
// must agree exactly on the fields.
void TWZCustomMemTable::writeBinary(QIODevice* out, TWzMemTableSaveFlags flags) {
    const QList<int> selected = selectFields(flags);
    ComponentStreamWriter w(out);
    w.writeSignature();
    w.writeInteger(kFormatVersion);

    w.writeListBegin();
    if (flags.testFlag(mtfSaveDef)) {
        for (int f : selected) {
            const FieldDef& d = fieldDef(f);
            w.writeString(d.name);
            w.writeString(FieldTypeName(fieldType(f)));
            w.writeInteger(fieldSize(f));
            w.writeString(d.label());
            w.writeString(editMask(f));
            w.writeInteger(displayWidth(f));
            w.writeBoolean(d.required);
            w.writeBoolean(d.readOnly);
        }
    }
    w.writeListEnd();

    w.writeListBegin();
    // Unlike the text format, this list does not depend on mtfSaveDef.
    if (flags.testFlag(mtfSaveIndexDef)) {
        for (const TIndexDef& def : std::as_const(IndexDefs())) {
            w.writeString(def.name);
            w.writeString(def.fields);
            w.writeString(def.displayName());
            w.writeBoolean(def.options.testFlag(ixDescending));
            w.writeBoolean(def.options.testFlag(ixCaseInsensitive));
            w.writeBoolean(def.options.testFlag(ixNonMaintained));
            w.writeBoolean(def.options.testFlag(ixUnique));
        }
    }
    w.writeListEnd();

    w.writeListBegin();
    if (isActive()) {
        first();
        while (!eof()) {
            bool accept = true;
            if (OnSaveRecord) OnSaveRecord(*this, accept);
            if (accept) {
                for (int f : selected) {
                    if (OnSaveField) OnSaveField(*this, f + 1, Field(this, f));
                    const QVariant v = value(f);
                    switch (fieldType(f)) {
                    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
                        // Numbers and booleans have no null in this format: a null integer is
                        // written as 0 and comes back as 0, a null boolean as false.
                        w.writeInteger(v.toLongLong());
                        break;
                    case ftBoolean:
                        w.writeBoolean(v.toBool());
                        break;
                    case ftFloat: case ftCurrency: case ftBCD:
                        w.writeFloat(v.toDouble());
                        break;
                    case ftLargeint:
                        // Large integers travel as floats. A double holds whole numbers exactly up
                        // to 9007199254740992; beyond that, neighbouring values may fall together.
                        w.writeFloat(double(v.toLongLong()));
                        break;
                    case ftDate:
                        w.writeFloat(isNull(v) ? 0.0 : dateTimeToNumber(QDateTime(v.toDate(), QTime(0, 0))));
                        break;
                    case ftTime:
                        // A time is the fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
                        // For the date and time types a null is written as 0.0, and readBinary()
                        // leaves the field null when it meets 0.0.
                        w.writeFloat(isNull(v) ? 0.0 : v.toTime().msecsSinceStartOfDay() / 86400000.0);
                        break;
                    case ftDateTime:
                        w.writeFloat(isNull(v) ? 0.0 : dateTimeToNumber(v.toDateTime()));
                        break;
                    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
                    case ftTypedBinary:
                        // Latin-1 maps each byte to the character of the same number, so byte 0xE9
                        // becomes U+00E9 and toLatin1() in readBinary() restores it. Decoding as
                        // UTF-8 would alter bytes that form no valid text.
                        w.writeString(QString::fromLatin1(v.toByteArray()));
                        break;
                    default:
                        w.writeString(v.toString());
                        break;
                    }
                }
            }
            next();
        }
    }
    w.writeListEnd();
    w.flush();
}

void TWZCustomMemTable::readBinary(QIODevice* in) {
    ComponentStreamReader r(in);
    r.readSignature();
    r.readInteger();  // version

    r.readListBegin();
    // An empty list keeps the present structure. The records are then read one value per field of
    // the table, so such a file fits only a table whose fields match the saved ones in number,
    // order and type.
    if (!r.endOfList()) {
        clearStructure();
        QList<PendingField> pending;
        while (!r.endOfList()) {
            PendingField p;
            // The reads mirror writeBinary() step for step. A new attribute must be added to both
            // at the same place, or the following values are taken for the wrong ones.
            p.def.name = r.readString();
            const QString typeName = r.readString();
            const auto type = FieldTypeByName(typeName);
            if (!type || !acceptedByReaders(*type))
                throw EMemTableError(QStringLiteral("Unknown field type (%1)").arg(typeName));
            p.def.type = *type;
            p.def.size = int(r.readInteger());
            p.label = r.readString();
            p.mask = r.readString();
            p.width = int(r.readInteger());
            p.def.required = r.readBoolean();
            p.readOnly = r.readBoolean();
            pending << p;
        }
        applyPendingFields(pending);
        r.readListEnd();
        open();
    } else {
        r.readListEnd();
    }

    r.readListBegin();
    if (!r.endOfList()) {
        indexes_.dropNamed();
        active_ = indexes_.rowOrder();
        IndexDefs().clear();
        while (!r.endOfList()) {
            TIndexDef def;
            def.name = r.readString();
            def.fields = r.readString();
            const QString display = r.readString();
            // The stored name wins here and the display name only fills in for an empty one,
            // whereas defineIndexFromText() prefers the display name.
            if (def.name.isEmpty()) def.name = display;
            if (r.readBoolean()) def.options |= ixDescending;
            if (r.readBoolean()) def.options |= ixCaseInsensitive;
            if (r.readBoolean()) def.options |= ixNonMaintained;
            if (r.readBoolean()) def.options |= ixUnique;
            IndexDefs().append(def);
        }
        // Without fields there is nothing to build on yet, so the definitions are merely kept.
        if (fieldCount() > 0) buildIndexes();
    }
    r.readListEnd();

    r.readListBegin();
    while (!r.endOfList()) {
        append();
        for (int f = 0; f < fieldCount(); ++f) {
            QVariant v;
            switch (fieldType(f)) {
            case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
                v = r.readInteger();
                break;
            case ftBoolean:
                v = r.readBoolean();
                break;
            case ftFloat:
                v = r.readFloat();
                break;
            case ftLargeint:
                v = qlonglong(std::llround(r.readFloat()));
                break;
            case ftCurrency: case ftBCD:
                v = RoundTo(4, r.readFloat());
                break;
            case ftDate: case ftTime: case ftDateTime: {
                const double n = r.readFloat();
                if (n != 0.0) {
                    const QDateTime dt = numberToDateTime(n);
                    if (fieldType(f) == ftDate) v = dt.date();
                    else if (fieldType(f) == ftTime) v = dt.time();
                    else v = dt;
                }
                break;
            }
            case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
            case ftTypedBinary:
                v = r.readString().toLatin1();
                break;
            default:
                v = r.readString();
                break;
            }
            // The test comes after the value has been read. Skipping the field earlier would leave
            // its value in the stream for the next field to take.
            if (fieldDef(f).calculated) continue;
            setValue(f, v);
            if (OnLoadField) OnLoadField(*this, f + 1, Field(this, f));
        }
        bool accept = true;
        if (OnLoadRecord) OnLoadRecord(*this, accept);
        if (accept) post();
        else cancel();
    }
    r.readListEnd();
}

void TWZCustomMemTable::SaveToBinaryFile(const QString& fileName, TWzMemTableSaveFlags flags) {
    refuseToWrite(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataSetError(fileError("Cannot create file", fileName, file));
    // The storage type lets one handler serve both file formats.
    if (OnSave) OnSave(*this, mtstBinaryFile, &file);
    SaveToBinaryStream(&file, flags);
    if (!file.flush()) throw DataSetError(fileError("Cannot write file", fileName, file));
    file.close();
}

void TWZCustomMemTable::LoadFromBinaryFile(const QString& fileName) {
    refuseToRead(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw DataSetError(fileError("Cannot open file", fileName, file));
    if (OnLoad) OnLoad(*this, mtstBinaryFile, &file);
    LoadFromBinaryStream(&file);
}

// --- automatic persistence ------------------------------------------------------------

void TWZCustomMemTable::persistentLoad() {
    // The same setting picks the format for loading and saving, so changing it while a file in the
    // other format exists makes the next load misread that file. Existence is not tested here; a
    // file that cannot be opened throws.
    if (persistentSaveFormat_ == mtsfBinary) LoadFromBinaryFile(persistentFile_);
    else LoadFromFile(persistentFile_);
}

void TWZCustomMemTable::persistentSave() {
    // Checked here although the save checks again, because the file is removed before that second
    // check is reached. The result of the removal is ignored: a missing file is no error, and a
    // file still there is truncated by the save.
    refuseToWrite(persistentFile_);
    QFile::remove(persistentFile_);
    if (persistentSaveFormat_ == mtsfBinary) SaveToBinaryFile(persistentFile_, persistentSaveOptions_);
    else SaveToFile(persistentFile_, persistentSaveOptions_);
}

}  // namespace qv

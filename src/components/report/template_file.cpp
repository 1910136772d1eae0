/*
 * Turns a ReportTemplate into JSON text and back, and moves that text to and from disk. Saving
 * runs from saveTemplate through serializeTemplate to itemJson and fontJson, which leave out many
 * values that equal the struct defaults. Loading runs from loadTemplate to parseTemplate, which
 * fills a local template through one shared Reader and hands it to the caller once the whole text
 * has passed. Both directions must agree on key names, spellings and defaults: a value left out on
 * saving comes back as the default in force when the file is read, so changing a struct default
 * changes what existing files mean.
 */
#include "components/report/template_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace qv::report {

namespace {

// parseTemplate compares this exactly, so changing it makes every file saved before unreadable.
const QString kFormatTag = QStringLiteral("quorvant-report");
// Files with a higher number are refused; a file without a version reads as 0 and is accepted.
constexpr int kVersion = 1;
// 8 * 1024 * 1024 = 8388608 bytes, compared with the size on disk before anything is read into
// memory.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;
constexpr double kMaxExtent = 2000;  // mm: nothing on a template is larger

// Keeps two decimals: a column 21.1667 mm wide is stored as 21.17. A template with finer measures
// therefore does not compare equal to itself after saving and loading.
double roundMm(double v) { return std::round(v * 100.0) / 100.0; }

// The spellings here are the ones Reader::item compares against; change both together. The empty
// result after the switch is for a value outside the enum.
QString alignName(HAlign a) {
    switch (a) {
        case HAlign::Left: return QStringLiteral("left");
        case HAlign::Center: return QStringLiteral("center");
        case HAlign::Right: return QStringLiteral("right");
    }
    return {};
}

QString valignName(VAlign a) {
    switch (a) {
        case VAlign::Top: return QStringLiteral("top");
        case VAlign::Middle: return QStringLiteral("middle");
        case VAlign::Bottom: return QStringLiteral("bottom");
    }
    return {};
}

QString lineName(LineDir d) {
    switch (d) {
        case LineDir::Horizontal: return QStringLiteral("horizontal");
        case LineDir::Vertical: return QStringLiteral("vertical");
        case LineDir::Diagonal: return QStringLiteral("diagonal");
    }
    return {};
}

// One letter per side, in the fixed order L, T, R, B: Left | Right = 5 gives "LR", All = 15 gives
// "LTRB". Reader::item turns the letters back into bits.
QString bordersText(int b) {
    QString s;
    if (b & Border::Left) s += QLatin1Char('L');
    if (b & Border::Top) s += QLatin1Char('T');
    if (b & Border::Right) s += QLatin1Char('R');
    if (b & Border::Bottom) s += QLatin1Char('B');
    return s;
}

// Writes what differs from a default FontSpec, so a plain 9-point font becomes just {"size": 9}
// and an entirely default one an empty object, which itemJson then leaves out.
QJsonObject fontJson(const FontSpec& f) {
    const FontSpec d;
    QJsonObject o;
    if (f.family != d.family) o[QStringLiteral("family")] = f.family;
    if (f.pointSize != d.pointSize) o[QStringLiteral("size")] = f.pointSize;
    if (f.bold) o[QStringLiteral("bold")] = true;
    if (f.italic) o[QStringLiteral("italic")] = true;
    if (f.underline) o[QStringLiteral("underline")] = true;
    if (f.color != 0) o[QStringLiteral("color")] = f.color;
    return o;
}

// Type and box are written even when they are zero, because the reader's fallback for a missing
// width and height is 10 by 5 mm, not the struct's empty rectangle.
QJsonObject itemJson(const ReportItem& it) {
    const ReportItem d;
    QJsonObject o;
    o[QStringLiteral("type")] = itemKindName(it.kind);
    o[QStringLiteral("x")] = roundMm(it.rect.x());
    o[QStringLiteral("y")] = roundMm(it.rect.y());
    o[QStringLiteral("w")] = roundMm(it.rect.width());
    o[QStringLiteral("h")] = roundMm(it.rect.height());
    if (!it.text.isEmpty()) o[QStringLiteral("text")] = it.text;
    if (!it.dataset.isEmpty()) o[QStringLiteral("dataset")] = it.dataset;
    if (!it.field.isEmpty()) o[QStringLiteral("field")] = it.field;
    if (!it.format.isEmpty()) o[QStringLiteral("format")] = it.format;
    const QJsonObject f = fontJson(it.font);
    if (!f.isEmpty()) o[QStringLiteral("font")] = f;
    if (it.hAlign != d.hAlign) o[QStringLiteral("align")] = alignName(it.hAlign);
    if (it.vAlign != d.vAlign) o[QStringLiteral("valign")] = valignName(it.vAlign);
    if (it.borders != d.borders) o[QStringLiteral("borders")] = bordersText(it.borders);
    if (it.lineWidth != d.lineWidth) o[QStringLiteral("lineWidth")] = it.lineWidth;
    // The direction is kept for Line items alone; one set on another kind is dropped on saving.
    if (it.kind == ItemKind::Line && it.lineDir != d.lineDir) o[QStringLiteral("line")] = lineName(it.lineDir);
    if (it.wordWrap) o[QStringLiteral("wrap")] = true;
    if (it.autoSize) o[QStringLiteral("autoSize")] = true;
    // 0 is black and has to be written; only the negative "none" is left out, which the reader
    // restores as -1.
    if (it.background >= 0) o[QStringLiteral("background")] = it.background;
    return o;
}

// Reading helpers: each returns false with a message on a malformed value.
struct Reader {
    // Empty as long as nothing has failed. parseTemplate tests this instead of most of the return
    // values.
    QString error;

    // The first message wins, since later failures may just follow from it. The constant false
    // lets callers write "return fail(...)".
    bool fail(const QString& msg) {
        if (error.isEmpty()) error = msg;
        return false;
    }

    // A missing key is no error: it leaves *out as it was, so callers put the default there first.
    // A JSON null counts as present and fails the type check. Both bounds are allowed values.
    bool number(const QJsonObject& o, const char* key, double* out, double min, double max, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isDouble()) return fail(QStringLiteral("%1: %2 不是数字").arg(where, QLatin1String(key)));
        const double d = v.toDouble();
        // A NaN compares false with both bounds, so the range test alone would let it through.
        if (!std::isfinite(d) || d < min || d > max)
            return fail(QStringLiteral("%1: %2 超出范围").arg(where, QLatin1String(key)));
        *out = d;
        return true;
    }

    bool text(const QJsonObject& o, const char* key, QString* out, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isString()) return fail(QStringLiteral("%1: %2 不是文本").arg(where, QLatin1String(key)));
        *out = v.toString();
        return true;
    }

    // Takes true and false alone; 0, 1 or "true" in quotes are errors.
    bool flag(const QJsonObject& o, const char* key, bool* out, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isBool()) return fail(QStringLiteral("%1: %2 不是逻辑值").arg(where, QLatin1String(key)));
        *out = v.toBool();
        return true;
    }

    // The chain stops at the first bad key, by which time earlier keys are already in *f; the
    // caller has to drop the item on failure.
    bool font(const QJsonObject& o, FontSpec* f, const QString& where) {
        const QJsonValue v = o.value(QStringLiteral("font"));
        if (v.isUndefined()) return true;
        if (!v.isObject()) return fail(where + QStringLiteral(": font 格式错误"));
        const QJsonObject fo = v.toObject();
        return text(fo, "family", &f->family, where) && number(fo, "size", &f->pointSize, 1, 200, where) &&
               flag(fo, "bold", &f->bold, where) && flag(fo, "italic", &f->italic, where) &&
               flag(fo, "underline", &f->underline, where) && color(fo, &f->color, where);
    }

    // Goes through a double because number() delivers one; every value up to 0xFFFFFF is exact in
    // it, and a fraction is cut off.
    bool color(const QJsonObject& o, int* out, const QString& where) {
        double c = *out;
        if (!number(o, "color", &c, 0, 0xFFFFFF, where)) return false;
        *out = int(c);
        return true;
    }

    // Expects a freshly built item, as missing keys keep what is in it. On failure the item may be
    // half filled and must not be used.
    bool item(const QJsonObject& o, ReportItem* it, const QString& where) {
        QString type;
        if (!text(o, "type", &type, where)) return false;
        if (!itemKindFromName(type, &it->kind)) return fail(QStringLiteral("%1: 未知的项目类型 \"%2\"").arg(where, type));
        double x = 0, y = 0, w = 10, h = 5;
        // Positions may be negative, so an item can start left of or above its band's corner;
        // sizes may not.
        if (!number(o, "x", &x, -kMaxExtent, kMaxExtent, where) || !number(o, "y", &y, -kMaxExtent, kMaxExtent, where) ||
            !number(o, "w", &w, 0, kMaxExtent, where) || !number(o, "h", &h, 0, kMaxExtent, where))
            return false;
        it->rect = QRectF(x, y, w, h);
        if (!text(o, "text", &it->text, where) || !text(o, "dataset", &it->dataset, where) ||
            !text(o, "field", &it->field, where) || !text(o, "format", &it->format, where) ||
            !font(o, &it->font, where) || !number(o, "lineWidth", &it->lineWidth, 0, 10, where) ||
            !flag(o, "wrap", &it->wordWrap, where) || !flag(o, "autoSize", &it->autoSize, where))
            return false;
        double background = -1;
        if (!number(o, "background", &background, -1, 0xFFFFFF, where)) return false;
        it->background = int(background);
        QString s;
        if (!text(o, "align", &s, where)) return false;
        if (!s.isEmpty()) {
            if (s == QLatin1String("left")) it->hAlign = HAlign::Left;
            else if (s == QLatin1String("center")) it->hAlign = HAlign::Center;
            else if (s == QLatin1String("right")) it->hAlign = HAlign::Right;
            else return fail(QStringLiteral("%1: 未知的对齐方式 \"%2\"").arg(where, s));
        }
        // text() leaves s alone when the key is missing, so it is emptied before each reuse.
        // Without this, an item with align "left" and no valign would be refused for a vertical
        // alignment of "left".
        s.clear();
        if (!text(o, "valign", &s, where)) return false;
        if (!s.isEmpty()) {
            if (s == QLatin1String("top")) it->vAlign = VAlign::Top;
            else if (s == QLatin1String("middle")) it->vAlign = VAlign::Middle;
            else if (s == QLatin1String("bottom")) it->vAlign = VAlign::Bottom;
            else return fail(QStringLiteral("%1: 未知的对齐方式 \"%2\"").arg(where, s));
        }
        s.clear();
        if (!text(o, "borders", &s, where)) return false;
        // Letters may come in any order or case, and repeats do no harm: "rl" gives 4 | 1 = 5, the
        // same as "LR".
        it->borders = Border::None;
        for (QChar c : s) {
            switch (c.toUpper().unicode()) {
                case 'L': it->borders |= Border::Left; break;
                case 'T': it->borders |= Border::Top; break;
                case 'R': it->borders |= Border::Right; break;
                case 'B': it->borders |= Border::Bottom; break;
                default: return fail(QStringLiteral("%1: 边框 \"%2\" 无效").arg(where, s));
            }
        }
        s.clear();
        if (!text(o, "line", &s, where)) return false;
        if (!s.isEmpty()) {
            if (s == QLatin1String("horizontal")) it->lineDir = LineDir::Horizontal;
            else if (s == QLatin1String("vertical")) it->lineDir = LineDir::Vertical;
            else if (s == QLatin1String("diagonal")) it->lineDir = LineDir::Diagonal;
            else return fail(QStringLiteral("%1: 未知的线条方向 \"%2\"").arg(where, s));
        }
        // Checked last because it needs both the kind and the field name; a missing name and an
        // empty one are treated alike.
        if ((it->kind == ItemKind::Field || it->kind == ItemKind::DBText) && it->field.isEmpty()) return fail(where + QStringLiteral(": 字段项目没有字段名"));
        return true;
    }
};

}  // namespace

// Writes the template as it stands; ranges and duplicate bands are checked on reading, in
// parseTemplate.
QByteArray serializeTemplate(const ReportTemplate& t) {
    QJsonObject root;
    root[QStringLiteral("format")] = kFormatTag;
    root[QStringLiteral("version")] = kVersion;
    if (!t.name.isEmpty()) root[QStringLiteral("name")] = t.name;

    QJsonObject page;
    page[QStringLiteral("paper")] = t.page.paper;
    // Width and height go out as printed, with landscape already swapped; the orientation beside
    // them is a mark, not an order to swap again.
    page[QStringLiteral("width")] = roundMm(t.page.width);
    page[QStringLiteral("height")] = roundMm(t.page.height);
    page[QStringLiteral("orientation")] = t.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    QJsonObject margins;
    margins[QStringLiteral("left")] = roundMm(t.page.leftMargin);
    margins[QStringLiteral("top")] = roundMm(t.page.topMargin);
    margins[QStringLiteral("right")] = roundMm(t.page.rightMargin);
    margins[QStringLiteral("bottom")] = roundMm(t.page.bottomMargin);
    page[QStringLiteral("margins")] = margins;
    root[QStringLiteral("page")] = page;

    QJsonObject ds;
    // Written even when empty: buildTableReport clears the master name, and leaving the key out
    // would bring back the default "RPrintmst" on loading.
    ds[QStringLiteral("master")] = t.masterDataset;
    ds[QStringLiteral("detail")] = t.detailDataset;
    root[QStringLiteral("datasets")] = ds;

    QJsonArray bands;
    for (const ReportBand& b : t.bands) {
        QJsonObject bo;
        bo[QStringLiteral("band")] = bandKindName(b.kind);
        bo[QStringLiteral("height")] = roundMm(b.height);
        // Each flag is written just for the band kind it concerns, and only when it differs from
        // its default.
        if (b.kind == BandKind::PageHeader && !b.printOnFirstPage) bo[QStringLiteral("printOnFirstPage")] = false;
        if (b.kind == BandKind::Detail && b.autoColumns) bo[QStringLiteral("autoColumns")] = true;
        QJsonArray items;
        for (const ReportItem& it : b.items) items.append(itemJson(it));
        bo[QStringLiteral("items")] = items;
        bands.append(bo);
    }
    root[QStringLiteral("bands")] = bands;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// On failure *out keeps its old content and the message goes to `error`, which may be null.
bool parseTemplate(const QByteArray& text, ReportTemplate* out, QString* error) {
    auto failWith = [error](const QString& msg) {
        if (error) *error = msg;
        return false;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    if (pe.error != QJsonParseError::NoError)
        return failWith(QStringLiteral("报表文件格式错误(位置 %1): %2").arg(pe.offset).arg(pe.errorString()));
    if (!doc.isObject()) return failWith(QStringLiteral("报表文件格式错误"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormatTag) return failWith(QStringLiteral("不是报表格式文件"));
    if (root.value(QStringLiteral("version")).toInt(0) > kVersion)
        return failWith(QStringLiteral("报表文件的版本较新，不能读取"));

    Reader r;
    ReportTemplate t;
    t.bands.clear();
    // Results of the Reader calls are mostly ignored from here on: an error stays in r, stops the
    // band loop and is reported after it.
    r.text(root, "name", &t.name, QStringLiteral("报表"));

    // A missing page becomes an empty object, so every read below keeps its default: A4 portrait
    // with 15 mm margins.
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    QString paper = t.page.paper, orientation;
    double w = t.page.width, h = t.page.height;
    r.text(page, "paper", &paper, QStringLiteral("页面"));
    r.text(page, "orientation", &orientation, QStringLiteral("页面"));
    r.number(page, "width", &w, 20, kMaxExtent, QStringLiteral("页面"));
    r.number(page, "height", &h, 20, kMaxExtent, QStringLiteral("页面"));
    // Assigned directly rather than through setPaper, which would swap sides that the file already
    // holds swapped (A4 landscape is 297 by 210).
    t.page.paper = paper;
    t.page.width = w;
    t.page.height = h;
    t.page.landscape = orientation == QLatin1String("landscape");
    const QJsonObject margins = page.value(QStringLiteral("margins")).toObject();
    r.number(margins, "left", &t.page.leftMargin, 0, 200, QStringLiteral("页边距"));
    r.number(margins, "top", &t.page.topMargin, 0, 200, QStringLiteral("页边距"));
    r.number(margins, "right", &t.page.rightMargin, 0, 200, QStringLiteral("页边距"));
    r.number(margins, "bottom", &t.page.bottomMargin, 0, 200, QStringLiteral("页边距"));
    // Each margin passes its own range, but together they can use up the paper: on a 210 mm width,
    // 100 + 100 leaves 10 and is accepted, 101 + 101 leaves 8 and is refused.
    if (r.error.isEmpty() && (t.page.contentWidth() < 10 || t.page.contentHeight() < 10))
        r.fail(QStringLiteral("页边距太大，页面上没有打印区域"));

    const QJsonObject ds = root.value(QStringLiteral("datasets")).toObject();
    r.text(ds, "master", &t.masterDataset, QStringLiteral("数据集"));
    r.text(ds, "detail", &t.detailDataset, QStringLiteral("数据集"));

    const QJsonValue bandsValue = root.value(QStringLiteral("bands"));
    if (!bandsValue.isUndefined() && !bandsValue.isArray()) r.fail(QStringLiteral("bands 格式错误"));
    for (const QJsonValue& bv : bandsValue.toArray()) {
        // Also stops for errors from the page and dataset parts above, and for one in the previous
        // band's items, whose loop breaks out of itself only.
        if (!r.error.isEmpty()) break;
        if (!bv.isObject()) {
            r.fail(QStringLiteral("bands 格式错误"));
            break;
        }
        const QJsonObject bo = bv.toObject();
        ReportBand b;
        QString kindName;
        r.text(bo, "band", &kindName, QStringLiteral("栏"));
        // A new band starts as Detail, so an unknown name has to end the reading here or it could
        // pass for a detail band.
        if (!bandKindFromName(kindName, &b.kind)) {
            r.fail(QStringLiteral("未知的栏类型 \"%1\"").arg(kindName));
            break;
        }
        // Keeps the template's rule of one band per kind, which lookups by kind rely on.
        if (t.band(b.kind)) {
            r.fail(QStringLiteral("栏 \"%1\" 重复").arg(bandKindCaption(b.kind)));
            break;
        }
        const QString where = bandKindCaption(b.kind);
        r.number(bo, "height", &b.height, 0, kMaxExtent, where);
        r.flag(bo, "printOnFirstPage", &b.printOnFirstPage, where);
        r.flag(bo, "autoColumns", &b.autoColumns, where);
        const QJsonValue itemsValue = bo.value(QStringLiteral("items"));
        if (!itemsValue.isUndefined() && !itemsValue.isArray()) r.fail(where + QStringLiteral(": items 格式错误"));
        // Counts from 1, so that messages name the items as a reader would.
        int n = 0;
        for (const QJsonValue& iv : itemsValue.toArray()) {
            ++n;
            if (!iv.isObject()) {
                r.fail(where + QStringLiteral(": items 格式错误"));
                break;
            }
            ReportItem it;
            if (!r.item(iv.toObject(), &it, QStringLiteral("%1 第%2项").arg(where).arg(n))) break;
            b.items.append(it);
        }
        t.bands.append(b);
    }
    if (!r.error.isEmpty()) return failWith(r.error);
    // The file may list its bands in any order; the template holds them in printing order.
    t.sortBands();
    *out = t;
    return true;
}

// Each way of failing to get at the file has its own message; *out is untouched by all of them.
bool loadTemplate(const QString& fileName, ReportTemplate* out, QString* error) {
    QFile f(fileName);
    if (!f.exists()) {
        if (error) *error = QStringLiteral("报表文件不存在: %1").arg(fileName);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("报表文件不能打开: %1").arg(fileName);
        return false;
    }
    if (f.size() > kMaxFileSize) {
        if (error) *error = QStringLiteral("报表文件太大: %1").arg(fileName);
        return false;
    }
    return parseTemplate(f.readAll(), out, error);
}

// QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
// leaves the existing template in place.
bool saveTemplate(const QString& fileName, const ReportTemplate& t, QString* error) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("报表文件不能写入: %1").arg(fileName);
        return false;
    }
    // A failed write needs no test here: QSaveFile remembers it and commit() then returns false.
    f.write(serializeTemplate(t));
    if (!f.commit()) {
        if (error) *error = QStringLiteral("报表文件不能写入: %1").arg(fileName);
        return false;
    }
    return true;
}

}  // namespace qv::report

/*
 * Holds the fixed tables behind report templates (paper sizes, band kinds, item kinds) and the
 * operations that keep a template's bands in order. Kinds are looked up by linear search in the
 * tables, from kind to name or caption and from name back to kind. Bands are added through
 * ensureBand, which sorts the list after each addition, and blankTemplate builds a starting
 * template that way.
 */
#include "components/report/report_template.h"

#include <algorithm>

namespace qv::report {

// Sides are in millimetres, width first. All are upright but 241x140, which is wider than tall
// even when it is not set as landscape. The list is built once, on the first call.
const QList<PaperSize>& paperSizes() {
    static const QList<PaperSize> sizes = {
        {QStringLiteral("A3"), 297, 420},     {QStringLiteral("A4"), 210, 297},
        {QStringLiteral("A5"), 148, 210},     {QStringLiteral("B5"), 176, 250},
        {QStringLiteral("Letter"), 215.9, 279.4}, {QStringLiteral("Legal"), 215.9, 355.6},
        // Continuous forms used for delivery notes and invoices.
        {QStringLiteral("241x140"), 241, 140}, {QStringLiteral("241x280"), 241, 280},
    };
    return sizes;
}

// An unknown name keeps the present sides and is stored as "Custom". The sides are first turned
// back to portrait, then swapped if landscape is wanted: A4 in landscape gives 297 x 210, and
// setting it to portrait again gives 210 x 297.
void PageSetup::setPaper(const QString& name, bool landscapeOrientation) {
    double w = width, h = height;
    if (landscape) std::swap(w, h);  // back to portrait sides
    paper = QStringLiteral("Custom");
    for (const auto& p : paperSizes())
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Stores the table's spelling, so "a4" is kept as "A4".
            paper = p.name;
            w = p.width;
            h = p.height;
        }
    landscape = landscapeOrientation;
    if (landscape) std::swap(w, h);
    width = w;
    height = h;
}

namespace {
// `name` is plain Latin-1 and is what bandKindFromName matches; `caption` is UTF-8 Chinese and
// needs fromUtf8.
struct BandInfo {
    BandKind kind;
    const char* name;
    const char* caption;
};
// A new band kind needs a row here, or its name and caption come back empty and allBandKinds
// leaves it out.
const BandInfo kBands[] = {
    {BandKind::Title, "title", "报表标题"},          {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::Master, "master", "主项数据"},        {BandKind::ColumnHeader, "columnHeader", "列标题"},
    {BandKind::Detail, "detail", "明细数据"},        {BandKind::Summary, "summary", "报表合计"},
    {BandKind::PageFooter, "pageFooter", "页脚"},
};
struct ItemInfo {
    ItemKind kind;
    const char* name;
    const char* caption;
};
const ItemInfo kItems[] = {
    {ItemKind::Text, "text", "文本"},           {ItemKind::Field, "field", "字段"},
    {ItemKind::Expression, "expression", "表达式"}, {ItemKind::Line, "line", "线条"},
    {ItemKind::Frame, "frame", "方框"},           {ItemKind::Label, "label", "标签"},
    {ItemKind::ExprLabel, "exprLabel", "表达式标签"}, {ItemKind::DBText, "dbText", "字段标签"},
};
// The order of bands is the order of the BandKind enumerators, not of the table above, so moving
// an enumerator reorders the bands of templates.
int bandOrder(BandKind k) { return static_cast<int>(k); }
}  // namespace

QString bandKindName(BandKind kind) {
    for (const auto& b : kBands)
        if (b.kind == kind) return QString::fromLatin1(b.name);
    return {};
}

QString bandKindCaption(BandKind kind) {
    for (const auto& b : kBands)
        if (b.kind == kind) return QString::fromUtf8(b.caption);
    return {};
}

// Case does not matter, so "PAGEHEADER" finds PageHeader. On false `out` keeps its old value, so
// callers must check the result or preset it.
bool bandKindFromName(const QString& name, BandKind* out) {
    for (const auto& b : kBands)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            *out = b.kind;
            return true;
        }
    return false;
}

QString itemKindName(ItemKind kind) {
    for (const auto& i : kItems)
        if (i.kind == kind) return QString::fromLatin1(i.name);
    return {};
}

QString itemKindCaption(ItemKind kind) {
    for (const auto& i : kItems)
        if (i.kind == kind) return QString::fromUtf8(i.caption);
    return {};
}

// Works as bandKindFromName does: case is ignored and `out` is written only on a match.
bool itemKindFromName(const QString& name, ItemKind* out) {
    for (const auto& i : kItems)
        if (name.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0) {
            *out = i.kind;
            return true;
        }
    return false;
}

QList<BandKind> allBandKinds() {
    QList<BandKind> out;
    for (const auto& b : kBands) out << b.kind;
    return out;
}

// The pointer leads into `bands`, so adding, removing or sorting bands can make it dangle or point
// to another band.
ReportBand* ReportTemplate::band(BandKind kind) {
    for (auto& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

const ReportBand* ReportTemplate::band(BandKind kind) const {
    for (const auto& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

// A band already there is returned as it is, its height untouched. The reference holds only until
// the list changes again.
ReportBand& ReportTemplate::ensureBand(BandKind kind) {
    if (ReportBand* b = band(kind)) return *b;
    ReportBand nb;
    nb.kind = kind;
    // Detail and column header rows start at 7, the other kinds at 12.
    nb.height = kind == BandKind::Detail || kind == BandKind::ColumnHeader ? 7 : 12;
    bands.append(nb);
    sortBands();
    // Looked up afresh because sorting may have moved the new band away from the end.
    return *band(kind);
}

// Removes every band of the kind, and does nothing when there is none.
void ReportTemplate::removeBand(BandKind kind) {
    bands.erase(std::remove_if(bands.begin(), bands.end(), [kind](const ReportBand& b) { return b.kind == kind; }),
                bands.end());
}

void ReportTemplate::sortBands() {
    // The stable sort keeps bands of the same kind in the order they had.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const ReportBand& a, const ReportBand& b) { return bandOrder(a.kind) < bandOrder(b.kind); });
}

// Gives one empty band of each kind listed, with the default heights: two of 7 and five of 12, 74
// in all.
ReportTemplate blankTemplate(const QString& name) {
    ReportTemplate t;
    t.name = name;
    for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::Master, BandKind::ColumnHeader,
                       BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
        t.ensureBand(k);
    return t;
}

}  // namespace qv::report

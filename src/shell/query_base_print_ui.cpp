// Printing the query grid as a report, and the layout actions of the grid.
#include <QHeaderView>
#include <QTableView>

#include "components/report/grid_print_ui.h"
#include "components/report/page_setup_dialog.h"
#include "components/report/report_designer_window.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/table_report.h"
#include "foundation/data_modules.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"
#include "foundation/messages.h"
#include "shell/query_base_window.h"

namespace qv {

namespace {

using namespace qv::report;

// The print's own fonts: a bold title and a regular text size; the caption
// lines take the size of the grid's text.
FontSpec titleFont() {
    FontSpec f;
    f.pointSize = 12;
    f.bold = true;
    return f;
}

FontSpec textFont() {
    FontSpec f;
    f.pointSize = 11;
    return f;
}

ReportItem line(const QString& text, double y, double width, double height, const FontSpec& font, HAlign align) {
    ReportItem it;
    it.kind = ItemKind::Text;
    it.text = text;
    it.rect = QRectF(0, y, width, height);
    it.font = font;
    it.hAlign = align;
    return it;
}

// About the millimetres a line of text of that size needs.
double lineHeight(const FontSpec& f) { return f.pointSize * 0.3528 * 1.5; }

// A design over the print as it was (`base`) laid over the print as it is
// (`now`): what the user left as it was follows the print (the captions of a
// new condition, the time of printing, the columns' places and patterns);
// what he changed, added or removed stays so. A band whose items no longer
// match the base one for one (another set of columns) prints as it is now.
ReportTemplate carryDesign(const ReportTemplate& design, const ReportTemplate& base, const ReportTemplate& now) {
    ReportTemplate out = design;
    out.page = now.page;
    for (ReportBand& band : out.bands) {
        const ReportBand* was = base.band(band.kind);
        const ReportBand* is = now.band(band.kind);
        if (!was || !is) continue;
        if (was->items.size() != is->items.size()) {
            band = *is;
            continue;
        }
        if (band.height == was->height) band.height = is->height;
        QList<bool> taken(was->items.size(), false);
        for (ReportItem& item : band.items)
            for (int j = 0; j < was->items.size(); ++j)
                if (!taken[j] && item == was->items[j]) {
                    taken[j] = true;
                    item = is->items[j];
                    break;
                }
    }
    return out;
}

const QString kDesignKept = QStringLiteral("设计只保留到本查询窗口关闭");

}  // namespace

GridTable TMDIBaseQuery::gridReportTable() const {
    // The printed totals are the footer's own texts, figure for figure.
    QList<int> sumColumns;
    QStringList totals;
    const QList<FooterCell>& footer = DBGridEh1->footerCells();
    for (int i = 0; i < footer.size(); ++i) {
        if (footer[i].kind == FooterKind::Sum) sumColumns << i;
        totals << (footer[i].kind == FooterKind::Sum ? DBGridEh1->footerText(i) : QString());
    }
    return gridTable(*DBGridEh1->view(), sumColumns, QStringLiteral("RPrint"), totals);
}

ReportTemplate TMDIBaseQuery::gridReportTemplate(const GridTable& table, const QDateTime& now) const {
    TableReportOptions o;
    o.page = PageLayout;
    const QList<FooterCell>& footer = DBGridEh1->footerCells();
    o.sumCaption = footer.isEmpty() ? QString() : footer.first().text;
    const double gridPoints = DBGridEh1->view()->font().pointSizeF();
    o.dataFont.pointSize = gridPoints > 0 ? gridPoints : 9.0;
    ReportTemplate t = buildTableReport(table.columns, o);
    t.name = ModuleName;
    const double width = t.page.contentWidth();

    // The headings print on every page, above the column titles.
    t.removeBand(BandKind::Title);
    ReportBand& header = t.ensureBand(BandKind::PageHeader);
    header.items.clear();
    header.printOnFirstPage = true;
    const QStringList lines = printHeaderLines();
    const FontSpec fonts[] = {titleFont(), textFont(), textFont(), o.dataFont, o.dataFont};
    const HAlign aligns[] = {HAlign::Center, HAlign::Center, HAlign::Center, HAlign::Left, HAlign::Left};
    double y = 0;
    for (int i = 0; i < 5; ++i) {
        const double h = lineHeight(fonts[i]);
        if (!lines.value(i).isEmpty()) header.items << line(lines.value(i), y, width, h, fonts[i], aligns[i]);
        y += h;
    }
    header.height = y + 1;

    // One line at the foot of every page: who printed it and when.
    ReportBand& pageFooter = t.ensureBand(BandKind::PageFooter);
    pageFooter.items.clear();
    const double fh = lineHeight(textFont());
    pageFooter.items << line(printFooterLine(now), 1, width, fh, textFont(), HAlign::Right);
    pageFooter.height = fh + 2;
    t.sortBands();
    return t;
}

ReportTemplate TMDIBaseQuery::printedTemplate(const GridTable& table, const QDateTime& now) const {
    const ReportTemplate generated = gridReportTemplate(table, now);
    return design_ ? carryDesign(*design_, designBase_, generated) : generated;
}

PreparedReport TMDIBaseQuery::prepareGridReport(const QDateTime& now) const {
    const GridTable table = gridReportTable();
    ReportEngine engine(printedTemplate(table, now), table.data);
    engine.setNow(now);
    return engine.prepare();
}

bool TMDIBaseQuery::N1Click() {
    if (!finishReading()) return false;
    // Pages are made as they print, a few at a time under the progress
    // window: a result of any length prints in the memory of a few pages.
    const GridTable table = gridReportTable();
    const QDateTime now = QDateTime::currentDateTime();
    auto pager = std::make_unique<ReportPager>(printedTemplate(table, now), table.data);
    pager->setNow(now);
    return PrintPages(std::move(pager), this);
}

bool TMDIBaseQuery::N4Click() {
    if (!finishReading()) return false;
    // Pages are made as the preview shows them: a result of any length
    // shows its first page at once and holds only the pages shown.
    const GridTable table = gridReportTable();
    const QDateTime now = QDateTime::currentDateTime();
    auto pager = std::make_unique<ReportPager>(printedTemplate(table, now), table.data);
    pager->setNow(now);
    PreviewPages(std::move(pager), this);
    return true;
}

void TMDIBaseQuery::NPageSetClick() {
    PageSetupDialog dlg(PageLayout, this);
    if (dlg.exec() == QDialog::Accepted) PageLayout = dlg.pageSetup();
}

void TMDIBaseQuery::NSJClick() {
    // The designer shows the print as it stands; what it saves prints for
    // the rest of the window's life, and is not written anywhere.
    ReportDesignerWindow designer(this);
    const GridTable table = gridReportTable();
    const QDateTime now = QDateTime::currentDateTime();
    const ReportTemplate generated = gridReportTemplate(table, now);
    designer.setKeptTemplate(printedTemplate(table, now), kDesignKept);
    designer.setSampleData(table.data);
    designer.exec();
    if (!designer.wasSaved()) return;
    design_ = designer.savedTemplate();
    designBase_ = generated;
    PageLayout = design_->page;
}

bool TMDIBaseQuery::N2Click() {
    // The columns as the user left them: their order on screen and widths.
    QList<GridColumnState> present;
    const QHeaderView* h = DBGridEh1->view()->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || h->isSectionHidden(logical)) continue;
        present << GridColumnState{DBGridEh1->columnField(logical), h->sectionSize(logical)};
    }
    try {
        return GridLayoutStore::save(db(), ModuleCode, TableCode, present);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
}

bool TMDIBaseQuery::N3Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("RFace"), true)) return false;
    if (!ShowSetInterface(ModuleCode)) return false;
    // The rebuilt grid keeps its footer sums and "合计:".
    reloadColumns();
    buildGridColumns(true);
    return true;
}

}  // namespace qv

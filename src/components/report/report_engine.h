#pragma once

#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

#include "components/report/report_data.h"
#include "components/report/report_template.h"

namespace qv::report {

// One thing to draw on a page, already positioned in millimetres from the
// paper's top-left corner and with its final text.
struct PreparedElement {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect;
    QLineF line;  // Line only
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wordWrap = false;
    int borders = Border::None;
    double lineWidth = 0.2;
    // Printed by a label: a text export takes its lines as framed text
    // blocks (an expression label's one character wider).
    enum class Label { None, Text, Expression };
    Label label = Label::None;
    bool autoSize = false;
    int background = -1;  // 0xRRGGBB, -1 none

    // The element of a template item at `rect`: its font, alignment, wrap
    // and frame as the item has them (text, kind and the rest to set).
    static PreparedElement styledAs(const ReportItem& it, const QRectF& rect) {
        PreparedElement e;
        e.rect = rect;
        e.font = it.font;
        e.hAlign = it.hAlign;
        e.vAlign = it.vAlign;
        e.wordWrap = it.wordWrap;
        e.borders = it.borders;
        e.lineWidth = it.lineWidth;
        return e;
    }
};

struct PreparedPage {
    QList<PreparedElement> elements;
    // Texts of the page in drawing order (for searching and tests).
    QStringList texts() const;
};

struct PreparedReport {
    QString name;
    PageSetup page;
    QList<PreparedPage> pages;
};

// Lays a template over its datasets into pages.
//
// Bands: the title once at the top of the first page; the page header at the
// top of every page (of the first one too unless switched off); for each row
// of the master dataset (or once when there is none) the master band, the
// column header and one detail band per detail row of that master; the
// summary after the last row; the page footer at the bottom of every page.
// When a detail row does not fit, the page breaks and the page header and the
// column header are printed again. Band heights are fixed, except that a
// detail row whose word-wrapped fields need more lines than the band holds
// grows to hold them (with every item that reaches the band's foot).
//
// Totals (SUM, COUNT, AVERAGE, MIN, MAX) add up the detail rows of their
// band's scope: the page's rows in the page header, column header and page
// footer; the master row's rows in the master band; the rows so far of the
// master in the detail band (running totals); all rows in the title and
// summary.
// Called before a label (Label, ExprLabel, DBText) prints a caption that is
// not empty; the handler may replace the caption for that print.
using LabelPrintHandler = std::function<void(const ReportItem& item, QString& caption)>;

class ReportEngine {
public:
    ReportEngine(const ReportTemplate& t, const ReportData& data);
    void setOnPrint(LabelPrintHandler handler) { onPrint_ = std::move(handler); }
    // The time DATE and TIME print (the moment of preparing by default).
    void setNow(const QDateTime& now) { now_ = now; }
    PreparedReport prepare();

private:
    ReportTemplate template_;
    const ReportData& data_;
    QDateTime now_;
    LabelPrintHandler onPrint_;
};

// The same pages made one at a time, for a preview of any length: the
// layout runs in steps that only place bands (a page keeps where it opened,
// not its contents), and a page's texts are made when it is asked for, as
// often as it is asked for. The pager holds its own copy of the template
// and of the datasets (rows shared, not copied).
class ReportPager {
public:
    ReportPager(const ReportTemplate& t, const ReportData& data);
    ~ReportPager();
    ReportPager(const ReportPager&) = delete;
    ReportPager& operator=(const ReportPager&) = delete;

    void setOnPrint(LabelPrintHandler handler);
    void setNow(const QDateTime& now);
    QString name() const;
    PageSetup pageSetup() const;

    // Lays further pages out for about `budgetMs` milliseconds (to the end
    // when negative), opening at most `maxPages` pages (0: no limit); false
    // once the last page is laid out.
    bool layOut(int budgetMs, int maxPages = 0);
    bool finished() const;
    // Pages laid out whole so far (all of them once finished).
    int pageCount() const;
    // Share of the rows laid out, 100 once finished.
    int percent() const;
    // Page `index` (0-based, below pageCount()); PAGES prints pageCount().
    PreparedPage page(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

PreparedReport prepareReport(const ReportTemplate& t, const ReportData& data);

}  // namespace qv::report

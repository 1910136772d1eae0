/*
 * Draws prepared report pages, laid out in millimetres, with QPainter onto a printer, a PDF file
 * or a preview. Lengths are multiplied by a factor k in dots per millimetre, and paintPage hands
 * each element to paintElement. Printing goes through runPrint, which takes pages one at a time
 * from a callback, while writePdf paints a whole report through paintPagesOn. For a PDF file the
 * fonts used are collected and given to mendPdfTextLayer after the painter has ended. The template
 * functions load a file and pass a ReportPager on to the preview or print window.
 */
#include "components/report/report_renderer_ui.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "components/report/pdf_fonts_ui.h"
#include "components/report/report_preview_window.h"
#include "components/report/template_file.h"
#include "foundation/acct_file_copies.h"
#include "foundation/messages.h"

namespace qv::report {

namespace {

// Kept free at the left and right of a text only. At 600 dpi (k = 23.62) it comes to about 14 dots
// a side.
constexpr double kTextPaddingMm = 0.6;

QRectF toDevice(const QRectF& mm, double k) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); }

QPen linePen(double widthMm, double k) {
    QPen pen(Qt::black);
    // A width of 0 becomes 0.1 mm, about 2.4 dots at 600 dpi; Qt would draw a pen of width 0 as a
    // hairline one pixel wide on any device.
    pen.setWidthF(std::max(0.1 * k, widthMm * k));
    // Flat caps end a line exactly at its end points; Qt's default square cap would add half the
    // pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The fonts a page's texts are drawn with, added to `specs`.
void addFontsOf(const PreparedPage& page, QList<FontSpec>& specs) {
    // Adds to what `specs` already holds, so calling it page after page gathers each font once for
    // the whole print.
    for (const PreparedElement& e : page.elements)
        if (e.kind == PreparedElement::Kind::Text && !e.text.isEmpty() && !specs.contains(e.font)) specs << e.font;
}

QList<QFont> toQFonts(const QList<FontSpec>& specs) {
    QList<QFont> out;
    for (const FontSpec& f : specs) out << toQFont(f);
    return out;
}

// The fonts the report's texts are drawn with.
QList<QFont> fontsOf(const PreparedReport& report) {
    QList<FontSpec> specs;
    for (const PreparedPage& page : report.pages) addFontsOf(page, specs);
    return toQFonts(specs);
}

void paintPagesOn(QPainter& p, const PreparedReport& report, double k, const std::function<bool()>& newPage) {
    for (int i = 0; i < report.pages.size(); ++i) {
        // The painter's begin has already opened the first page, so a report of 3 pages calls
        // newPage twice.
        if (i > 0 && !newPage()) return;
        paintPage(p, report.pages[i], k);
    }
}

// The print of pages in `sequence`, made by `pageAt` one at a time; an
// empty sequence prints a job of one blank page.
PrintEnd runPrint(QPrinter& printer, const QList<int>& sequence, const std::function<PreparedPage(int)>& pageAt,
                  const std::function<bool(int, int)>& afterPage) {
    if (!mayPrintTo(printer)) return PrintEnd::Failed;
    QPainter p;
    if (!p.begin(&printer)) return PrintEnd::Failed;
    // Dots per inch over 25.4 mm: 600 dpi gives k = 23.62, so an element 10 mm wide takes 236
    // dots.
    const double k = printer.resolution() / 25.4;
    QList<FontSpec> fonts;
    const int total = int(sequence.size());
    bool stopped = false, failed = false;
    for (int i = 0; i < total; ++i) {
        if (i > 0 && !printer.newPage()) {
            failed = true;
            break;
        }
        {
            // The page lives in this inner block only, so it is freed before afterPage runs. A
            // number that comes twice in the sequence (copies) is made twice.
            const PreparedPage page = pageAt(sequence.at(i));
            paintPage(p, page, k);
            addFontsOf(page, fonts);
        }
        if (afterPage && !afterPage(i + 1, total)) {
            // A false after the last page is no stop, as everything is printed: with 3 pages,
            // false after page 2 gives Stopped, after page 3 Printed.
            stopped = i + 1 < total;
            break;
        }
    }
    // end() stands first so that the job is closed even when newPage has failed.
    if (!p.end() || failed) return PrintEnd::Failed;
    // Runs after end(), when the PDF file is complete, and for a stopped print too, as its file
    // holds the pages printed so far. `fonts` holds just the fonts of those pages.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
        !mendPdfTextLayer(printer.outputFileName(), toQFonts(fonts)))
        return PrintEnd::Failed;
    return stopped ? PrintEnd::Stopped : PrintEnd::Printed;
}

}  // namespace

// The family asked for comes first, with Noto Sans CJK SC behind it for glyphs it lacks; the
// fallback is not listed twice when it is itself the family.
QFont toQFont(const FontSpec& f, double scale) {
    QFont font;
    QStringList families{f.family};
    if (f.family.compare(QLatin1String("Noto Sans CJK SC"), Qt::CaseInsensitive) != 0)
        families << QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(families);
    // Qt takes point sizes above 0 only, and the floor of 1 also holds for small zooms: 9 pt at
    // scale 0.1 would be 0.9 and becomes 1.
    font.setPointSizeF(std::max(1.0, f.pointSize * scale));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Lines and rectangles are drawn and done with. A text goes in layers: background, then the text,
// then the borders, so that neither of the first two covers a border.
void paintElement(QPainter& p, const PreparedElement& e, double k, double fontScale) {
    const QRectF r = toDevice(e.rect, k);
    switch (e.kind) {
        case PreparedElement::Kind::Line:
            p.setPen(linePen(e.lineWidth, k));
            p.drawLine(QLineF(e.line.p1() * k, e.line.p2() * k));
            return;
        case PreparedElement::Kind::Rect:
            p.setPen(linePen(e.lineWidth, k));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            return;
        case PreparedElement::Kind::Text: break;
    }
    // A negative background means no fill, leaving what lies below visible. 0 is a colour, black,
    // and is painted.
    if (e.background >= 0) p.fillRect(r, QColor(QRgb(e.background)));
    if (!e.text.isEmpty()) {
        int flags = 0;
        switch (e.hAlign) {
            case HAlign::Left: flags |= Qt::AlignLeft; break;
            case HAlign::Center: flags |= Qt::AlignHCenter; break;
            case HAlign::Right: flags |= Qt::AlignRight; break;
        }
        switch (e.vAlign) {
            case VAlign::Top: flags |= Qt::AlignTop; break;
            case VAlign::Middle: flags |= Qt::AlignVCenter; break;
            case VAlign::Bottom: flags |= Qt::AlignBottom; break;
        }
        // TextSingleLine also treats line breaks in the text as spaces, so an element without word
        // wrap stays on one line.
        flags |= e.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        const double pad = kTextPaddingMm * k;
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        // The clip must not outlive this text: without the restore below, the borders and the
        // elements after it would be cut off at this box.
        p.save();
        // A text too long for its box stops short of the box's sides, clear
        // of the text in the box beside it.
        p.setClipRect(QRectF(inner.left(), r.top(), std::max(0.0, inner.width()), r.height()));
        // k is not applied to the font: its size is in points, which Qt converts by the device's
        // resolution. Only the zoom of a screen view comes in, through fontScale.
        p.setFont(toQFont(e.font, fontScale));
        p.setPen(QColor(QRgb(e.font.color)));
        p.drawText(inner, flags, e.text);
        p.restore();
    }
    if (e.borders != Border::None) {
        // Border sides share the element's lineWidth and are centred on the box's edges, so
        // neighbouring boxes that share an edge draw over the same line.
        p.setPen(linePen(e.lineWidth, k));
        if (e.borders & Border::Left) p.drawLine(r.topLeft(), r.bottomLeft());
        if (e.borders & Border::Top) p.drawLine(r.topLeft(), r.topRight());
        if (e.borders & Border::Right) p.drawLine(r.topRight(), r.bottomRight());
        if (e.borders & Border::Bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

// Elements are painted in list order, so a later one covers an earlier one where they overlap.
void paintPage(QPainter& p, const PreparedPage& page, double k, double fontScale) {
    for (const auto& e : page.elements) paintElement(p, e, k, fontScale);
}

void configurePrinter(QPrinter& printer, const PageSetup& page) {
    // QPageSize wants the portrait sides, with the orientation given apart. A page of 241 x 140
    // becomes 140 x 241 in landscape; equal sides count as portrait.
    const double shortSide = std::min(page.width, page.height), longSide = std::max(page.width, page.height);
    QPageLayout layout(QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter),
                       page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    printer.setFullPage(true);
    printer.setPageLayout(layout);
}

bool mayPrintTo(const QPrinter& printer) {
    // A PDF printer without a file name passes here as well, since there is no path to check.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return true;
    const QString refusal = writeTargetRefusal(printer.outputFileName());
    if (refusal.isEmpty()) return true;
    ShowInfoMsg(refusal);
    return false;
}

bool printPages(const PreparedReport& report, QPrinter& printer) {
    // A report without pages still prints (a blank page).
    QList<int> all;
    all.reserve(report.pages.size());
    for (int i = 0; i < report.pages.size(); ++i) all << i;
    // The numbers are 0-based here because this callback indexes report.pages itself; runPrint
    // only passes them through. Without an afterPage the result cannot be Stopped.
    return runPrint(printer, all, [&report](int i) { return report.pages.at(i); }, {}) == PrintEnd::Printed;
}

PrintEnd printPageRun(QPrinter& printer, const QList<int>& sequence, const std::function<PreparedPage(int)>& pageAt,
                      const std::function<bool(int, int)>& afterPage) {
    // Refused before the printer is touched; runPrint would print a blank page for an empty
    // sequence.
    if (sequence.isEmpty()) return PrintEnd::Failed;
    return runPrint(printer, sequence, pageAt, afterPage);
}

bool writePdf(const PreparedReport& report, const QString& fileName, QString* error) {
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    QPdfWriter writer(fileName);
    const double shortSide = std::min(report.page.width, report.page.height),
                 longSide = std::max(report.page.width, report.page.height);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter),
                                     report.page.width > report.page.height ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait,
                                     QMarginsF()));
    // Must be set before k is computed from it below. At 600 dpi an A4 width of 210 mm is about
    // 4961 dots.
    writer.setResolution(600);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Quorvant"));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error) *error = QStringLiteral("不能写入文件: %1").arg(fileName);
        return false;
    }
    const double k = writer.resolution() / 25.4;
    paintPagesOn(p, report, k, [&] { return writer.newPage(); });
    // The file has to be finished by end() before mendPdfTextLayer gets it; when end() fails, the
    // mending is skipped.
    if (!p.end() || !mendPdfTextLayer(fileName, fontsOf(report))) {
        if (error) *error = QStringLiteral("不能写入文件: %1").arg(fileName);
        return false;
    }
    return true;
}

bool printWithDialog(const PreparedReport& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the report's paper. The dialog works on
    // this same printer, and the user's choices there are what printPages gets.
    configurePrinter(printer, report.page);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted) return false;
    return printPages(report, printer);
}

void previewReport(const PreparedReport& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer, report.page);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.name.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + report.name);
    // The dialog may ask for painting more than once, and each time the whole report is painted
    // again. Capturing `report` by reference holds because exec() below returns only when the
    // dialog is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { printPages(report, *p); });
    dialog.resize(900, 700);
    dialog.exec();
}

namespace {
// Shows the reason itself, so callers just return false without a message of their own.
bool loadOrSay(const QString& fileName, ReportTemplate* t) {
    QString error;
    if (loadTemplate(fileName, t, &error)) return true;
    ShowInfoMsg(error);
    return false;
}
}  // namespace

bool previewTemplate(QWidget* parent, const QString& fileName, const ReportData& data) {
    ReportTemplate t;
    if (!loadOrSay(fileName, &t)) return false;
    // Pages made as the preview shows them: the first at once, whatever
    // the rows.
    PreviewPages(std::make_unique<ReportPager>(t, data), parent);
    return true;
}

// No target printer is passed, so PrintPages asks with the printer dialog first. False therefore
// means a file that could not be loaded, a cancelled dialog or print, or a failed print.
bool printTemplate(QWidget* parent, const QString& fileName, const ReportData& data) {
    ReportTemplate t;
    if (!loadOrSay(fileName, &t)) return false;
    // Pages made as they print, under the progress window.
    return PrintPages(std::make_unique<ReportPager>(t, data), parent);
}

}  // namespace qv::report

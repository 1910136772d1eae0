#include "components/report/grid_printer_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPrinter>
#include <QScreen>

#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "foundation/messages.h"

namespace qv::report {

namespace {

// How long one step of the pre-run lays pages out before the window paints.
constexpr int kPreRunStepMs = 30;

// Holds the printing flag and gives RowsPerPage back when the run ends.
struct RunState {
    bool& flag;
    TWZPrintGrid& printer;
    int rows;
    RunState(bool& f, TWZPrintGrid& p) : flag(f), printer(p), rows(p.RowsPerPage) { flag = true; }
    ~RunState() {
        flag = false;
        printer.RowsPerPage = rows;
    }
};

}  // namespace

GridMeasure ScreenGridMeasure() {
    GridMeasure m;
    m.textHeight = [](const FontSpec& f) { return QFontMetrics(toQFont(f)).boundingRect(QStringLiteral("Wg")).height(); };
    m.xWidth = [](const FontSpec& f) { return std::max(1, QFontMetrics(toQFont(f)).horizontalAdvance(QLatin1Char('X'))); };
    if (const QScreen* s = QGuiApplication::primaryScreen()) m.pixelsPerInch = int(std::lround(s->logicalDotsPerInchX()));
    // Qt does not tell a family's class beyond its pitch: fixed pitch is
    // "modern", the rest unknown.
    for (const QString& family : QFontDatabase::families())
        m.fontFamilies << qMakePair(family, QFontDatabase::isFixedPitch(family) ? 3 : 0);
    return m;
}

namespace {

FontSpec fontSpecOf(const QWidget& w) {
    FontSpec f;
    f.family = w.font().family();
    f.pointSize = w.font().pointSizeF() > 0 ? w.font().pointSizeF() : 9;
    f.bold = w.font().bold();
    f.italic = w.font().italic();
    f.underline = w.font().underline();
    f.color = int(w.palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    return f;
}

}  // namespace

GridPanel PanelFromWidget(const QWidget& panel) {
    GridPanel out;
    out.height = panel.height();
    out.font = fontSpecOf(panel);
    for (QObject* o : panel.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden()) continue;
        PanelItem it;
        it.left = w->x();
        it.top = w->y();
        it.width = w->width();
        it.height = w->height();
        it.font = fontSpecOf(*w);
        // Edits show their text in the middle of their height.
        const int centred = (w->height() - QFontMetrics(w->font()).boundingRect(QStringLiteral("Wg")).height()) / 2;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            it.text = l->text();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            it.text = e->text();
            it.top += centred;
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            it.text = (c->isChecked() ? QStringLiteral("√ ") : QStringLiteral("□ ")) + c->text();
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            it.text = (r->isChecked() ? QStringLiteral("⊙ ") : QStringLiteral("○ ")) + r->text();
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            it.text = cb->currentText();
            it.top += centred;
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            it.text = qobject_cast<QTimeEdit*>(w) ? d->time().toString(QStringLiteral("hh:mm:ss"))
                                                  : d->date().toString(QStringLiteral("yyyy-MM-dd"));
            it.top += centred;
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QString chosen;
            for (QRadioButton* b : g->findChildren<QRadioButton*>())
                if (b->isChecked()) chosen = b->text();
            it.text = g->title() + QLatin1Char(' ') + chosen;
            it.top += 3;
        } else if (auto* f = qobject_cast<QFrame*>(w); f && f->frameShape() != QFrame::NoFrame) {
            it.kind = PanelItem::Kind::Shape;
        } else {
            continue;
        }
        if (it.kind == PanelItem::Kind::Text && it.text.isEmpty()) continue;
        out.items << it;
    }
    return out;
}

namespace {

// The grid printer's pages for a preview or print: laid out in steps of a
// few dozen milliseconds (the window paints and its stop is heard between
// them), a page's texts made when it is shown or printed. A report whose
// expressions print the page count shows its pages once the count is
// known, or once the laying out is stopped (the count then being the pages
// laid out).
class GridPrinterSource : public PreviewPageSource {
public:
    GridPrinterSource(TWZPrintGrid& printer, int stepMs) : printer_(printer), stepMs_(stepMs) {}
    bool makeMore(int& percent) override {
        bool more = false;
        try {
            more = printer_.PlanMore(stepMs_);
        } catch (const std::exception&) {
            messages().error(QStringLiteral("预处理报表时，发生错误！"), QStringLiteral("错误"));
            stop();
            percent = 100;
            return false;
        }
        percent = printer_.PlanPercent();
        if (!more) stop();
        else if (!printer_.TwoPassReport) count_ = printer_.PagesPlanned();
        return more;
    }
    int pageCount() const override { return count_; }
    PreparedPage page(int index) override { return printer_.PageAt(index); }
    void stop() override {
        if (printer_.TwoPassReport) printer_.CountPlannedPages();
        count_ = printer_.PagesPlanned();
    }

private:
    TWZPrintGrid& printer_;
    int stepMs_;
    int count_ = 0;
};

}  // namespace

std::unique_ptr<PreviewPageSource> gridPrinterSource(TWZPrintGrid& printer, int stepMs) {
    return std::make_unique<GridPrinterSource>(printer, stepMs);
}

bool TGridPrintRun::prepare(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool built = false;
    try {
        built = printer.BuildReport(data, columns);
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        messages().error(QStringLiteral("建立报表时，发生错误！"), QStringLiteral("错误"));
        return false;
    }
    if (built && printer.TwoPassReport) {
        // The page count needs every page laid out first: under the
        // information window, in short steps between which it paints (the
        // user's input still waits for the end).
        QDialog info(nullptr, Qt::Dialog);
        info.setObjectName(QStringLiteral("PreRunInfo"));
        info.setWindowTitle(QStringLiteral("信息"));
        info.setFont(QFont(QStringLiteral("宋体"), 9));
        info.setFixedSize(180, 70);
        auto* text = new QLabel(QStringLiteral("正在预处理报表..."), &info);
        text->move(35, 13);
        if (const QScreen* s = QGuiApplication::primaryScreen())
            info.move(s->availableGeometry().center() - info.rect().center());
        info.show();
        try {
            do {
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            } while (printer.PlanMore(kPreRunStepMs));
            printer.CountPlannedPages();
        } catch (const std::exception&) {
            info.close();
            QApplication::restoreOverrideCursor();
            messages().error(QStringLiteral("预处理报表时，发生错误！"), QStringLiteral("错误"));
            return false;
        }
    }
    // The other pages are laid out by the preview or the print in steps.
    QApplication::restoreOverrideCursor();
    return built;
}

TfrmNetScapePreview* TGridPrintRun::Preview(TWZPrintGrid& printer, const ReportDataset& data,
                                            const QList<GridPrintColumn>& columns, QWidget* owner) {
    if (printing_) return nullptr;
    auto state = std::make_shared<RunState>(printing_, printer);
    if (!prepare(printer, data, columns)) return nullptr;
    auto* preview = new TfrmNetScapePreview(nullptr);
    preview->setAttribute(Qt::WA_DeleteOnClose, true);
    auto ownerWindow = std::make_shared<PreviewOwner>(owner);
    // The printer stays busy until the preview is gone; the pages are
    // drawn one by one as the preview asks for them.
    QObject::connect(preview, &QObject::destroyed, [state, ownerWindow]() mutable {
        ownerWindow->release();
        state.reset();
    });
    // Only the pages shown are made, each when it is shown.
    preview->generate(printer.PageTitle2.isEmpty() ? printer.PageTitle1 : printer.PageTitle2, printer.PageSetupOf(),
                      gridPrinterSource(printer));
    preview->showMaximized();
    return preview;
}

bool TGridPrintRun::Print(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns,
                          QPrinter& target, QWidget* owner) {
    if (printing_) return false;
    RunState state(printing_, printer);
    if (!prepare(printer, data, columns)) return false;
    // Each page made, printed and dropped under the progress window.
    configurePrinter(target, printer.PageSetupOf());
    PrintWithProgress(gridPrinterSource(printer), target, owner);
    return true;
}

void TGridPrintRun::PrintReport(TWZPrintGrid& printer, const ReportDataset& data,
                                const QList<GridPrintColumn>& columns, bool preview, QWidget* owner) {
    if (!preview) {
        QPrinter target(QPrinter::HighResolution);
        Print(printer, data, columns, target, owner);
        return;
    }
    QPointer<TfrmNetScapePreview> window = Preview(printer, data, columns, owner);
    if (!window) return;
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace qv::report

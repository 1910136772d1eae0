/*
 * Shows a report in a window while its pages may still be in the making, and prints or saves it
 * page by page. Pages come from a list held whole in report_ or from a page source, which lays
 * them out in short steps and hands each one out by index. Zero timers drive the layout; printing
 * and saving are plain loops that let events through at intervals. A click can therefore arrive in
 * the middle of that work, and state_, busy_ and stopAsked_ decide what it may do then. Page
 * numbers are 1-based here, source and list indexes 0-based.
 */
#include "components/report/report_preview_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QComboBox>
#include <QEventLoop>
#include <QPointer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/report/report_labels.h"
#include "components/report/report_pages.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/text_export_filter.h"
#include "foundation/memory_return.h"
#include "foundation/messages.h"

namespace qv::report {

namespace {

// A report pager as a preview's page source: each step lays pages out for
// a few dozen milliseconds, so the window paints and the stop button works
// between steps.
class PagerSource : public PreviewPageSource {
public:
    explicit PagerSource(std::unique_ptr<ReportPager> pager) : pager_(std::move(pager)) {}
    bool makeMore(int& percent) override {
        // One step is bounded by both a time and a page limit. The percent is read after the step,
        // so it includes the pages just laid out.
        const bool more = pager_->layOut(kStepMs, kStepPages);
        percent = pager_->percent();
        return more;
    }
    int pageCount() const override { return pager_->pageCount(); }
    PreparedPage page(int index) override { return pager_->page(index); }

private:
    static constexpr int kStepMs = 30;
    static constexpr int kStepPages = 200;
    std::unique_ptr<ReportPager> pager_;
};

// Pages already made.
class PreparedSource : public PreviewPageSource {
public:
    // The list is implicitly shared, so the source stays usable when the report it was made from
    // goes away.
    explicit PreparedSource(const PreparedReport& report) : pages_(report.pages) {}
    // False on the very first call tells the caller that nothing is left to lay out; the progress
    // window then gives its whole gauge to printing.
    bool makeMore(int& percent) override {
        percent = 100;
        return false;
    }
    int pageCount() const override { return int(pages_.size()); }
    PreparedPage page(int index) override { return pages_.at(index); }

private:
    QList<PreparedPage> pages_;  // shared with the report, not copied
};

}  // namespace

std::unique_ptr<PreviewPageSource> preparedSource(const PreparedReport& report) {
    return std::make_unique<PreparedSource>(report);
}

std::unique_ptr<PreviewPageSource> pagerSource(std::unique_ptr<ReportPager> pager) {
    return std::make_unique<PagerSource>(std::move(pager));
}

// ---- printing ----------------------------------------------------------------------------

bool PrintPageSequence(const PreparedReport& report, QPrinter& printer, const QList<int>& pages) {
    // Numbers outside the report are dropped, while repeats and order are kept, since repeats are
    // how copies are printed. With 5 pages, {0, 2, 2, 6} prints page 2 twice.
    QList<int> valid;
    for (int p : pages)
        if (p >= 1 && p <= report.pages.size()) valid << p;
    // With nothing valid to print, the printer is not touched and the result is false.
    if (valid.isEmpty()) return false;
    // A run that was stopped or failed counts as not printed.
    return printPageRun(printer, valid, [&](int n) { return report.pages.at(n - 1); }) == PrintEnd::Printed;
}

bool PrintWithCopies(const PreparedReport& report, QPrinter& printer, int first, int last, int copies, bool collate) {
    return PrintPageSequence(report, printer, PrintSequence(int(report.pages.size()), first, last, copies, collate));
}

// ---- the print dialog -----------------------------------------------------------------------

TRptPrintForm::TRptPrintForm(int pageCount, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("打印..."));
    auto* layout = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(QStringLiteral("打印机"), this);
    printerBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* pf = new QFormLayout(printerBox);
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    CB1 = new QComboBox(printerBox);
    CB1->setObjectName(QStringLiteral("CB1"));
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) CB1->addItem(info.printerName());
    const QString def = QPrinterInfo::defaultPrinterName();
    // findText gives -1 when the default printer is not in the list; max turns that into the first
    // entry.
    if (!def.isEmpty()) CB1->setCurrentIndex(std::max(0, CB1->findText(def)));
    // The selection above was made before the change handler is connected, so the printer object
    // has to be given its name by hand here.
    if (!CB1->currentText().isEmpty()) printer_->setPrinterName(CB1->currentText());
    PropButton = new QPushButton(QStringLiteral("属性(&P)"), printerBox);
    PropButton->setObjectName(QStringLiteral("PropButton"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(CB1, 1);
    nameRow->addWidget(PropButton);
    lblStatus = new QLabel(printerBox);
    lblType = new QLabel(printerBox);
    lblPosition = new QLabel(printerBox);
    lblCommon = new QLabel(printerBox);
    pf->addRow(QStringLiteral("名称(&N):"), nameRow);
    pf->addRow(QStringLiteral("状态:"), lblStatus);
    pf->addRow(QStringLiteral("型号:"), lblType);
    pf->addRow(QStringLiteral("位置:"), lblPosition);
    pf->addRow(QStringLiteral("备注:"), lblCommon);
    layout->addWidget(printerBox);
    // Keeps printer_ in step with the list, since printing uses that object and not the text shown
    // in the box.
    connect(CB1, &QComboBox::currentIndexChanged, this, [this] {
        if (!CB1->currentText().isEmpty()) printer_->setPrinterName(CB1->currentText());
        showPrinterInfo();
    });
    connect(PropButton, &QPushButton::clicked, this, [this] { ShowPrinterProperties(); });

    auto* rangeBox = new QGroupBox(QStringLiteral("打印范围"), this);
    rangeBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* rl = new QVBoxLayout(rangeBox);
    RB1 = new QRadioButton(QStringLiteral("所有页"), rangeBox);
    RB2 = new QRadioButton(QStringLiteral("当前页"), rangeBox);
    RB3 = new QRadioButton(QStringLiteral("指定范围:"), rangeBox);
    FromEdt = new QLineEdit(QStringLiteral("1"), rangeBox);
    ToEdt = new QLineEdit(QString::number(pageCount), rangeBox);
    FromEdt->setObjectName(QStringLiteral("FromEdt"));
    ToEdt->setObjectName(QStringLiteral("ToEdt"));
    RB1->setChecked(true);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(RB3);
    rangeRow->addWidget(FromEdt);
    rangeRow->addWidget(new QLabel(QStringLiteral("->"), rangeBox));
    rangeRow->addWidget(ToEdt);
    rl->addWidget(RB1);
    rl->addWidget(RB2);
    rl->addLayout(rangeRow);
    layout->addWidget(rangeBox);
    // A first page holding anything but digits is emptied at once.
    connect(FromEdt, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited comes only from the user's typing, so clear() does not call this handler
        // again.
        for (QChar c : t)
            if (!c.isDigit()) {
                FromEdt->clear();
                break;
            }
        // Typing a page number implies the range option, so the user need not pick it first.
        RB3->setChecked(true);
    });
    connect(ToEdt, &QLineEdit::textEdited, this, [this] { RB3->setChecked(true); });
    connect(RB3, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !FromEdt->hasFocus()) FromEdt->setFocus();
    });

    auto* copiesBox = new QGroupBox(QStringLiteral("副本"), this);
    copiesBox->setObjectName(QStringLiteral("GroupBox3"));
    auto* cl = new QFormLayout(copiesBox);
    E1 = new QSpinBox(copiesBox);
    E1->setRange(1, 50);
    E1->setValue(1);
    chkCollate = new QCheckBox(QStringLiteral("逐份打印(&T)"), copiesBox);
    cl->addRow(QStringLiteral("份数(&C):"), E1);
    cl->addRow(chkCollate);
    layout->addWidget(copiesBox);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first selection raised no signal that this form hears, so the labels are filled in once
    // here.
    showPrinterInfo();
}

TRptPrintForm::~TRptPrintForm() = default;

QString TRptPrintForm::PrinterName() const { return CB1->currentText(); }

// The setup dialog works directly on printer_, and the user may switch to another printer there.
// The list then follows it; a printer that is not in the list leaves the selection alone. The
// labels are refreshed explicitly because setCurrentIndex gives no signal when the index stays the
// same.
void TRptPrintForm::ShowPrinterProperties() {
    QPageSetupDialog setup(printer_.get(), this);
    setup.setObjectName(QStringLiteral("PrinterSetupDialog"));
    setup.exec();
    const int at = CB1->findText(printer_->printerName());
    if (at >= 0) CB1->setCurrentIndex(at);
    showPrinterInfo();
}

bool TRptPrintForm::Collate() const { return chkCollate->isChecked(); }

void TRptPrintForm::showPrinterInfo() {
    const QPrinterInfo info = QPrinterInfo::printerInfo(CB1->currentText());
    // With no printer selected, or one the system no longer knows, the labels are emptied so that
    // they do not go on describing the previous one.
    if (CB1->currentIndex() < 0 || info.isNull()) {
        lblType->clear();
        lblPosition->clear();
        lblStatus->clear();
        lblCommon->clear();
        return;
    }
    lblType->setText(info.makeAndModel());
    lblPosition->setText(info.location());
    // Device states: idle 0, active 1, aborted 2, error 3.
    const int state = int(info.state());
    lblCommon->setText(state == 3 ? QStringLiteral("不能连接") : QStringLiteral("连接正常"));
    lblStatus->setText(state == 0 ? QStringLiteral("空闲") : state == 1 ? QStringLiteral("正在打印") : QStringLiteral("就绪"));
}

// Turns the controls into values the caller reads after exec(). The range is coded in first_ and
// last_: 0 and 0 for every page, -1 and -1 for the current page, which this form does not know and
// the caller fills in, otherwise the 1-based numbers typed. "2" to "5" gives 2 and 5; "0" to "5"
// or "5" to "2" is refused. The upper end is not compared with the page count here.
void TRptPrintForm::accept() {
    copies_ = E1->value();
    first_ = last_ = 0;
    if (RB2->isChecked()) first_ = last_ = -1;
    if (RB3->isChecked()) {
        bool okFrom = false, okTo = false;
        const int from = FromEdt->text().trimmed().toInt(&okFrom);
        const int to = ToEdt->text().trimmed().toInt(&okTo);
        // An empty or non-numeric range is refused here, not at printing.
        if (!okFrom || !okTo || from < 1 || to < from) {
            ShowInfoMsg(QStringLiteral("请输入正确的页码范围"));
            FromEdt->setFocus();
            // Returning without QDialog::accept() keeps the dialog open for another try.
            return;
        }
        first_ = from;
        last_ = to;
    }
    QDialog::accept();
}

// ---- the progress window ---------------------------------------------------------------------

TPrintProgressForm::TPrintProgressForm(const PreparedReport& report, QPrinter& printer, QWidget* parent)
    : QDialog(parent), source_(preparedSource(report)), printer_(printer) {
    // The printer is held by reference, so it must outlive this form.
    build();
}

TPrintProgressForm::TPrintProgressForm(std::unique_ptr<PreviewPageSource> source, QPrinter& printer, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), printer_(printer) {
    build();
}

TPrintProgressForm::~TPrintProgressForm() {
    // The source is dropped by hand because members are destroyed only after this body, which
    // would be too late for the call below.
    source_.reset();
    giveMemoryBack();
}

void TPrintProgressForm::build() {
    setWindowTitle(QStringLiteral("正在打印..."));
    auto* l = new QVBoxLayout(this);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("Info"));
    info_->setAlignment(Qt::AlignCenter);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->setRange(0, 100);
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    l->addWidget(info_);
    l->addWidget(gauge_);
    l->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &TPrintProgressForm::reject);
}

// Reached from the cancel button, the Escape key and the closing of the window, in most cases
// while run() waits inside processEvents. Closing alone would not end that loop; it ends because
// run() looks at cancelled_ when it gets control back.
void TPrintProgressForm::reject() {
    // Once printed, the window closes on its own; anything earlier stops
    // the print.
    if (!done_) cancelled_ = true;
    QDialog::reject();
}

void TPrintProgressForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once, but the print must start only once.
    if (started_) return;
    started_ = true;
    // The zero timer lets exec() enter its event loop first, so the window can appear before the
    // work begins.
    QTimer::singleShot(0, this, [this] { run(); });
}

// Rounds down to a multiple of five after clamping: 47 / 5 * 5 gives 45, and 103 gives 100. The
// integer division has to come first.
void TPrintProgressForm::showPercent(int percent) {
    percent = std::clamp(percent, 0, 100) / 5 * 5;
    gauge_->setValue(percent);
    info_->setText(QStringLiteral("%1% ").arg(percent));
}

// Works in two stages within one call: lay out what the source still has to make, then print the
// pages in order. Events are let through between the steps, so the form may be rejected during any
// turn, and cancelled_ is tested after each stage before anything else is done with the form.
void TPrintProgressForm::run() {
    QElapsedTimer clock;
    clock.start();
    auto turn = [&] {
        QApplication::processEvents();
        if (OnTurn) OnTurn();
        // Restarted after the events are handled, so the time they took does not count towards the
        // next turn.
        clock.restart();
    };
    // Pages still to be made are laid out first, in steps (a page's count
    // of pages is known then); the window paints between the steps.
    int percent = 0;
    // Stays false when the source is complete at its first call, so that printing gets the whole
    // gauge.
    bool made = false;
    while (!cancelled_ && source_->makeMore(percent)) {
        made = true;
        // Layout fills the lower half of the gauge: 60 percent laid out shows as 30.
        showPercent(percent / 2);
        turn();
    }
    // reject() has closed the dialog already, so there is nothing left to end here.
    if (cancelled_) return;
    const int count = source_->pageCount();
    QList<int> pages;
    pages.reserve(count);
    for (int p = 1; p <= count; ++p) pages << p;
    const int base = made ? 50 : 0;
    // A report without pages counts as a failure, and the print run is not started for it.
    const PrintEnd end = count == 0 ? PrintEnd::Failed
                                    : printPageRun(
                                          printer_, pages, [this](int n) { return source_->page(n - 1); },
                                          [&](int done, int total) {
                                              printed_ = done;
                                              // Events are handled at intervals of at least TurnMs
                                              // and not after every page, which would slow down a
                                              // run of quick pages.
                                              if (clock.elapsed() >= TurnMs) {
                                                  // With layout done first, base is 50: page 30 of 120
                                                  // gives 50 + 30 * 50 / 120 = 62, shown as 60. The
                                                  // 64-bit product keeps a very long run from
                                                  // overflowing.
                                                  showPercent(base + qint64(done) * (100 - base) / total);
                                                  turn();
                                              }
                                              // False asks the run to stop after this page.
                                              return !cancelled_;
                                          });
    if (cancelled_) return;
    if (end == PrintEnd::Failed) {
        QDialog::reject();
        return;
    }
    // Set before the short wait below, so that closing the window during it is no longer taken as
    // a cancelled print.
    done_ = true;
    gauge_->setValue(100);
    info_->setText(QStringLiteral("100 %"));
    // Leaves the full gauge visible for half a second. The form is the timer's context, so the
    // pending accept is dropped if the form is destroyed sooner.
    QTimer::singleShot(500, this, &QDialog::accept);
}

void PrintWithProgress(const PreparedReport& report, QPrinter& printer, QWidget* parent) {
    TPrintProgressForm form(report, printer, parent);
    form.exec();
}

bool PrintWithProgress(std::unique_ptr<PreviewPageSource> source, QPrinter& printer, QWidget* parent) {
    TPrintProgressForm form(std::move(source), printer, parent);
    // A cancelled print, a failed one and an empty report all end in reject(), so they give false
    // here.
    return form.exec() == QDialog::Accepted && form.Finished();
}

// ---- the preview ---------------------------------------------------------------------------

class PreviewPageWidget : public QWidget {
public:
    explicit PreviewPageWidget(TfrmNetScapePreview* preview) : preview_(preview) {}
    double scale = 1.0;  // screen pixels per mm
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // While no page has arrived the number is 0, and the widget stays a blank white sheet.
        const int n = preview_->PageNumber();
        if (n >= 1 && n <= preview_->PageCount()) paintPage(p, preview_->Page(n), scale, scale / 3.78);
    }

private:
    TfrmNetScapePreview* preview_;
};

TfrmNetScapePreview::TfrmNetScapePreview(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmNetScapePreview"));
    // The window outlives its closing unless a caller asks otherwise, as PreviewPages does. The
    // code that creates it then has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* bar = addToolBar(QStringLiteral("ToolBar1"));
    // addButton finds the tool bar by this name, so it has to be set before the first button is
    // added.
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    procMenu_ = new QMenu(this);
    procMenu_->setObjectName(QStringLiteral("ProcMenu"));
    auto* group = new QActionGroup(this);
    // The number is the tag SetZoom takes: 1 fits the width, 2 fits the whole page, anything
    // larger is a percentage.
    const QList<std::pair<const char*, int>> zooms = {{"200%", 200}, {"150%", 150}, {"100%", 100}, {"75%", 75},
                                                      {"50%", 50},   {"25%", 25},   {"10%", 10},   {"页宽", 1},
                                                      {"整页", 2}};
    for (const auto& [text, tag] : zooms) {
        QAction* a = procMenu_->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setData(tag);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { SetZoom(tag); });
    }
    auto* line = addButton("tbLine", QStringLiteral("缩放"));
    line->setMenu(procMenu_);
    line->setPopupMode(QToolButton::InstantPopup);
    for (auto [name, caption, tag] : {std::tuple{"btn100", "100%", 100}, std::tuple{"btnOnePage", "整页", 2},
                                      std::tuple{"btnPageWidth", "页宽", 1}}) {
        QToolButton* b = addButton(name, QString::fromUtf8(caption));
        b->setCheckable(true);
        // A click toggles a checkable button by itself; SetZoom sets the marks again from the tag,
        // so clicking the active zoom leaves it pressed.
        connect(b, &QToolButton::clicked, this, [this, t = tag] { SetZoom(t); });
    }
    connect(addButton("btnPrint", QStringLiteral("打印")), &QToolButton::clicked, this, [this] { PrintClick(); });
    connect(addButton("btnTop", QStringLiteral("首页")), &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(addButton("btnPrevPage", QStringLiteral("前页")), &QToolButton::clicked, this,
            [this] { ShowPage(pageNumber_ - 1); });
    connect(addButton("btnNextPage", QStringLiteral("后页")), &QToolButton::clicked, this,
            [this] { ShowPage(pageNumber_ + 1); });
    connect(addButton("btnLast", QStringLiteral("末页")), &QToolButton::clicked, this, [this] { ShowPage(PageCount()); });
    connect(addButton("ToolButton1", QStringLiteral("打开")), &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("打开报表"), QString(),
                                                       QStringLiteral("报表文件 (*.QRP *.qrp)"));
        if (!f.isEmpty()) OpenFile(f);
    });
    connect(addButton("btnSave", QStringLiteral("保存")), &QToolButton::clicked, this, [this] {
        QString filter;
        QString f = QFileDialog::getSaveFileName(this, QStringLiteral("保存报表"), QString(),
                                                 QStringLiteral("报表文件 (*.QRP);;文本文件 (*.TXT)"), &filter);
        if (f.isEmpty()) return;
        // The filter chosen in the dialog decides the format, not the suffix typed: "a.TXT" saved
        // under the report filter is still a page file.
        const bool text = filter.contains(QStringLiteral("TXT"));
        // A suffix is added only where there is none: "sales" becomes "sales.QRP", while
        // "sales.v2" stays as typed.
        if (QFileInfo(f).suffix().isEmpty()) f += text ? QStringLiteral(".TXT") : QStringLiteral(".QRP");
        SaveFile(f, text);
    });
    connect(addButton("btnClose", QStringLiteral("退出")), &QToolButton::clicked, this, [this] { CloseClick(); });

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("QRPreview1"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter);
    pageWidget_ = new PreviewPageWidget(this);
    scroll_->setWidget(pageWidget_);
    setCentralWidget(scroll_);
    statusLabel_ = new QLabel(this);
    pageLabel_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    statusBar()->addWidget(statusLabel_, 1);
    statusBar()->addWidget(pageLabel_, 1);
    statusBar()->addWidget(progress_, 1);
    // Comes last, with the call below, because both use the buttons, the labels, the scroll area
    // and the page widget made above.
    SetZoom(100);
    refreshStatus();
}

QToolButton* TfrmNetScapePreview::addButton(const char* name, const QString& caption) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    static_cast<QToolBar*>(findChild<QToolBar*>(QStringLiteral("ToolBar1")))->addWidget(b);
    return b;
}

// Gives null for an unknown name, and the callers here use the result unchecked. A button renamed
// in the constructor must be renamed in each of those calls as well.
QToolButton* TfrmNetScapePreview::button(const QString& name) const { return findChild<QToolButton*>(name); }

void TfrmNetScapePreview::setReport(const PreparedReport& report) {
    // Goes first, because Page() and makePage() prefer a source over report_ for as long as one is
    // set.
    releaseSource();
    report_ = report;
    title_ = report.name;
    state_ = State::Finished;
    pageNumber_ = report_.pages.isEmpty() ? 0 : 1;
    setWindowTitle((title_.isEmpty() ? QStringLiteral("无标题") : title_) +
                   QStringLiteral(" - 共 %1 页").arg(PageCount()));
    setStatus(QStringLiteral(" 预览处理完成"));
    // The new report may have another page size, so the same zoom tag is worked out again for it.
    SetZoom(zoomTag_);
}

// For a generator that hands over finished pages one at a time; they are collected in report_, so
// the whole report is held in memory.
void TfrmNetScapePreview::generate(const QString& title, const PageSetup& page, PageGenerator next) {
    releaseSource();
    report_ = PreparedReport();
    report_.name = title;
    report_.page = page;
    title_ = title;
    next_ = std::move(next);
    pageNumber_ = 0;
    firstPageShown_ = false;
    state_ = State::Preparing;
    setStatus(QStringLiteral(" 正在准备..."));
    setStopButton(true);
    // Pages come one by one with the events let through, so the stop button
    // works on long reports.
    QTimer::singleShot(0, this, [this] { pullPage(); });
}

// For a source that keeps or remakes its own pages. report_ then holds just the name and the page
// setup, and made_ is the number of pages the window has been told of.
void TfrmNetScapePreview::generate(const QString& title, const PageSetup& page,
                                   std::unique_ptr<PreviewPageSource> source) {
    releaseSource();
    report_ = PreparedReport();
    report_.name = title;
    report_.page = page;
    title_ = title;
    // Drops any earlier generator, so a pullPage still queued for it finds nothing to do.
    next_ = nullptr;
    source_ = std::move(source);
    made_ = 0;
    pageNumber_ = 0;
    firstPageShown_ = false;
    state_ = State::Preparing;
    setStatus(QStringLiteral(" 正在准备..."));
    setStopButton(true);
    QTimer::singleShot(0, this, [this] { pullFromSource(); });
}

void TfrmNetScapePreview::pullPage() {
    // The timer may fire after the user has stopped the report; this test makes such a late call
    // harmless.
    if (state_ == State::Finished || !next_) return;
    PreparedPage page;
    int percent = 0;
    // False means the end, and the page passed to that last call is not kept.
    if (!next_(page, percent)) {
        finishGeneration();
        return;
    }
    report_.pages << page;
    pageArrived(percent);
    QTimer::singleShot(0, this, [this] { pullPage(); });
}

void TfrmNetScapePreview::pullFromSource() {
    if (state_ == State::Finished || !source_) return;
    int percent = 0;
    const bool more = source_->makeMore(percent);
    const int count = source_->pageCount();
    // A step may add several pages or none, and the last step may add some too, so the count is
    // compared before `more` is looked at.
    if (count > made_) {
        made_ = count;
        pageArrived(percent);
    }
    if (!more) {
        finishGeneration();
        return;
    }
    QTimer::singleShot(0, this, [this] { pullFromSource(); });
}

void TfrmNetScapePreview::pageArrived(int percent) {
    state_ = State::Generating;
    // A page printing the page count is made again with the new count.
    if (source_) {
        shown_.clear();
        pageWidget_->update();
    }
    // The first page switches the view to page width. Later pages leave the zoom and the page
    // number alone, so the user can read while the rest is laid out.
    if (!firstPageShown_) {
        firstPageShown_ = true;
        pageNumber_ = 1;
        SetZoom(1);
    }
    setWindowTitle((title_.isEmpty() ? QStringLiteral("无标题") : title_) +
                   QStringLiteral(" - 共 %1 页").arg(PageCount()));
    // A finished bar is shown empty, not full, the same as after finishGeneration.
    progress_->setValue(percent >= 100 ? 0 : percent);
    setStatus(QStringLiteral(" 正在生成..."));
}

// Only the generator is dropped. A source has to stay, because pages are still fetched from it for
// showing, printing and saving.
void TfrmNetScapePreview::finishGeneration() {
    state_ = State::Finished;
    next_ = nullptr;
    progress_->setValue(0);
    setStopButton(false);
    setStatus(QStringLiteral(" 预览处理完成"));
}

// With a source, the reference points into shown_ and lasts only until the next call that fetches
// a page or the next clearing of that list, so use it at once and do not store it.
const PreparedPage& TfrmNetScapePreview::Page(int n) {
    static const PreparedPage none;
    if (n < 1 || n > PageCount()) return none;
    if (!source_) return report_.pages.at(n - 1);
    for (const auto& [number, page] : shown_)
        if (number == n) return page;
    // A few pages are kept, for the page shown and the one before it.
    constexpr int kKept = 3;
    // The page fetched longest ago goes first, however recently it was shown: with 4, 5 and 6
    // kept, asking for 7 drops 4.
    if (shown_.size() >= kKept) shown_.removeFirst();
    shown_.append({n, source_->page(n - 1)});
    return shown_.last().second;
}

// Builds every page at once for a report that comes from a source, so it needs memory for all of
// them. Saving and printing go through makePage instead and hold one page at a time.
PreparedReport TfrmNetScapePreview::WholeReport() {
    if (!source_) return report_;
    PreparedReport r;
    r.name = report_.name;
    r.page = report_.page;
    for (int i = 0; i < made_; ++i) r.pages << source_->page(i);
    return r;
}

void TfrmNetScapePreview::releaseSource() {
    // With nothing held there is nothing to give back, so the common case of a report kept in
    // report_ ends here.
    if (!source_ && shown_.isEmpty()) return;
    shown_.clear();
    source_.reset();
    made_ = 0;
    giveMemoryBack();
}

TfrmNetScapePreview::~TfrmNetScapePreview() { releaseSource(); }

// One button serves as both stop and close. Its caption is only for show: CloseClick decides by
// busy_ and state_, so these calls must go along with each change of those.
void TfrmNetScapePreview::setStopButton(bool stop) {
    QToolButton* b = button(QStringLiteral("btnClose"));
    b->setText(stop ? QStringLiteral("停止") : QStringLiteral("退出"));
    b->setToolTip(stop ? QStringLiteral("终止预览处理") : QStringLiteral("关闭预览窗口"));
    // Printing and saving wait for the pages: while they are laid out, the
    // pages made so far carry a count that is not the report's.
    button(QStringLiteral("btnPrint"))->setEnabled(!stop);
    button(QStringLiteral("btnSave"))->setEnabled(!stop);
}

void TfrmNetScapePreview::CloseClick() {
    // A print or save under way stops at its next page.
    if (busy_) {
        // Only a request: pageDone reports it to the loop under way, and endBusy then restores the
        // window.
        stopAsked_ = true;
        return;
    }
    if (state_ != State::Finished) {
        if (source_) {
            // The pages made so far stay shown.
            source_->stop();
            // Stopping may change the number of pages the source has, so the window takes over the
            // new count if it differs.
            if (source_->pageCount() != made_) {
                made_ = source_->pageCount();
                pageArrived(0);
            }
        }
        // Has to follow pageArrived, which sets the state back to Generating. It also makes a pull
        // still queued return at once.
        state_ = State::Finished;
        next_ = nullptr;
        setStopButton(false);
        progress_->setValue(0);
        setStatus(QStringLiteral(" 用户终止"));
        return;
    }
    close();
}

// processEvents inside a print or save can deliver a close; accepting it would release the source
// that the loop is still reading from.
void TfrmNetScapePreview::closeEvent(QCloseEvent* e) {
    // A report still being generated, printed or saved keeps its window.
    if (state_ != State::Finished || busy_) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    // The pages go with the window.
    if (e->isAccepted()) {
        // Done on closing and not just on destruction, since a window without delete-on-close
        // lives on hidden and would keep its pages.
        releaseSource();
        pageWidget_->update();
    }
}

void TfrmNetScapePreview::setStatus(const QString& text) {
    status_ = text;
    refreshStatus();
}

QString TfrmNetScapePreview::StatusText() const { return status_; }

QString TfrmNetScapePreview::PageText() const {
    return QStringLiteral("    第 %1 页 / 共 %2 页").arg(pageNumber_).arg(PageCount());
}

// Takes the button states from the position: on page 1 of 1 all four are off, on page 2 of 5 all
// four are on. With no pages, 0 of 0, they are off as well.
void TfrmNetScapePreview::refreshStatus() {
    statusLabel_->setText(status_);
    pageLabel_->setText(PageText());
    button(QStringLiteral("btnTop"))->setEnabled(pageNumber_ > 1);
    button(QStringLiteral("btnPrevPage"))->setEnabled(pageNumber_ > 1);
    button(QStringLiteral("btnNextPage"))->setEnabled(PageCount() > pageNumber_);
    button(QStringLiteral("btnLast"))->setEnabled(PageCount() > pageNumber_);
}

void TfrmNetScapePreview::ShowPage(int page) {
    // Numbers out of range are ignored, which lets the buttons and keys pass the current page plus
    // or minus one unchecked.
    if (page < 1 || page > PageCount()) return;
    pageNumber_ = page;
    pageWidget_->update();
    refreshStatus();
}

void TfrmNetScapePreview::SetZoom(int tag) {
    zoomTag_ = tag;
    // A report without a page size is shown as an A4 sheet, 210 by 297 mm; this also keeps the
    // divisions below away from zero.
    const double pageW = report_.page.width > 0 ? report_.page.width : 210;
    const double pageH = report_.page.height > 0 ? report_.page.height : 297;
    // Pixels per millimetre at 100%: 96 dpi gives about 3.78, so a page 210 mm wide becomes 793
    // pixels.
    const double screenDotsPerMm = logicalDpiX() / 25.4;
    const QSize room = scroll_->viewport()->size() - QSize(20, 20);
    double scale = screenDotsPerMm;
    // The fits are worked out from the viewport as it is at this moment, less a margin of 20
    // pixels.
    if (tag == 1) scale = room.width() / pageW;
    else if (tag == 2) scale = std::min(room.width() / pageW, room.height() / pageH);
    else scale = screenDotsPerMm * tag / 100.0;
    // For the two fits the resulting percentage is worked back from the scale: at 96 dpi, 1190
    // pixels for 210 mm gives 5.67 per mm, which is 150%.
    zoom_ = tag <= 2 ? int(std::lround(scale / screenDotsPerMm * 100)) : tag;
    pageWidget_->scale = scale;
    pageWidget_->resize(int(pageW * scale), int(pageH * scale));
    for (QAction* a : procMenu_->actions()) a->setChecked(a->data().toInt() == tag);
    button(QStringLiteral("btn100"))->setChecked(tag == 100);
    button(QStringLiteral("btnPageWidth"))->setChecked(tag == 1);
    button(QStringLiteral("btnOnePage"))->setChecked(tag == 2);
    pageWidget_->update();
}

bool TfrmNetScapePreview::OpenFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) {
        messages().show(QStringLiteral("文件不存在！"), QApplication::applicationName(), Messages::Icon::Warning,
                        {Messages::Button::Ok}, Messages::Button::Ok);
        return false;
    }
    QString error;
    // Loaded before the current report is released, so a file that cannot be read leaves the
    // preview as it was.
    const auto r = LoadReportPages(fileName, &error);
    if (!r) {
        ShowInfoMsg(error);
        return false;
    }
    releaseSource();
    report_ = *r;
    state_ = State::Finished;
    ShowPage(1);
    setWindowTitle(QStringLiteral("查看已保存文件 - ") + fileName + QStringLiteral(" - 共 %1 页").arg(PageCount()));
    // ShowPage(1) does nothing for a file without pages, so the labels and buttons are brought up
    // to date here in any case.
    refreshStatus();
    return true;
}

// Bypasses the kept pages, so a long print or save does not push out the one on screen. Unlike
// Page(), it does not check n.
PreparedPage TfrmNetScapePreview::makePage(int n) {
    return source_ ? source_->page(n - 1) : report_.pages.at(n - 1);
}

// Opens a print or save and must be paired with endBusy. Until then CloseClick only asks for a
// stop, and the window refuses to close.
void TfrmNetScapePreview::beginBusy(const QString& status) {
    busy_ = true;
    stopAsked_ = false;
    // Kept before setStatus overwrites it, so that endBusy can bring the old text back.
    statusBefore_ = status_;
    setStopButton(true);
    // Opening a file during the work would replace the very pages being printed or saved.
    for (const char* name : {"btnSave", "ToolButton1"}) button(QString::fromLatin1(name))->setEnabled(false);
    progress_->setValue(0);
    setStatus(status);
    turnClock_.start();
}

void TfrmNetScapePreview::endBusy(bool stopped) {
    busy_ = false;
    stopAsked_ = false;
    // Both users of endBusy start only from a finished report, so this brings back the close
    // caption and enables printing and saving again.
    setStopButton(state_ != State::Finished);
    button(QStringLiteral("ToolButton1"))->setEnabled(true);
    progress_->setValue(0);
    setStatus(stopped ? QStringLiteral(" 用户终止") : statusBefore_);
}

bool TfrmNetScapePreview::pageDone(int done, int total) {
    // The window paints, shows the share done and hears its stop button
    // every tenth of a second.
    if (turnClock_.elapsed() >= TurnMs) {
        // Page 45 of 180 shows 25. The product is 64-bit because done * 100 would overflow an int
        // beyond 21,474,836 pages.
        progress_->setValue(total > 0 ? int(qint64(done) * 100 / total) : 0);
        QApplication::processEvents();
        if (OnTurn) OnTurn();
        turnClock_.restart();
    }
    // CloseClick may have set the flag during the processEvents above, so it is read last.
    return !stopAsked_;
}

// Returns true only for a complete file. Both formats pull pages through makePage and report each
// to pageDone, so the stop button works the same way for either.
bool TfrmNetScapePreview::SaveFile(const QString& fileName, bool textExport) {
    // Only a report laid out to its end (or stopped by the user) is saved.
    if (busy_ || state_ != State::Finished) return false;
    const int count = PageCount();
    beginBusy(QStringLiteral(" 正在保存..."));
    bool stopped = false;
    bool saved = false;
    QString error;
    if (!textExport) {
        ReportPageWriter writer(fileName);
        if (writer.open(report_.name, report_.page, &error)) {
            for (int n = 1; n <= count && !stopped; ++n) {
                writer.add(makePage(n));
                // A stop asked for on the last page is ignored, since everything is written by
                // then: of 5 pages, a stop at page 3 cancels the file, while one at page 5 still
                // commits it.
                stopped = !pageDone(n, count) && n < count;
            }
            if (stopped) writer.cancel();
            else saved = writer.commit(&error);
        }
    } else {
        int next = 0;
        try {
            ExportPagesToText(
                report_.page,
                [&](PreparedPage& page) {
                    // The exporter pulls its pages from here, and false ends the export. A stop
                    // noticed while one page is made therefore takes effect when the next is asked
                    // for.
                    if (stopped || next >= count) return false;
                    page = makePage(++next);
                    stopped = !pageDone(next, count) && next < count;
                    return true;
                },
                fileName);
            saved = !stopped;
        } catch (const ReportExportError& e) {
            error = e.text();
        }
        // A text export stopped part way is not left behind.
        if (stopped) QFile::remove(fileName);
    }
    // The window is set back before any message appears, so it does not look busy behind the
    // message box.
    endBusy(stopped);
    // A stop by the user is no error, so it brings up no message.
    if (!saved && !stopped && !error.isEmpty()) ShowInfoMsg(error);
    return saved;
}

void TfrmNetScapePreview::PrintClick() {
    if (state_ != State::Finished || busy_ || PageCount() == 0) return;
    TRptPrintForm dialog(PageCount(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    int first = dialog.FirstPage(), last = dialog.LastPage();
    // The dialog's code for the current page is replaced by the number shown here.
    if (first == -1) first = last = pageNumber_;
    QPrinter* printer = PrinterFactory ? PrinterFactory() : nullptr;
    // This printer belongs to the dialog object, which must therefore stay alive until the print
    // run is over.
    if (!printer) printer = &dialog.Printer();
    configurePrinter(*printer, report_.page);
    // Copies and collation are spelled out as a list of pages, so the progress counts each printed
    // sheet.
    const QList<int> pages = PrintSequence(PageCount(), first, last, dialog.Copies(), dialog.Collate());
    beginBusy(QStringLiteral(" 正在打印..."));
    const PrintEnd end = printPageRun(
        *printer, pages, [this](int n) { return makePage(n); },
        [this](int done, int total) { return pageDone(done, total); });
    endBusy(end == PrintEnd::Stopped);
}

void TfrmNetScapePreview::keyPressEvent(QKeyEvent* e) {
    QScrollBar* h = scroll_->horizontalScrollBar();
    QScrollBar* v = scroll_->verticalScrollBar();
    switch (e->key()) {
    // Escape acts like the close button: during work it stops that first, and only a further press
    // closes the window.
    case Qt::Key_Escape: CloseClick(); return;
    case Qt::Key_PageUp: ShowPage(pageNumber_ - 1); return;
    case Qt::Key_PageDown: ShowPage(pageNumber_ + 1); return;
    case Qt::Key_Home: ShowPage(1); return;
    case Qt::Key_End: ShowPage(PageCount()); return;
    // An arrow key moves a tenth of the scroll range: 50 for a range of 500. max keeps the step at
    // 1 where the division gives 0; setValue holds the result within the range.
    case Qt::Key_Left: h->setValue(h->value() - std::max(1, (h->maximum() - h->minimum()) / 10)); return;
    case Qt::Key_Right: h->setValue(h->value() + std::max(1, (h->maximum() - h->minimum()) / 10)); return;
    case Qt::Key_Up: v->setValue(v->value() - std::max(1, (v->maximum() - v->minimum()) / 10)); return;
    case Qt::Key_Down: v->setValue(v->value() + std::max(1, (v->maximum() - v->minimum()) / 10)); return;
    default: QMainWindow::keyPressEvent(e);
    }
}

PreviewOwner::PreviewOwner(QWidget* owner) {
    window_ = owner ? owner->window() : nullptr;
    // Without a visible owner there is nothing to block, and the cleared pointer makes release()
    // do nothing.
    if (!window_ || !window_->isVisible()) {
        window_ = nullptr;
        return;
    }
    // Disabling the window takes the focus out of it: where it was is kept
    // first.
    focus_ = window_->focusWidget();
    window_->setEnabled(false);
}

void PreviewOwner::release() {
    if (!window_) return;
    const QPointer<QWidget> window = window_;
    // Cleared before the window is touched, so a second release() has no effect.
    window_ = nullptr;
    // Has to come before the focus test, as a widget inside a disabled window counts as disabled
    // too.
    window->setEnabled(true);
    if (focus_ && focus_->isVisible() && focus_->isEnabled() && focus_->window() == window)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

// Shows the preview and returns only when its window is gone, with the owner's window disabled
// meanwhile. The pager is used up by the call.
void PreviewPages(std::unique_ptr<ReportPager> pager, QWidget* owner) {
    if (!pager) return;
    auto* preview = new TfrmNetScapePreview(nullptr);
    // The window deletes itself on closing, and that destruction is what ends the wait below;
    // without this flag the loop would not end.
    preview->setAttribute(Qt::WA_DeleteOnClose, true);
    PreviewOwner ownerWindow(owner);
    // Name and page setup are read now, because the pager is moved away in the call to generate.
    const QString title = pager->name();
    const PageSetup page = pager->pageSetup();
    preview->generate(title, page, pagerSource(std::move(pager)));
    preview->showMaximized();
    QEventLoop loop;
    QObject::connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    ownerWindow.release();
    giveMemoryBack();
}

}  // namespace qv::report

namespace qv::report {

// Lays out and prints a pager's report with the progress window. Given a target, it prints there
// without asking; otherwise the user chooses a printer, and cancelling that dialog gives false
// with nothing laid out by this function.
bool PrintPages(std::unique_ptr<ReportPager> pager, QWidget* owner, QPrinter* target) {
    if (!pager) return false;
    std::unique_ptr<QPrinter> own;
    if (!target) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Set up before the dialog opens, so that it starts from the report's page and the user's
        // changes are not overwritten afterwards.
        configurePrinter(*own, pager->pageSetup());
        QPrintDialog dialog(own.get(), owner);
        dialog.setWindowTitle(QStringLiteral("打印"));
        if (dialog.exec() != QDialog::Accepted) return false;
        // Points into `own`, which is declared outside this block so that the printer lives until
        // the printing is done.
        target = own.get();
    } else {
        configurePrinter(*target, pager->pageSetup());
    }
    const bool printed = PrintWithProgress(pagerSource(std::move(pager)), *target, owner);
    giveMemoryBack();
    return printed;
}

}  // namespace qv::report

#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "components/report/report_engine.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QComboBox;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace qv::report {

class PreviewPageWidget;

class PreviewPageSource;

// Prints pages of a report (1-based, in the order given) on a printer that
// is already chosen and configured.
bool PrintPageSequence(const PreparedReport& report, QPrinter& printer, const QList<int>& pages);
// Prints a range of pages with copies: uncollated each page copies times in
// a row, collated whole sets one after the other (PrintSequence), a page at
// a time. first 0: all pages.
bool PrintWithCopies(const PreparedReport& report, QPrinter& printer, int first, int last, int copies, bool collate);

// The print dialog "打印...": printer, page range ("所有页", "当前页",
// "指定范围:"), copies 1 to 50 and collation. Leaving it without OK gives the
// printer it started with back.
class TRptPrintForm : public QDialog {
    Q_OBJECT
public:
    TRptPrintForm(int pageCount, QWidget* parent = nullptr);
    ~TRptPrintForm() override;

    QString PrinterName() const;
    // The dialog's own printer: the one chosen, with what its set-up
    // ("属性(&P)") changed.
    QPrinter& Printer() { return *printer_; }
    int Copies() const { return copies_; }
    // 0 and 0: every page; -1 and -1: the current page.
    int FirstPage() const { return first_; }
    int LastPage() const { return last_; }
    bool Collate() const;

    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QRadioButton* RB3 = nullptr;
    QLineEdit* FromEdt = nullptr;
    QLineEdit* ToEdt = nullptr;
    QComboBox* CB1 = nullptr;
    QPushButton* PropButton = nullptr;
    QSpinBox* E1 = nullptr;
    QCheckBox* chkCollate = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblPosition = nullptr;
    QLabel* lblCommon = nullptr;

    void accept() override;
    // The printer's set-up dialog, then the printer shown again.
    void ShowPrinterProperties();

private:
    void showPrinterInfo();

    std::unique_ptr<QPrinter> printer_;
    int copies_ = 1;
    int first_ = 0;
    int last_ = 0;
};

// The progress window "正在打印...": prints the pages, shows the share done
// in steps of 5 and closes half a second after "100 %". "取 消" stops.
//
// From a page source (a report of any length) the pages still to be made
// are made in steps first, then each page is made, printed and dropped; the
// window paints and "取 消" is heard throughout. A print cancelled ends its
// job with the pages printed so far (see printPageRun).
class TPrintProgressForm : public QDialog {
    Q_OBJECT
public:
    TPrintProgressForm(const PreparedReport& report, QPrinter& printer, QWidget* parent = nullptr);
    TPrintProgressForm(std::unique_ptr<PreviewPageSource> source, QPrinter& printer, QWidget* parent = nullptr);
    ~TPrintProgressForm() override;
    QProgressBar* Gauge() const { return gauge_; }
    QLabel* Info() const { return info_; }
    bool Finished() const { return done_; }
    bool Cancelled() const { return cancelled_; }
    // Closing the window (its close box, Esc) cancels as "取 消" does.
    void reject() override;
    // Pages printed so far.
    int PagesPrinted() const { return printed_; }
    // Called at every turn of the event loop the print gives (tests count
    // them), which comes after a page once TurnMs have passed.
    std::function<void()> OnTurn;
    int TurnMs = 100;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void run();
    void showPercent(int percent);

    std::unique_ptr<PreviewPageSource> source_;
    QPrinter& printer_;
    int printed_ = 0;
    QLabel* info_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    bool started_ = false;
    bool cancelled_ = false;
    bool done_ = false;
};

// Shows the progress window while the report prints.
void PrintWithProgress(const PreparedReport& report, QPrinter& printer, QWidget* parent = nullptr);
// The same for pages made as they print; true unless cancelled or failed.
bool PrintWithProgress(std::unique_ptr<PreviewPageSource> source, QPrinter& printer, QWidget* parent = nullptr);

// Pages a preview asks for one at a time: they are made in steps while the
// preview paints, and each page's contents when it is shown.
class PreviewPageSource {
public:
    virtual ~PreviewPageSource() = default;
    // Makes further pages for a moment; false when none is left to make.
    // percent: the share made.
    virtual bool makeMore(int& percent) = 0;
    // Pages made so far.
    virtual int pageCount() const = 0;
    // Page `index` (0-based, below pageCount()).
    virtual PreparedPage page(int index) = 0;
    // The making was stopped: the pages made so far are the report (a
    // source that shows no page before it has made them all shows them now).
    virtual void stop() {}
};

// A report's pages made by its pager, a few dozen milliseconds of layout a
// step. The page count a page prints is the count made so far: the final
// one once every page is made, or the pages made when the making stopped.
std::unique_ptr<PreviewPageSource> pagerSource(std::unique_ptr<ReportPager> pager);
// Prepared pages as a page source (nothing left to make).
std::unique_ptr<PreviewPageSource> preparedSource(const PreparedReport& report);

// The report preview: the pages at a zoom (200% to 10%, page width, whole
// page), the page buttons, printing through the print dialog, and opening
// and saving page files (".QRP") and text exports. Pages may arrive one by
// one from a generator; meanwhile the status says " 正在生成..." and the
// close button stops the generation (" 用户终止").
class TfrmNetScapePreview : public QMainWindow {
    Q_OBJECT
public:
    enum class State { Preparing, Generating, Finished };
    // Fills the page and the percentage done; false when no page is left.
    using PageGenerator = std::function<bool(PreparedPage& page, int& percent)>;

    explicit TfrmNetScapePreview(QWidget* parent = nullptr);
    ~TfrmNetScapePreview() override;

    void setReport(const PreparedReport& report);
    void generate(const QString& title, const PageSetup& page, PageGenerator next);
    // Pages from a source: only the pages shown are kept, so a report of
    // any length takes the memory of a few pages; the stop button ends the
    // making with the pages made so far.
    void generate(const QString& title, const PageSetup& page, std::unique_ptr<PreviewPageSource> source);
    // The pages given by setReport or a generator (none from a source).
    const PreparedReport& report() const { return report_; }
    // Page `n` (1-based, up to PageCount()).
    const PreparedPage& Page(int n);
    // Every page, for printing and saving.
    PreparedReport WholeReport();
    State state() const { return state_; }

    int PageNumber() const { return pageNumber_; }
    int PageCount() const { return source_ ? made_ : int(report_.pages.size()); }
    void ShowPage(int page);
    int Zoom() const { return zoom_; }
    // 10..200 per cent; 1 page width, 2 whole page.
    void SetZoom(int tag);
    QString StatusText() const;
    QString PageText() const;
    QToolButton* button(const QString& name) const;
    QMenu* ProcMenu() const { return procMenu_; }

    // The close button: stops a generation, else closes.
    void CloseClick();
    // "打开" and "保存" without their file dialogs. Pages are saved one at a
    // time while the window paints; the close button stops the saving, and
    // a save stopped leaves no file (a page file saved over keeps what it
    // held). Like printing, saving waits for the pages to be laid out:
    // "保存" is disabled and SaveFile refuses while they are.
    bool OpenFile(const QString& fileName);
    bool SaveFile(const QString& fileName, bool textExport);
    // The print button: the print dialog, then the pages printed one at a
    // time while the window paints (status " 正在打印...", the share printed
    // in the progress bar); the close button stops the print, which ends with
    // the pages printed so far (" 用户终止").
    void PrintClick();
    // Printing or saving under way.
    bool Busy() const { return busy_; }
    // Called at every turn of the event loop a print or save gives (tests
    // count them), which comes after a page once TurnMs have passed.
    std::function<void()> OnTurn;
    int TurnMs = 100;
    // The printer the print button prints on (tests give a PDF printer).
    std::function<QPrinter*()> PrinterFactory;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void pullPage();
    void pullFromSource();
    PreparedPage makePage(int n);
    bool pageDone(int done, int total);
    void beginBusy(const QString& status);
    void endBusy(bool stopped);
    void finishGeneration();
    void pageArrived(int percent);
    void releaseSource();
    void setStatus(const QString& text);
    void refreshStatus();
    void setStopButton(bool stop);
    QToolButton* addButton(const char* name, const QString& caption);

    PreparedReport report_;
    PageGenerator next_;
    std::unique_ptr<PreviewPageSource> source_;
    int made_ = 0;
    QList<std::pair<int, PreparedPage>> shown_;  // the pages last shown, from a source
    State state_ = State::Finished;
    int pageNumber_ = 0;
    int zoom_ = 100;
    int zoomTag_ = 100;
    bool firstPageShown_ = false;
    bool busy_ = false;
    bool stopAsked_ = false;
    QElapsedTimer turnClock_;
    QString statusBefore_;
    QString status_;
    QString title_;
    QLabel* statusLabel_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PreviewPageWidget* pageWidget_ = nullptr;
    QMenu* procMenu_ = nullptr;
};

// The window a preview stands over (the owner's top-level window): it takes
// no input while the preview is open. When the preview has gone, it is
// enabled and activated again with the focus where it was, so the window
// the user was reading (in a workspace, its child window) is in front
// again, not whatever comes first in the focus chain.
class PreviewOwner {
public:
    explicit PreviewOwner(QWidget* owner);
    ~PreviewOwner() { release(); }
    PreviewOwner(const PreviewOwner&) = delete;
    PreviewOwner& operator=(const PreviewOwner&) = delete;
    // Gives the window back (once; the destructor does it otherwise).
    void release();

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// The preview of a report of any length (the query windows' "打印预览"):
// its pages made by the pager while the preview shows them, the owner's
// window disabled until the preview is closed. Returns when it is closed;
// the memory the pages took is given back then.
void PreviewPages(std::unique_ptr<ReportPager> pager, QWidget* owner);

// The direct print of a report of any length (the query windows' "打印"):
// the printer dialog (none when `target` is given: printed there), then the
// pages laid out and printed a few at a time under the progress window, in
// the memory of a few pages. False when the dialog or the print is
// cancelled, or the print failed.
bool PrintPages(std::unique_ptr<ReportPager> pager, QWidget* owner, QPrinter* target = nullptr);

}  // namespace qv::report

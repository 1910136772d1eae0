#include "shell/wait_windows_ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "foundation/database_wait.h"
#include "components/controls/please_wait_window.h"

namespace qv {

namespace {

// While a job or a wait holds the user interface, a window asked to close
// (its title bar's button, the window manager) stays: the job may be
// working for it.
class CloseRefusal {
public:
    CloseRefusal() {
        if (depth_++ == 0) {
            filter_ = new Filter;
            qApp->installEventFilter(filter_);
        }
    }
    ~CloseRefusal() {
        if (--depth_ == 0) {
            qApp->removeEventFilter(filter_);
            delete filter_;
            filter_ = nullptr;
        }
    }

private:
    class Filter : public QObject {
    protected:
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::Close || !e->spontaneous()) return false;
            e->ignore();
            return true;
        }
    };
    static inline int depth_ = 0;
    static inline Filter* filter_ = nullptr;
};

// While work of the user-interface thread turns the event loop (a sort, a
// grouping), a window asked to close stays open until the work is done, and
// closes then: the work may be on its rows.
class CloseAfterWork {
public:
    CloseAfterWork() { qApp->installEventFilter(&filter_); }
    ~CloseAfterWork() { qApp->removeEventFilter(&filter_); }
    // Closes the windows held back, from the event loop once the work has
    // gone (never from inside it).
    void closeHeldBack() {
        for (const QPointer<QWidget>& w : std::exchange(filter_.held, {}))
            if (w) QMetaObject::invokeMethod(w, [w] { if (w) w->close(); }, Qt::QueuedConnection);
    }

private:
    class Filter : public QObject {
    public:
        QList<QPointer<QWidget>> held;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Close || !o->isWidgetType()) return false;
            e->ignore();
            if (!held.contains(static_cast<QWidget*>(o))) held << static_cast<QWidget*>(o);
            return true;
        }
    };
    Filter filter_;
};

bool onApplicationThread() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The program's view of the data layer's waits.
class WaitWindows : public DatabaseWaitView {
public:
    void lockWaiting(std::chrono::milliseconds) override {
        // The please-wait window of a job under way tells of this wait too.
        TFrmShowMess* shown = FrmShowMess();
        if (!shown) shown = ownWindow(own_);
        shown->turn();
        // What the wait waits for, when another program tells it (a month
        // close at another computer); the job's own text comes back after.
        const QString holder = lockWaitHolderText();
        if (!holder.isEmpty()) {
            if (!told_) {
                told_ = shown;
                toldOver_ = shown->Label1->text();
            }
            shown->Label1->setText(holder + QStringLiteral(",请稍候... ..."));
        }
        // A wait whose end the data layer does not see (a statement stepped
        // outside it) ends at the first timer after it: the waits turn the
        // loop without timers.
        if (!over_) {
            over_ = new QTimer(qApp);
            over_->setSingleShot(true);
            over_->setInterval(200);
            QObject::connect(over_, &QTimer::timeout, [this] { lockWaitEnded(); });
        }
        over_->start();
        // Timers wait for the statement: what they run would mostly want the
        // connection that is waiting.
        CloseRefusal refusal;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    }
    void lockWaitEnded() override {
        if (told_) told_->Label1->setText(toldOver_);
        told_ = nullptr;
        delete own_.data();
    }
    void working() override {
        if (TFrmShowMess* shown = FrmShowMess()) shown->turn();
        // As in a lock wait: the timers' work waits for the job's.
        CloseRefusal refusal;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    }
    void busy(std::chrono::milliseconds since) override {
        TFrmShowMess* shown = FrmShowMess();
        if (!shown && (busy_ || since >= kShowLockWaitAfter)) shown = ownWindow(busy_);
        if (shown) shown->turn();
        // As in a job's turn; a window closed meanwhile closes after the work.
        if (!closing_) closing_ = std::make_unique<CloseAfterWork>();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    }
    void busyEnded() override {
        delete busy_.data();
        if (closing_) std::exchange(closing_, nullptr)->closeHeldBack();
    }
    void runJob(const std::function<void(const std::function<void(int)>&)>& job,
                const std::function<void(int)>& shown) override {
        // A caller that shows the progress itself has its own window.
        if (shown && !FrmShowMess()) {
            runWhilePainting(job, shown);
            return;
        }
        std::optional<PleaseWait> wait;
        if (!FrmShowMess()) wait.emplace();
        // A job that tells how far it has come shows it under the text.
        const QPointer<TFrmShowMess> window = FrmShowMess();
        runWhilePainting(job, [&](int p) {
            if (window) {
                window->PB->setTextVisible(true);
                window->setProgress(p, 100);
            }
            if (shown) shown(p);
        });
    }

private:
    // The wait window kept in `window`, made and shown (without taking the
    // activation from the window worked in) when there is none.
    static TFrmShowMess* ownWindow(QPointer<TFrmShowMess>& window) {
        if (!window) {
            window = new TFrmShowMess(QApplication::activeWindow());
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->show();
        }
        return window;
    }

    QPointer<TFrmShowMess> own_;
    QPointer<TFrmShowMess> busy_;
    std::unique_ptr<CloseAfterWork> closing_;
    QPointer<QTimer> over_;
    // The window whose text tells what the wait waits for, and its own text.
    QPointer<TFrmShowMess> told_;
    QString toldOver_;
};

}  // namespace

std::function<void(int)>& jobProgressHook() {
    static std::function<void(int)> hook;
    return hook;
}

void turnEventLoopWithoutInput() {
    CloseRefusal refusal;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void runWhilePainting(const std::function<void(const std::function<void(int)>& progress)>& job,
                      const std::function<void(int)>& shown) {
    if (!onApplicationThread()) {
        job([&shown](int p) {
            if (shown) shown(p);
            if (jobProgressHook()) jobProgressHook()(p);
        });
        return;
    }
    // The latest figure the job reported, passed on at the next turn.
    std::atomic<int> latest{-1};
    std::atomic<bool> passing{false};
    int passed = -1;
    const auto pass = [&] {
        passing = false;
        const int p = latest.load();
        if (p != passed && shown) shown(p);
        passed = p;
    };
    QObject receiver;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            job([&](int p) {
                latest = p;
                if (!passing.exchange(true)) QMetaObject::invokeMethod(&receiver, pass, Qt::QueuedConnection);
                if (jobProgressHook()) jobProgressHook()(p);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Wakes the loop below.
        QMetaObject::invokeMethod(&receiver, [] {}, Qt::QueuedConnection);
    });
    {
        CloseRefusal refusal;
        // Brings the loop round at least this often, even with nothing to
        // paint.
        QTimer turns;
        turns.start(int(kTurnEvery.count()));
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    // The last figure, which the loop may have ended before passing on.
    if (latest.load() != passed && shown) shown(latest.load());
    if (failure) std::rethrow_exception(failure);
}

void installDatabaseWaitWindows() {
    static WaitWindows windows;
    setDatabaseWaitView(&windows);
}

}  // namespace qv

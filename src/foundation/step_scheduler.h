#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace qv {

class SqlDataSet;

// Reads the steps left of a dataset opened in steps (SqlDataSet::openInSteps)
// one at a time from the event loop, so that a window paints, scrolls and
// closes between them.
//
// A step may come due while the event loop is turned from inside the data
// layer (database_wait.h): a statement of the dataset's connection waiting
// for another workstation's lock, or a long job on it keeping the windows
// painting. The connection cannot run the step then, and the step is no
// reason to disturb the statement under way: it waits until the turn is over
// and is read then, the rows read so far and the steps left unchanged.
class StepScheduler : public QObject {
    Q_OBJECT
public:
    explicit StepScheduler(SqlDataSet& data, QObject* parent = nullptr);

    // Reads the steps left from the event loop, from the next turn on.
    void start();
    // No further step is read from the event loop (the steps left stay for
    // readStep()).
    void stop();
    // Whether a step is waiting for its turn of the event loop.
    bool isScheduled() const { return timer_.isActive(); }

    // How long a step that came due inside a turn of the data layer waits
    // before it is tried again.
    static constexpr int kDeferMs = 10;

signals:
    // A step failed (the text of the failure); the steps left stay, no
    // further step is read from the event loop.
    void failed(const QString& text);

private:
    void due();
    SqlDataSet& data_;
    QTimer timer_;
};

// What a window says while its rows are still being read:
// "正在读取数据... 已读取 N 行".
QString readingText(const SqlDataSet& data);
// What a window says once a step failed and the rest of its rows were not
// read: the rows shown are not the whole result.
QString unfinishedText(const SqlDataSet& data);
// What an export, print or preview says when it stops because the rows
// could not all be read.
QString unfinishedOutputText();

// Reads every step left of `data` at once, the windows painting between the
// steps (the user's input waits), `eachStep` called after each. Stops when
// `owner` goes away or the dataset is closed. A failed step is told through
// the messages service (unless `owner` went away), followed by `unfinished`
// when given (what the caller leaves undone). Returns whether the dataset
// now holds its whole result: false after a failed step (the steps left
// stay, to be read again later) or when `owner` went away.
bool readRemainingSteps(QObject* owner, SqlDataSet& data, const std::function<void()>& eachStep = {},
                        const QString& unfinished = {});

}  // namespace qv

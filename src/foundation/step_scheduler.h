#pragma once

#include <QObject>
#include <QTimer>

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

}  // namespace qv

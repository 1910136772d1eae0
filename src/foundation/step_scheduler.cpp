#include "foundation/step_scheduler.h"

#include <QCoreApplication>
#include <QPointer>

#include "foundation/database.h"
#include "foundation/database_wait.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/sql_dataset.h"

namespace qv {

StepScheduler::StepScheduler(SqlDataSet& data, QObject* parent) : QObject(parent), data_(data) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { due(); });
}

void StepScheduler::start() {
    if (data_.isReading()) timer_.start(0);
}

void StepScheduler::stop() { timer_.stop(); }

void StepScheduler::due() {
    if (!data_.isReading()) return;
    // Inside a statement of the connection (its lock wait shown, a job's
    // turn) the step would be refused, and between a job's statements it
    // would read what the job has not yet committed: it waits for the end
    // of the turn. Timers are not run inside those turns, so it is tried
    // again just after.
    const Database* db = data_.database();
    if ((db && db->isCalledBack()) || databaseWaitTurning()) {
        timer_.start(kDeferMs);
        return;
    }
    try {
        if (data_.readStep()) timer_.start(0);
    } catch (const DbError& e) {
        emit failed(e.fullText());
    }
}

QString readingText(const SqlDataSet& data) {
    return QStringLiteral("正在读取数据... 已读取 %1 行").arg(data.rowsRead());
}

bool readRemainingSteps(QObject* owner, SqlDataSet& data, const std::function<void()>& eachStep) {
    const QPointer<QObject> alive(owner);
    try {
        while (alive && data.isActive() && data.readStep()) {
            if (eachStep) eachStep();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const DbError& e) {
        if (alive) messages().error(e.fullText());
        return false;
    }
    return true;
}

}  // namespace qv

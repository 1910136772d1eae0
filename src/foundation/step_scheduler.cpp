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

QString unfinishedText(const SqlDataSet& data) {
    return QStringLiteral("读取数据中断: 只读取了 %1 行,数据不完整").arg(data.rowsRead());
}

QString unfinishedOutputText() { return QStringLiteral("数据未读取完整,不能打印、预览或导出。"); }

bool readRemainingSteps(QObject* owner, SqlDataSet& data, const std::function<void()>& eachStep,
                        const QString& unfinished) {
    const QPointer<QObject> alive(owner);
    try {
        while (alive && data.isActive() && data.readStep()) {
            if (eachStep) eachStep();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const DbError& e) {
        if (alive) messages().error(unfinished.isEmpty() ? e.fullText() : e.fullText() + QLatin1Char('\n') + unfinished);
        return false;
    }
    return alive && !data.isReading();
}

}  // namespace qv

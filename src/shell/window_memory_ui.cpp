#include "shell/window_memory_ui.h"

#include <QCoreApplication>
#include <QPixmapCache>
#include <QWidget>

#include "foundation/memory_return.h"

namespace qv {

void giveMemoryBackWhenGone(QWidget* window) {
    // When `destroyed` comes, the window's children (its datasets, its
    // grid) are gone already; the rest of the window (its frame, what it
    // painted into) goes after, and back at the next turn of the event loop.
    QObject::connect(window, &QObject::destroyed, [] {
        QPixmapCache::clear();
        giveMemoryBack();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { giveMemoryBack(); }, Qt::QueuedConnection);
    });
}

}  // namespace qv

#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace qvtest {

// Shows `dialog` modally and runs `steps` once it is up (the modal loop is
// running, the dialog initialised). Steps that leave the dialog open fail the
// test and close it, so a test never hangs.
inline int runModal(QDialog& dialog, std::function<void()> steps) {
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        steps();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.done(-1);
        }
    });
    return dialog.exec();
}

// Types `text` into `w` key by key as the user would (any characters,
// Chinese included).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `steps` on the next modal dialog that opens (one opened by the code
// under test), then closes it when the steps left it open.
inline void onNextModal(std::function<void(QDialog*)> steps) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [steps, tries, poll] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) {
            steps(modal);
            if (modal->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                modal->done(-1);
            }
            *poll = nullptr;  // breaks the cycle
            return;
        }
        if (++*tries > 1000) {
            ADD_FAILURE() << "no dialog opened";
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(0, *poll);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace qvtest

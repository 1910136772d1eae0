#pragma once

// What a test types into a widget: text, or single keys, in order.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <variant>
#include <vector>

namespace qvtest {

using KeyStroke = std::variant<const char*, Qt::Key>;

inline void typeStrokes(QWidget* w, const std::vector<KeyStroke>& strokes) {
    for (const KeyStroke& s : strokes) {
        if (const auto* text = std::get_if<const char*>(&s))
            QTest::keyClicks(w, QString::fromLatin1(*text));
        else
            QTest::keyClick(w, std::get<Qt::Key>(s));
    }
}

// Characters as an input method in full-width mode gives them: each one
// its own key press carrying that text.
inline void typeWide(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace qvtest

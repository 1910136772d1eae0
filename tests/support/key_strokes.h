#pragma once

// What a test types into a widget: text, or single keys, in order.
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

}  // namespace qvtest

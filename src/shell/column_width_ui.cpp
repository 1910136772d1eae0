#include "shell/column_width_ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "foundation/column_metadata.h"

namespace qv {

namespace {

// QLineEdit's own "no limit".
constexpr int kUnlimited = 32767;

void limitLine(QLineEdit* line, int width) {
    if (line->maxLength() >= kUnlimited || line->maxLength() > width) line->setMaxLength(width);
}

void limitMemo(QPlainTextEdit* memo, int width) {
    const char* property = "qvWidth";
    const bool connected = memo->property(property).isValid();
    memo->setProperty(property, width);
    if (connected) return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, property] {
        const int limit = memo->property(property).toInt();
        const QString text = memo->toPlainText();
        if (limit <= 0 || text.size() <= limit) return;
        // What was just typed or pasted past the width is not taken, as a
        // line edit does not take it: the characters before the cursor
        // that went over go, the rest of the text stays.
        const int over = text.size() - limit;
        const int end = memo->textCursor().position();
        const int start = std::max(0, end - over);
        QString kept = text.left(start) + text.mid(end);
        if (kept.size() > limit) kept.truncate(limit);
        memo->blockSignals(true);
        memo->setPlainText(kept);
        memo->blockSignals(false);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(std::min<int>(start, kept.size()));
        memo->setTextCursor(cursor);
    });
}

}  // namespace

void limitToWidth(QWidget* edit, int width) {
    if (!edit || width <= 0) return;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        limitLine(line, width);
    } else if (auto* combo = qobject_cast<QComboBox*>(edit)) {
        if (combo->lineEdit()) limitLine(combo->lineEdit(), width);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
        limitMemo(memo, width);
    }
}

void limitToColumn(QWidget* edit, const QString& table, const QString& column) {
    limitToWidth(edit, columnMeta(table, column).width);
}

}  // namespace qv

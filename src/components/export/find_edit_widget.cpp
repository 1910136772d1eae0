/*
 * Runs a small overlay editor that searches one grid column as the user types. open() fixes the
 * column and bookmarks the current record; each text change then goes through onTextChanged to
 * FindText, which moves the grid. Enter and Esc set a CloseMode before closeBox runs, and only
 * Cancel takes the grid back to the bookmark. Losing the focus also closes the box and keeps the
 * record reached.
 */
#include "components/export/find_edit_widget.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include "components/export/view_grid_ui.h"

namespace qv {

TFindEdit::TFindEdit(ViewGrid* grid, QWidget* parent) : QLineEdit(parent), grid_(grid) {
    setObjectName(QStringLiteral("FindEdit"));
    // An explicit hide keeps the box hidden when its parent is shown later.
    hide();
    if (grid->view()) setFont(grid->view()->horizontalHeader()->font());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));  // the tooltip yellow
    setPalette(pal);
    connect(this, &QLineEdit::textChanged, this, &TFindEdit::onTextChanged);
}

void TFindEdit::open() {
    QTableView* view = grid_->view();
    position_ = grid_->currentPosition();
    if (view && position_ >= 0) {
        QHeaderView* header = view->horizontalHeader();
        const int logical = header->logicalIndex(position_);
        const int left = header->sectionViewportPosition(logical);
        const QPoint topLeft = header->viewport()->mapTo(parentWidget(), QPoint(left, 0));
        const int bottom = topLeft.y() + header->height();
        const int h = sizeHint().height();
        // The box rests on the header's lower edge but never starts above the parent: with a
        // header from 0 to 24, a box 20 high starts at 4 and one 30 high at 0.
        setGeometry(topLeft.x(), std::max(0, bottom - h), header->sectionSize(logical), h);
    }
    bookmark_ = view ? QPersistentModelIndex(view->currentIndex()) : QPersistentModelIndex();
    closeMode_ = CloseMode::None;
    // Clearing leftover text would emit textChanged, and onTextChanged beeps for an empty text.
    blockSignals(true);
    clear();
    blockSignals(false);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

bool TFindEdit::FindText(const QString& text) {
    if (text.isEmpty() || position_ < 0) return false;
    const ExportSource src = grid_->source();
    const ExportColumn col = grid_->column(position_);
    src.fetchAll();
    // The scan starts at the first row for each text, so a shorter text can move the grid back up;
    // without a match the current record stays.
    for (int r = 0; r < src.rowCount(); ++r) {
        if (src.asString(r, col).startsWith(text, Qt::CaseInsensitive)) {
            grid_->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// Characters are judged singly, without their place in the text: "1-2" passes for an integer
// column, "." does not.
bool TFindEdit::acceptsChar(QChar ch) const {
    if (position_ < 0) return true;
    switch (grid_->column(position_).type) {
    case FieldType::Integer:
        return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-');
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') || ch == QLatin1Char('.') ||
               ch == QLatin1Char('e') || ch == QLatin1Char('E');
    default:
        return true;
    }
}

void TFindEdit::onTextChanged(const QString& text) {
    if (!FindText(text)) QApplication::beep();
}

void TFindEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The mode is set before the focus moves, because focusOutEvent calls closeBox in its
        // turn; the direct call below then finds the box hidden and returns.
        closeMode_ = CloseMode::Accept;
        if (grid_->view()) grid_->view()->setFocus(Qt::OtherFocusReason);
        closeBox();
        return;
    }
    if (key == Qt::Key_Escape) {
        closeMode_ = CloseMode::Cancel;
        if (grid_->view()) grid_->view()->setFocus(Qt::OtherFocusReason);
        closeBox();
        return;
    }
    // The grid has the first say: its record keys work while typing.
    if (grid_->KeyDown(event) || key == Qt::Key_Up || key == Qt::Key_Down) return;
    const QString typed = event->text();
    if (!typed.isEmpty() && key != Qt::Key_Backspace && typed.at(0).isPrint() && !acceptsChar(typed.at(0))) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFindEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    closeBox();
}

void TFindEdit::closeBox() {
    if (closing_ || !isVisible()) return;
    // hide() can take the focus away and come back here through focusOutEvent; the flag stops that
    // second run.
    closing_ = true;
    // The persistent index follows its record when the model reports rows inserted or removed, and
    // turns invalid once the record is gone.
    if (closeMode_ == CloseMode::Cancel && bookmark_.isValid()) grid_->setCurrentRow(bookmark_.row());
    bookmark_ = QPersistentModelIndex();
    hide();
    if (QTableView* view = grid_->view()) {
        view->viewport()->update();
        view->setFocus(Qt::OtherFocusReason);
    }
    closeMode_ = CloseMode::None;
    closing_ = false;
}

}  // namespace qv

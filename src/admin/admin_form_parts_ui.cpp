/*
 * Builds the widgets that the administration windows share. The helpers parent what they create to
 * the form, so Qt deletes it with the window, and give the widgets object names. The notice, the
 * progress bar and the button row are also put into the given layout, while the grid is left for
 * the caller to place. The Enter filter takes effect only on the inputs the caller installs it on.
 */
#include "admin/admin_form_parts_ui.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace qv {

QPlainTextEdit* addNotice(QWidget* form, QBoxLayout* layout, const QString& name, const QString& text,
                          const QSize& size) {
    auto* memo = new QPlainTextEdit(form);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(text);
    memo->setFixedSize(size);
    layout->addWidget(memo);
    return memo;
}

QProgressBar* addProgressBar(QWidget* form, QBoxLayout* layout, const QString& name) {
    auto* bar = new QProgressBar(form);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    // A hidden widget takes no room in the layout, so the space for the bar appears only when it
    // is shown.
    bar->hide();
    layout->addWidget(bar);
    return bar;
}

QList<QPushButton*> addButtonRow(QWidget* form, QBoxLayout* layout,
                                 const QList<std::pair<QString, QString>>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QList<QPushButton*> out;
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(caption, form);
        b->setObjectName(name);
        row->addWidget(b);
        // The result keeps the order of `buttons`, so a caller can pick a button by its position.
        out << b;
    }
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return out;
}

QTableView* addReadOnlyGrid(QWidget* form, const QString& name, QAbstractItemModel* model) {
    auto* grid = new QTableView(form);
    grid->setObjectName(name);
    // setModel does not take ownership: a model that goes before the grid should be taken off
    // first, as ~TFrmLog does.
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

namespace {
// An event filter that is a child of the form, so `form_` stays valid for as long as the filter
// lives.
class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = qobject_cast<QWidget*>(watched);
                // The focus chain is a ring, so the walk ends when it comes back to `w`. With
                // inputs A, B (disabled) and C, Enter in A passes over B and lands on C.
                for (QWidget* next = w ? w->nextInFocusChain() : nullptr; next && next != w;
                     next = next->nextInFocusChain()) {
                    // The input's own parts (the edit inside an editable
                    // drop-down) hand the focus straight back to it.
                    if (w->isAncestorOf(next)) continue;
                    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(form_) &&
                        form_->isAncestorOf(next)) {
                        next->setFocus(Qt::TabFocusReason);
                        break;
                    }
                }
                // The key is swallowed even when no other input could take the focus. Passed on,
                // Enter could reach the dialog and press its default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* form_;
};
}  // namespace

QObject* enterMovesFocus(QWidget* form) { return new EnterMovesFocus(form); }

}  // namespace qv

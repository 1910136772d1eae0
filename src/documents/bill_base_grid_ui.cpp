#include "documents/bill_base_grid_ui.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include "foundation/db_error.h"
#include "shell/column_width_ui.h"
#include "foundation/messages.h"

namespace qv {

namespace {

bool isEnterKey(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

// Tells the repeats of an Enter held down from presses of their own by the
// times of the key's events, as platforms do not all flag their repeats: on
// X11 each repeat is a release and a press at the same moment, flagged only
// when both reach the program together. Watching the whole application, it
// also sees the releases that go to a picker or a message box.
class EnterKeyWatch : public QObject {
public:
    static EnterKeyWatch& instance() {
        static QPointer<EnterKeyWatch> watch;
        if (!watch) {
            watch = new EnterKeyWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return *watch;
    }

    // A press of Enter is a repeat when the platform says so, when the key
    // was not released since its previous press (within the longest delay
    // before a keyboard starts repeating), or when it follows the key's
    // previous press or release closer than twice the repeat interval (the
    // rate the platform reports is its own guess: Qt says 30 a second where
    // an X server repeats 25). A press is judged once; handed on, it keeps
    // its answer. Events that carry no time (made by the program itself)
    // count by their flag alone.
    bool held(const QKeyEvent* press) {
        const qint64 at = qint64(press->timestamp());
        if (at == 0) return press->isAutoRepeat();
        if (at == lastPress_) return lastHeld_;
        bool repeat = press->isAutoRepeat();
        if (lastPress_ != 0) {
            const qint64 sincePress = at - lastPress_;
            const qint64 sinceKey = at - std::max(lastPress_, lastRelease_);
            if (down_ && sincePress >= 0 && sincePress < kLongestRepeatDelay) repeat = true;
            if (sinceKey >= 0 && sinceKey < 2 * repeatInterval()) repeat = true;
        }
        lastPress_ = at;
        lastHeld_ = repeat;
        down_ = true;
        return repeat;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (isEnterKey(key)) {
                if (type == QEvent::KeyPress)
                    held(key);
                else if (key->timestamp() != 0 && !key->isAutoRepeat()) {
                    lastRelease_ = qint64(key->timestamp());
                    down_ = false;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    static qint64 repeatInterval() {
        const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
        return 1000 / std::max(1, rate);
    }
    static constexpr qint64 kLongestRepeatDelay = 1000;  // ms

    qint64 lastPress_ = 0;
    qint64 lastRelease_ = 0;
    bool down_ = false;
    bool lastHeld_ = false;
};

}  // namespace

// --- model -------------------------------------------------------------------

BillLinesModel::BillLinesModel(DataSet* lines, QObject* parent) : DataSetModel(lines, parent) {}

void BillLinesModel::setFieldReadOnly(const QString& field, bool readOnly) {
    if (readOnly)
        readOnly_.insert(field.toLower());
    else
        readOnly_.remove(field.toLower());
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void BillLinesModel::clearReadOnlyFields() { readOnly_.clear(); }

bool BillLinesModel::isFieldReadOnly(const QString& field) const { return readOnly_.contains(field.toLower()); }

Qt::ItemFlags BillLinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = DataSetModel::flags(index);
    if (!index.isValid()) return f;
    const QList<Column> cols = columns();
    if (index.column() < cols.size() && isFieldReadOnly(cols[index.column()].field)) f &= ~Qt::ItemIsEditable;
    return f;
}

bool BillLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !textEntry_) return DataSetModel::setData(index, value, role);
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    const int field = fieldOfColumn(index.column());
    if (field < 0) return false;
    if (!setCurrentRow(index.row())) return false;
    const QString name = dataSet()->fieldDef(field).name;
    // A box shown while the text is handled can take the focus from the
    // cell editor, which hands its text in again: once is enough.
    if (entering_) return false;
    entering_ = true;
    const auto done = qScopeGuard([this] { entering_ = false; });
    refused_ = false;
    try {
        if (textEntry_(name, value.toString())) return true;
    } catch (const DataSetError& e) {
        messages().error(e.message());
        return false;
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    return DataSetModel::setData(index, value, role);
}

// --- delegate ----------------------------------------------------------------

BillLinesDelegate::BillLinesDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    // Held Enter is told from the key's events wherever they go.
    EnterKeyWatch::instance();
}

QWidget* BillLinesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    // Every cell is typed as text, numbers too: the text-entry handlers
    // take what was typed, and the dataset reads numbers from it.
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    QWidget* w = line;
    if (model_) {
        const QList<DataSetModel::Column> cols = model_->columns();
        if (index.column() < cols.size()) limitToColumn(line, columnTable_, cols[index.column()].field);
        if (index.column() < cols.size() && buttonFields_.contains(cols[index.column()].field.toLower())) {
            QAction* act = line->addAction(QIcon(), QLineEdit::TrailingPosition);
            act->setText(QStringLiteral("..."));
            act->setObjectName(QStringLiteral("EllipsisButton"));
            auto* self = const_cast<BillLinesDelegate*>(this);
            connect(act, &QAction::triggered, self, [self] {
                // The picker starts from the cell as stored; what was typed
                // into the box is left.
                self->dropEditing();
                if (self->button_) QTimer::singleShot(0, self, [self] {
                    if (self->button_) self->button_();
                });
            });
        }
    }
    editor_ = w;
    return w;
}

void BillLinesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void BillLinesDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void BillLinesDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor_ == editor) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void BillLinesDelegate::finishEditing() {
    if (!editor_) return;
    QWidget* e = editor_;
    emit commitData(e);
    emit closeEditor(e, QAbstractItemDelegate::NoHint);
}

bool BillLinesDelegate::commitEditing() {
    if (!editor_) return true;
    QPointer<QWidget> e = editor_;
    emit commitData(e);
    if (model_ && model_->lastEntryRefused()) {
        if (auto* line = qobject_cast<QLineEdit*>(e.data())) {
            line->setFocus();
            line->selectAll();
        }
        return false;
    }
    if (e) emit closeEditor(e, QAbstractItemDelegate::NoHint);
    return true;
}

void BillLinesDelegate::dropEditing() {
    if (!editor_) return;
    QWidget* e = editor_;
    emit closeEditor(e, QAbstractItemDelegate::RevertModelCache);
}

bool BillLinesDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && keys_) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        const bool gridKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3 || key == Qt::Key_F4 ||
                             key == Qt::Key_F5 || key == Qt::Key_Down ||
                             (key == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier));
        // The press ended the cell; its repeats do nothing more.
        if (isHeldEnter(k)) return true;
        if (gridKey) {
            // The typed text goes in first, as when the grid takes the key.
            QWidget* view = editor_ && editor_->parentWidget() ? editor_->parentWidget()->parentWidget() : nullptr;
            // A refused number keeps the cursor on its field: the key does
            // not move on.
            if (!commitEditing()) return true;
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            // A key the window leaves alone does what it does in the grid
            // (Down moves to the next line).
            if (!keys_(&copy) && view) QCoreApplication::sendEvent(view, &copy);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// --- grid ------------------------------------------------------------------

void applyLineColumns(QTableView* view, BillLinesModel* model, BillLinesDelegate* delegate,
                      const QList<BillGridColumn>& columns) {
    QList<DataSetModel::Column> modelColumns;
    QSet<QString> buttons;
    model->clearReadOnlyFields();
    for (const BillGridColumn& c : columns) {
        modelColumns.append({c.field, c.title, c.width});
        if (c.button) buttons.insert(c.field.toLower());
        if (c.readOnly) model->setFieldReadOnly(c.field);
    }
    delegate->setButtonFields(buttons);
    model->setColumns(modelColumns);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0) view->setColumnWidth(i, columns[i].width);
        model->setHeaderData(i, Qt::Horizontal, Qt::AlignCenter, Qt::TextAlignmentRole);
    }
}

bool isHeldEnter(const QKeyEvent* event) {
    if (!isEnterKey(event)) return false;
    if (event->type() != QEvent::KeyPress) return event->isAutoRepeat();
    return EnterKeyWatch::instance().held(event);
}

bool lineDeleteConfirmed() {
    return messages().show(QStringLiteral("是否确定删除此记录？"), QStringLiteral("提示！"), Messages::Icon::Question,
                           {Messages::Button::Ok, Messages::Button::Cancel},
                           Messages::Button::Ok) != Messages::Button::Cancel;
}

}  // namespace qv

#pragma once

#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>

#include "documents/bill_window_logic_layout.h"
#include "foundation/dataset_model.h"

class QKeyEvent;
class QTableView;

namespace qv {

// The model of a stock document's line grid: the line dataset's fields as
// the layout orders them. Typing into a cell whose field has a text-entry
// handler (goods code, goods name, quantity) hands the text to it instead of
// storing it as it is; fields may be made read only one by one.
class BillLinesModel : public DataSetModel {
    Q_OBJECT
public:
    // Returns true when the handler took the text.
    using TextEntry = std::function<bool(const QString& field, const QString& text)>;

    explicit BillLinesModel(DataSet* lines, QObject* parent = nullptr);

    void setTextEntry(TextEntry handler) { textEntry_ = std::move(handler); }
    void setFieldReadOnly(const QString& field, bool readOnly = true);
    void clearReadOnlyFields();
    bool isFieldReadOnly(const QString& field) const;

    // The handler refuses what was typed (it has said why): the line keeps
    // its values and the cell editor stays open on the field.
    void refuseEntry() { refused_ = true; }
    bool lastEntryRefused() const { return refused_; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    TextEntry textEntry_;
    bool refused_ = false;
    bool entering_ = false;
    QSet<QString> readOnly_;  // lower-case field names
};

// The cell editor of the line grid: a plain text box, with an ellipsis
// button in the picker columns. Keys the grid acts on (Enter, F3, F4, F5,
// the keypad plus, Down) reach the window's key handler while a cell is
// being typed into, as they do while the grid itself has the focus.
class BillLinesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using KeyHandler = std::function<bool(QKeyEvent* event)>;
    using ButtonHandler = std::function<void()>;

    explicit BillLinesDelegate(QObject* parent = nullptr);

    void setButtonFields(const QSet<QString>& lowerCaseFields) { buttonFields_ = lowerCaseFields; }
    // The line table: a cell's editor takes no more than its column holds.
    void setColumnTable(const QString& table) { columnTable_ = table; }
    void setModel(BillLinesModel* model) { model_ = model; }
    void setKeyHandler(KeyHandler handler) { keys_ = std::move(handler); }
    void setButtonHandler(ButtonHandler handler) { button_ = std::move(handler); }

    // The editor open now (none: null).
    QWidget* openEditor() const { return editor_; }
    // Hands the open editor's text to the model and closes it.
    void finishEditing();
    // Hands the open editor's text to the model; closes it unless the text
    // was refused. False when refused (the editor stays, its text selected).
    bool commitEditing();
    // Closes the open editor without storing its text.
    void dropEditing();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QString> buttonFields_;
    QString columnTable_;
    BillLinesModel* model_ = nullptr;
    KeyHandler keys_;
    ButtonHandler button_;
    mutable QPointer<QWidget> editor_;
};

// Lays a line grid out from layout columns: their fields, titles and
// widths, the picker button of the columns that have one, and the read-only
// columns (the model's other read-only fields are forgotten).
void applyLineColumns(QTableView* view, BillLinesModel* model, BillLinesDelegate* delegate,
                      const QList<BillGridColumn>& columns);
// "是否确定删除此记录？": true when the user lets the line go.
bool lineDeleteConfirmed();
// An Enter the keyboard repeats while the key is held down, whether or not
// the platform flags it as a repeat (told by the times of the key's events).
// The line grids act on the press alone: the repeats of one press would
// otherwise walk on past the new line it opened, open the goods picker there
// and take its first goods, leaving the cursor in that line's quantity.
bool isHeldEnter(const QKeyEvent* event);

}  // namespace qv

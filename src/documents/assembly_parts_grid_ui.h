#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "documents/bill_base_grid_ui.h"
#include "documents/bill_window_logic_layout.h"
#include "documents/line_entry.h"
#include "foundation/sql_dataset.h"

class QAction;
class QKeyEvent;
class QMenu;
class QTableView;

namespace qv {

class SumList;

// The second line grid of a document window (the assembly bill's parts):
// its own in-memory lines over a line table, typed into like the window's
// main grid through the same line entry (goods by code, barcode or name,
// the pickers, Enter, F3, F4, Down, "+"/F5), its own line menu and sums.
// The window gives the price of a goods just put on a line, the pickers,
// whether it is entering a document, and the warehouse the goods picker
// shows.
class BillPartsGrid : public QObject, public LineEntryHooks {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> entering;
        std::function<void(Row& line)> fillPrice;
        // A number typed into a figure column (Quantity, Price, QtyUnit);
        // false when refused.
        std::function<bool(Row& line, const QString& field, const QString& text)> figureTyped;
        std::function<GoodsPickResult(const GoodsPickRequest&)> pickGoods;
        std::function<CodePick(const QString& storageNo)> pickStorage;
        std::function<QString()> pickerStorage;
        // A line's text refused (the window shows why).
        std::function<void(const QString& text)> refused;
    };

    BillPartsGrid(Database& db, QWidget* viewParent, const QString& moduleCode, const QString& lineTable,
                  const QString& lineStatement, Hooks hooks);
    ~BillPartsGrid() override;

    QTableView* view() const { return view_; }
    SqlDataSet& lines() { return lines_; }
    LineEntry& entry() { return *entry_; }
    SumList* sums() const { return sums_; }
    QMenu* menu() const { return menu_; }
    QAction* addItem() const { return add_; }     // "新增明细(F4)"
    QAction* deleteItem() const { return del_; }  // "删除明细(F3)"
    const QString& lineTable() const { return table_; }

    // The stored lines of a bill (none for "新单"), the first current.
    void load(const QString& billNo);
    void close() { lines_.close(); }
    // The lines in grid order.
    QList<Row> rows() const;
    // Lays the columns out; the column of Quantity gets `quantityMenu`.
    void applyColumns(const QList<BillGridColumn>& columns);
    const QList<BillGridColumn>& columns() const { return columns_; }
    void setReadOnly(bool readOnly);

    // The current cell's field (empty: none) and moving to a field.
    QString currentField() const;
    void focusField(const QString& field);

    // Handlers.
    bool keyDown(QKeyEvent* event);
    void enterKey();
    void pick();  // double click or the cell's button
    void leave();
    void addFromMenu();
    void deleteFromMenu();
    void finishEditing() { delegate_->finishEditing(); }
    void dropEditing() { delegate_->dropEditing(); }

    // LineEntryHooks
    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;
    GoodsPickResult PickGoods(const GoodsPickRequest& request) override;
    CodePick PickStorage(const QString& storageNo) override;

signals:
    // The stock label's text for the current line.
    void stockLabel(const QString& text);
    // The Quantity column's menu asked for at a point of the view.
    void quantityMenuRequested(const QPoint& global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool textEntered(const QString& field, const QString& text);
    void syncView();
    void showStock();
    void showMenu(const QPoint& pos);
    bool entering() const { return hooks_.entering && hooks_.entering(); }
    template <typename F>
    bool guarded(F&& f);

    Database& db_;
    QString module_;
    QString table_;
    QString statement_;
    Hooks hooks_;
    SqlDataSet lines_;
    QTableView* view_;
    BillLinesModel* model_;
    BillLinesDelegate* delegate_;
    SumList* sums_;
    QMenu* menu_;
    QAction* add_;
    QAction* del_;
    std::unique_ptr<LineEntry> entry_;
    QList<BillGridColumn> columns_;
    bool syncing_ = false;
    bool pickDeclined_ = false;
};

}  // namespace qv

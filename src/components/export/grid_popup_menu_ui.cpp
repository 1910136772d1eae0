/*
 * Connects a grid's title row and its Ctrl+F key to the built-in commands. An event filter on the
 * view and its header turns a right click into popup(), which rebuilds the menu; a chosen item
 * comes back through the triggered signal to GridPopupMenuClick, where the tag stored in the
 * action decides what runs. The find item and Ctrl+F both end in ShowFindEdit, after the same test
 * of the column's type.
 */
#include "components/export/grid_popup_menu_ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include "components/export/column_settings_dialog.h"
#include "components/export/find_edit_widget.h"
#include "components/export/grid_chart_window.h"
#include "components/export/tran_out_dialog.h"
#include "components/export/view_grid_ui.h"

namespace qv {

GridPopupMenu::GridPopupMenu(ViewGrid* grid) : QObject(grid), grid_(grid), menu_(new QMenu) {
    menu_->setObjectName(QStringLiteral("GridPopupMenu"));
    connect(menu_, &QMenu::triggered, this, &GridPopupMenu::GridPopupMenuClick);
    if (QTableView* view = grid->view()) {
        view->installEventFilter(this);
        // Mouse events of a header arrive at its viewport, so the filter has to sit there and not
        // on the header.
        view->horizontalHeader()->viewport()->installEventFilter(this);
    }
}

// The menu was made without a parent, as a plain QObject cannot be the parent of a widget, so it
// is deleted here.
GridPopupMenu::~GridPopupMenu() { delete menu_; }

void GridPopupMenu::rebuild() {
    // clear() deletes the old actions, so a QAction pointer kept from an earlier menu must not be
    // used afterwards.
    menu_->clear();
    struct Item {
        const char* caption;
        int tag;
    } const items[] = {
        {"输入及显示控制", TagColumnSettings}, {"数据转入转出", TagTransfer}, {"数据定位", TagFind},
        {"全部选定", TagSelectAll},         {"清除所选", TagClearSelection}, {"-", TagSeparator1},
        {"保存设置", TagSaveSettings},      {"恢复设置", TagRestoreSettings}, {"-", TagSeparator2},
        {"数据输出", TagExport},            {"数据图表", TagChart},
    };
    for (const Item& it : items) {
        QAction* a = QString::fromUtf8(it.caption) == QLatin1String("-")
                         ? menu_->addSeparator()
                         : menu_->addAction(QString::fromUtf8(it.caption));
        // An action without data would read as tag 0 in the handler and open the column settings.
        a->setData(it.tag);
    }
}

void GridPopupMenu::popup(const QPoint& globalPos) {
    rebuild();
    menu_->popup(globalPos);
}

void GridPopupMenu::GridPopupMenuClick(QAction* item) {
    if (!item) return;
    switch (item->data().toInt()) {
    case TagColumnSettings:
        ShowGridDialog(grid_, 0);
        break;
    case TagTransfer:
        ShowGridDialog(grid_, 1);
        break;
    case TagFind: {
        // As Ctrl+F in the grid: not over a date or time column.
        const int pos = grid_->currentPosition();
        if (pos < 0) break;
        const FieldType t = grid_->column(pos).type;
        if (t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime) break;
        ShowFindEdit();
        break;
    }
    case TagSelectAll:
        selectAll();
        break;
    case TagClearSelection:
        if (grid_->view() && grid_->view()->selectionModel()) grid_->view()->selectionModel()->clearSelection();
        break;
    case TagSaveSettings:
        // The saving is left to whatever is connected to this signal of the grid.
        emit grid_->SaveTitleClick(grid_);
        break;
    case TagExport: {
        const ExportSource src = grid_->source();
        ShowTranOut(src, grid_->view());
        break;
    }
    case TagChart:
        ShowGridChart(grid_);
        break;
    default:  // "恢复设置" and the separators
        break;
    }
}

void GridPopupMenu::selectAll() {
    QTableView* view = grid_->view();
    QAbstractItemModel* model = grid_->model();
    // Without rows the lower corner of the range below would be an invalid index.
    if (!view || !model || !view->selectionModel() || model->rowCount() == 0) return;
    const QPersistentModelIndex current = view->currentIndex();
    // The range is given by its two corners: 3 rows and 5 columns run from (0, 0) to (2, 4).
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
    view->selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate sets the current index without changing the selection just made.
    if (current.isValid()) view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

// The box is made on first use and then kept; as a child of the view it is deleted with it, and
// the QPointer turns null.
bool GridPopupMenu::ShowFindEdit() {
    QTableView* view = grid_->view();
    if (!view || !grid_->model() || grid_->model()->rowCount() == 0) {
        QApplication::beep();
        return false;
    }
    // A child of the grid itself, laid over its titles: beside it, a splitter
    // or a layout would take the box for a pane of its own and squeeze the
    // grid while the box is shown.
    if (!find_) find_ = new TFindEdit(grid_, view);
    find_->open();
    return true;
}

bool GridPopupMenu::eventFilter(QObject* watched, QEvent* event) {
    QTableView* view = grid_->view();
    if (view && watched == view->horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            // Press and release are both swallowed, so the header does not act on the right
            // button, and the menu opens only for a click that began in the title row.
            titleRightPressed_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && titleRightPressed_ &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            titleRightPressed_ = false;
            popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
    } else if (view && watched == view && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_F && (ke->modifiers() & Qt::ControlModifier)) {
            const int pos = grid_->currentPosition();
            if (pos >= 0) {
                const FieldType t = grid_->column(pos).type;
                if (t != FieldType::Date && t != FieldType::Time && t != FieldType::DateTime) ShowFindEdit();
            }
            // The key is consumed even when the column cannot be searched, so the view does not
            // handle Ctrl+F itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv

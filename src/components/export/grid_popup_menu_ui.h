#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace qv {

class TFindEdit;
class ViewGrid;

// The built-in popup menu of a grid's title row, and the find box that the
// menu and Ctrl+F open. A right click in the title row rebuilds the menu and
// shows it where the mouse was released.
class GridPopupMenu : public QObject {
    Q_OBJECT
public:
    // Item tags, as the menu handler reads them.
    enum Tag {
        TagColumnSettings = 0,  // "输入及显示控制"
        TagTransfer = 1,        // "数据转入转出"
        TagFind = 2,            // "数据定位"
        TagSelectAll = 3,       // "全部选定"
        TagClearSelection = 4,  // "清除所选"
        TagSaveSettings = 5,    // "保存设置"
        TagRestoreSettings = 6, // "恢复设置"
        TagSeparator2 = 7,
        TagExport = 8,          // "数据输出"
        TagChart = 9,           // "数据图表"
        TagSeparator1 = 10,
    };

    explicit GridPopupMenu(ViewGrid* grid);
    ~GridPopupMenu() override;

    ViewGrid* grid() const { return grid_; }
    QMenu* menu() const { return menu_; }

    // Removes the items and recreates them in their order.
    void rebuild();
    // Rebuilds and shows the menu at a screen position.
    void popup(const QPoint& globalPos);
    // The menu handler: acts on the chosen item's tag.
    void GridPopupMenuClick(QAction* item);

    // Opens the find box over the current column; false (with a beep) when
    // the grid has no model or no records.
    bool ShowFindEdit();
    TFindEdit* findEdit() const { return find_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectAll();

    ViewGrid* grid_;
    QMenu* menu_;
    QPointer<TFindEdit> find_;
    bool titleRightPressed_ = false;
};

}  // namespace qv

#pragma once

// The cell editor of TWZDBGrid: the grid base's floating editor with a
// button at its right end (an ellipsis button, or the arrow of a drop-down
// pick list or lookup list), a check box for Boolean cells, and the input
// pad the window fills while a cell is typed.

#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QVariant>

#include "components/grid/inplace_edit_widget.h"

namespace qv {

class TDBCellHost;

// The drop-down list of a cell: entries with the value each one writes, and a
// search text that typed characters build up (within two seconds of each
// other, at most 32 characters) to jump to the first entry beginning with it.
// It never takes the focus: the editor hands it the keys while it is open.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kSearchInterval = 2000;  // ms
    static constexpr int kSearchMax = 32;

    explicit TPopupListbox(QWidget* parent);

    void SetEntries(const QStringList& texts, const QVariantList& values);
    QVariant ValueAt(int row) const;
    QString SearchText() const { return search_; }
    void ClearSearch() { search_.clear(); }
    // Keys of the editor while the list is open: moves and type-ahead.
    void HandleKey(QKeyEvent* e);

signals:
    // A mouse release over an entry (accept) or outside the list (no change).
    void released(bool accept);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Search(QChar ch);

    QVariantList values_;
    QString search_;
    QElapsedTimer sinceLastKey_;
};

class TWZDBGridInplaceEdit : public TWZInplaceEdit {
    Q_OBJECT
public:
    enum class TEditStyle { esSimple, esEllipsis, esPickList, esDataList };

    TWZDBGridInplaceEdit(TWZCustomGrid* grid, TDBCellHost* host);
    ~TWZDBGridInplaceEdit() override;

    TDBCellHost* Host() const { return host_; }
    TEditStyle EditStyle() const { return style_; }
    bool ListVisible() const;
    TPopupListbox* ActiveList() const { return activeList_.data(); }
    // Opens the list of a pick-list or lookup cell under the editor (above it
    // near the bottom of the screen) on the entry of the field's value.
    void DropDown();
    // Closes the list; with `accept` the highlighted entry goes to the field.
    void CloseUp(bool accept);
    int ButtonWidth() const;
    QRect ButtonRect() const;
    bool IsBooleanCell() const { return boolean_; }

    void UpdateContents() override;
    void BoundsChanged() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

protected:
    bool HasButton() const { return style_ != TEditStyle::esSimple; }
    bool IsListStyle() const { return style_ == TEditStyle::esPickList || style_ == TEditStyle::esDataList; }
    TPopupListbox* ListFor(TEditStyle style);

    TDBCellHost* host_;
    TEditStyle style_ = TEditStyle::esSimple;
    bool boolean_ = false;
    QPointer<TPopupListbox> pickList_;
    QPointer<TPopupListbox> dataList_;
    QPointer<TPopupListbox> activeList_;
    bool pressed_ = false;    // the ellipsis button is held down
    bool ctrlAlone_ = false;  // Ctrl went down and nothing else since
};

}  // namespace qv

#pragma once

#include <QFlags>
#include <QList>
#include <QListWidget>
#include <QPixmap>
#include <QStringList>

namespace qv {

enum TListBoxStyleFlag { lbsCheckBox = 0x1, lbsBitmap = 0x2 };
Q_DECLARE_FLAGS(TListBoxStyle, TListBoxStyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TListBoxStyle)

// Check list box of the controls library: each item has a check state
// (unchecked, checked, or grayed with AllowGrayed), an enabled flag and an
// image index. With lbsCheckBox a 15-pixel check column is drawn at the
// item's left (right for right-to-left text), with lbsBitmap the item's image
// from ImageList after it.
//
// Space, the keypad "+", Ctrl and a double click toggle the current item; a
// left click in the check column toggles the item under it; Enter moves to
// the next control. Only enabled items toggle; each toggle emits clickCheck.
class TWZListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kCheckWidth = 15;

    explicit TWZListBox(QWidget* parent = nullptr);

    bool Flat() const { return flat_; }
    void setFlat(bool flat);
    TListBoxStyle ListBoxStyle() const { return style_; }
    void setListBoxStyle(TListBoxStyle style);
    // Images of one size; an item's image index selects one.
    const QList<QPixmap>& ImageList() const { return images_; }
    void setImageList(const QList<QPixmap>& images);
    bool AllowGrayed() const { return allowGrayed_; }
    void setAllowGrayed(bool on) { allowGrayed_ = on; }

    // An item that was never given a state reads unchecked and enabled.
    bool Checked(int index) const;
    void setChecked(int index, bool checked);
    Qt::CheckState State(int index) const;
    void setState(int index, Qt::CheckState state);
    bool ItemEnabled(int index) const;
    void setItemEnabled(int index, bool enabled);

    // The image index kept for the item as text in a side list; reading or
    // writing beyond the list first pads it with "0" up to that item.
    int ItemImageIndex(int index);
    void setItemImageIndex(int index, int imageIndex);
    const QStringList& imageIndexes() const { return imageIndexes_; }

    // The check column of the item's row, in viewport coordinates.
    QRect checkColumn(int index) const;

    // Toggles an enabled item (unchecked -> grayed with AllowGrayed, else
    // checked; checked -> unchecked; grayed -> checked) and emits clickCheck.
    void toggleItem(int index);

signals:
    void clickCheck();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void padImageIndexes(int index);

    bool flat_ = true;
    TListBoxStyle style_;
    QList<QPixmap> images_;
    bool allowGrayed_ = false;
    QStringList imageIndexes_;
};

}  // namespace qv

#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace qv {

// A small pop-up list of at most eight numbered candidates that stands under
// an edit or a grid cell. The owner fills Items, calls Popup and listens to
// mouseDown: the pad reports its highlighted row (1-based, 0 for none; the
// owner maps it to Items) and hides itself. Moving the mouse over the pad
// highlights the row under it. The pad never takes the focus.
class TWzIMEPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kMaxRows = 8;
    static constexpr int kHeight = 190;
    static constexpr int kWidth = 200;

    // Hidden, 200 x 190, empty, row 1 highlighted. `owner` is also the parent
    // whose client coordinates Popup takes.
    explicit TWzIMEPad(QWidget* owner);

    QStringList& Items() { return items_; }
    const QStringList& Items() const { return items_; }
    void setItems(const QStringList& items) { items_ = items; }

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // The edit the pad stands under; the pad moves above it when it does not
    // fit below.
    QWidget* EditControl() const { return editControl_; }
    void setEditControl(QWidget* edit) { editControl_ = edit; }

    int ItemIndex() const { return itemIndex_; }
    void setItemIndex(int row);

    // Fits the width to the items; a hidden pad with items opens at (x, y) of
    // the owner's client area (above the edit near the bottom of the screen,
    // moved left near its right edge); a pad without items hides; a pad
    // already shown keeps its place.
    void Popup(int x, int y);

signals:
    // A click on the pad, with the row highlighted at that moment (0 = none).
    void mouseDown(int itemIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitWidth();
    int shownRows() const;

    QString caption_;
    QWidget* editControl_ = nullptr;
    QWidget* owner_ = nullptr;
    QStringList items_;
    int itemIndex_ = 1;
};

}  // namespace qv

#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "components/controls/caption_pass_ui.h"

namespace qv {

struct TPXOutButton {
    QString Text;
    int ImageIndex = 0;
    std::function<void(TPXOutButton&)> onClick;
    QRect ButtonRect;
    QRect IconRect;
};

struct TPXOutPanel {
    QString Text;
    QList<TPXOutButton> Buttons;
    std::function<void(TPXOutPanel&)> onClick;
    // Small icons beside the text instead of large icons above it.
    bool SmallImages = false;
    QRect TabRect;
};

// A side bar of stacked tabs (at most 128 laid out): the open panel shows a
// column of image buttons under its tab, scrolled by arrow buttons that
// repeat every 200 ms while held. A pressed button fires when the mouse is
// released, wherever it is released.
class TWZOutBar : public QWidget, public TCaptionPassClient {
    Q_OBJECT
public:
    static constexpr int kMaxPanels = 128;

    explicit TWZOutBar(QWidget* parent = nullptr);

    QList<TPXOutPanel>& Panels() { return panels_; }
    // Lays the bar out after panels were added, removed or changed.
    void PanelsChanged();
    int PanelIndex() const { return panelIndex_; }
    void setPanelIndex(int index);
    int TabHeight() const { return tabHeight_; }
    void setTabHeight(int h);
    // Image lists of large and small buttons; the owner keeps them.
    void setImages(const QList<QPixmap>* images);
    void setSmallImages(const QList<QPixmap>* images);

    // Layout results, for the owner and the tests.
    QRect PanelArea() const { return area_; }
    int FirstButton() const { return first_; }
    int LastButton() const { return last_; }
    bool UpArrowShown() const { return upShown_; }
    bool DownArrowShown() const { return downShown_; }
    QRect UpArrowRect() const { return upRect_; }
    QRect DownArrowRect() const { return downRect_; }
    int HotTab() const { return hotTab_; }
    int HotButton() const { return hotButton_; }
    int PressedButton() const { return pressedButton_; }
    // One step of an arrow held down (what each repeat tick does).
    void RepeatTick();

    int captionPassRank() const override { return TCaptionPassClient::OutBar; }
    void translateCaptions() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int laidOutPanels() const;
    void layoutBar();
    void layoutArea(bool resetFirst);
    const QList<QPixmap>* imagesOf(const TPXOutPanel& p) const;
    int tabAt(QPoint pos) const;
    int buttonAt(QPoint pos, bool byIcon) const;
    void drawTab(QPainter& p, int index);
    void drawButton(QPainter& p, const TPXOutPanel& panel, int index);
    void drawArrow(QPainter& p, const QRect& r, bool up, bool sunken);

    QList<TPXOutPanel> panels_;
    int panelIndex_ = -1;
    int tabHeight_ = 23;
    const QList<QPixmap>* images_ = nullptr;
    const QList<QPixmap>* smallImages_ = nullptr;
    QRect area_;
    int first_ = 0;
    int last_ = -1;
    QRect upRect_, downRect_;
    bool upShown_ = false, downShown_ = false;
    bool upPressed_ = false, downPressed_ = false;
    QTimer repeat_;
    int pressedTab_ = -1, pressedButton_ = -1;
    int hotTab_ = -1, hotButton_ = -1;
};

}  // namespace qv

#pragma once

#include <QPixmap>
#include <QWidget>

#include "components/controls/wz_common_ui.h"

namespace qv {

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// Panel of the controls library. Its background is its Picture tiled, or,
// while it has none, the picture of the nearest enclosing TWZPanel that has
// one, offset so that the pattern runs on across the nested panels; without
// any picture it is the button face colour. With Splitter on and the panel
// aligned to one side, the edge facing its neighbour is a sizing edge: the
// user drags it to resize the panel.
class TWZPanel : public QWidget {
    Q_OBJECT
public:
    explicit TWZPanel(QWidget* parent = nullptr);

    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    bool Splitter() const { return splitter_; }
    void setSplitter(bool on);
    // Kept for the owner; the panel does not read it.
    QString ParentName() const { return parentName_; }
    void setParentName(const QString& name) { parentName_ = name; }
    QString Caption() const { return caption_; }
    // Sets the caption, in traditional characters when CaptionLanguage has
    // just turned 2.
    void setCaption(const QString& caption);
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void setBevelOuter(TPanelBevel b);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void setBevelInner(TPanelBevel b);
    int BevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int w);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int w);
    // The side of its parent the panel keeps to; a splitter edge needs one.
    TAlign Align() const { return align_; }
    void setAlign(TAlign align);

    // The strip along the splitter edge that sizes the panel (empty when the
    // panel has no splitter edge).
    QRect splitterStrip() const;
    // The picture the background tiles and the offset its pattern starts at.
    QPixmap backgroundPicture(QPoint* offset = nullptr) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMargins();
    void realignParent();

    QPixmap picture_;
    bool splitter_ = false;
    QString parentName_;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlign align_ = alNone;
    bool dragging_ = false;
    QPoint dragStart_;
    QSize sizeAtStart_;
    CaptionLanguageWatch language_;
};

}  // namespace qv

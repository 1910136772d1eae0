#pragma once

#include <QColor>
#include <QLabel>

#include "components/controls/wz_common_ui.h"

namespace qv {

enum TTextStyle { tsNone, tsRaised, tsRecessed, tsShadow, tsFrame };

// Label of the controls library: raised, recessed or shadowed text and frame
// lines on chosen sides. With LinkControl it behaves like a link: raised,
// bold and underlined under the mouse, recessed once clicked.
class TWZLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWZLabel(const QString& caption = QString(), QWidget* parent = nullptr);

    TTextStyle TextStyle() const { return textStyle_; }
    void setTextStyle(TTextStyle style);
    QColor ShadowColor() const;
    void setShadowColor(const QColor& color);
    int ShadowDepth() const { return shadowDepth_; }
    void setShadowDepth(int depth);
    bool LinkControl() const { return linkControl_; }
    void setLinkControl(bool on) { linkControl_ = on; }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void setFrameStyle(TFrameStyle style);
    // Unless transparent the label fills its area with its window colour.
    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);
    // Sets the text, in traditional characters when CaptionLanguage has just
    // turned 2.
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TTextStyle textStyle_ = tsNone;
    QColor shadowColor_;
    int shadowDepth_ = 1;
    bool linkControl_ = false;
    TFrameStyle frameStyle_;
    bool transparent_ = true;
    CaptionLanguageWatch language_;
};

}  // namespace qv

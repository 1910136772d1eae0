#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "components/controls/wz_common_ui.h"

#include <QMenu>

namespace qv {

enum TButtonStyle { sbsRightButton, sbsNormal, sbsButtonMenu };
enum TPXLayOut { GlyphTop, GlyphBottom, GlyphLeft, GlyphRight };

// Flat tool button of the controls library: a glyph and a caption laid out by
// Layout, a raised edge only under the mouse, and with sbsRightButton or
// sbsButtonMenu a 9-pixel drop-down part at the right that opens PopupMenu
// under the button. clicked fires only when the main part was pressed (never
// for a sbsButtonMenu button). It takes no focus by Tab.
class TWzButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDropDownWidth = 9;

    explicit TWzButton(QWidget* parent = nullptr);

    QPixmap Glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    TButtonStyle ButtonStyle() const { return style_; }
    void setButtonStyle(TButtonStyle style);
    TPXLayOut Layout() const { return layout_; }
    void setLayout(TPXLayOut layout);
    QString Caption() const { return caption_; }
    // Sets the caption, in traditional characters when CaptionLanguage has
    // just turned 2.
    void setCaption(const QString& caption);
    QMenu* PopupMenu() const { return popup_; }
    void setPopupMenu(QMenu* menu) { popup_ = menu; }

    // Geometry: the main part and the drop-down part (empty for sbsNormal),
    // and the glyph's centred place in the main part.
    int dropDownWidth() const { return style_ == sbsNormal ? 0 : kDropDownWidth; }
    QRect mainRect() const;
    QRect dropDownRect() const;
    QPoint glyphCentre() const;
    // Where the glyph and caption are painted for the current Layout.
    QRect glyphRect() const;
    QRect captionRect() const;

    bool isHot() const { return hot_; }
    bool isPressed() const { return pressed_; }

    QSize sizeHint() const override;

public slots:
    // Clicks the main part from code, as a click of the mouse does.
    void click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawEdge(QPainter& p, const QRect& r, bool sunken) const;
    void drawArrow(QPainter& p) const;
    void drawGlyph(QPainter& p, const QPoint& at) const;
    void drawCaption(QPainter& p, const QRect& r, int flags) const;

    QPixmap glyph_;
    TButtonStyle style_ = sbsNormal;
    TPXLayOut layout_ = GlyphTop;
    QString caption_;
    QPointer<QMenu> popup_;
    bool hot_ = false;
    bool pressed_ = false;
    bool mainPressed_ = false;
    CaptionLanguageWatch language_;
};

// Moves the spelling-code kind one step on and shows its caption on the
// main window's TWzButton named "BtnIme", when there is one.
void ToggleImeMode();

}  // namespace qv

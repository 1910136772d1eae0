#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include "components/controls/wz_common_ui.h"

namespace qv {

// Pop-up menu of the controls library: no automatic accelerators, opening
// from the top down.
class TWZPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TWZPopupMenu(QWidget* parent = nullptr);
};

// Flat check box. Enter and the down arrow move to the next control, the up
// arrow to the previous one; the keypad "+" and Ctrl toggle it while enabled.
class TWZCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TWZCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void setChecked(bool on) { QCheckBox::setChecked(on); }
    // Sets the caption, in traditional characters when CaptionLanguage has
    // just turned 2.
    void setCaption(const QString& caption);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CaptionLanguageWatch language_;
};

// Bitmap button of the controls library; it follows CaptionLanguage once it
// is first shown.
class TWZBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TWZBitBtn(const QString& caption = QString(), QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CaptionLanguageWatch language_;
    bool loaded_ = false;
};

// Group box whose Enter and right arrow move to the next control and left
// arrow to the previous one while it has the focus.
class TWZGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TWZGroupBox(const QString& title = QString(), QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// True for the numeric keypad's "+" key.
bool isKeypadPlus(const QKeyEvent* event);

}  // namespace qv

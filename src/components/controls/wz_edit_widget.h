#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <functional>

#include "components/controls/wz_common_ui.h"

namespace qv {

class TWzIMEPad;
class TWZNumPad;
class TWZDatePad;
class DataSet;

// A flat single-line edit: frame lines of LineColor on the sides of
// FrameStyle when it has no border of its own, ValidChars limiting what can
// be typed (Enter and Esc never are), the tool-tip colour while focused with
// the text selected, Enter and the down arrow moving to the next control,
// the up arrow to the previous one, and an optional pick-list pad under it
// while typing.
class TWZCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TWZCustomEdit(QWidget* parent = nullptr);
    ~TWZCustomEdit() override;

    TFrameStyle FrameStyle() const { return frameStyle_; }
    void setFrameStyle(TFrameStyle s);
    QColor LineColor() const { return lineColor_; }
    void setLineColor(const QColor& c);
    // True: the edit's own single border; false: the flat frame lines.
    bool BorderSingle() const { return borderSingle_; }
    void setBorderSingle(bool on);
    QString ValidChars() const { return validChars_; }
    void setValidChars(const QString& chars) { validChars_ = chars; }
    bool ImePadVisible() const { return imePadVisible_; }
    void setImePadVisible(bool on) { imePadVisible_ = on; }
    QString ImeText() const { return imeText_; }
    void setImeText(const QString& t) { imeText_ = t; }
    QString InPutType, InPutField;

    // The background colour; a colour other than the focus colour set at any
    // time is the one the edit returns to when it loses the focus.
    QColor Color() const;
    void setColor(const QColor& c);

    virtual bool IsValidChar(QChar key) const;
    virtual bool CanModify() const { return !isReadOnly(); }
    // The rectangle the text is laid out in.
    virtual QRect GetEditRect() const;
    void SetEditRect();

    // The typed text changed: the owner may fill the pad's items.
    std::function<void(const QString& text, TWzIMEPad* pad)> OnImeTextChange;
    // Enter with the pad in use: a non-empty code replaces the text.
    std::function<void(const QString& imeCode, QString& code)> OnImeCode;

    static TWzIMEPad* sharedImePad();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void PaintFrame(QPainter& p);
    // Keys a descendant handles first; true when consumed.
    virtual bool linkKeyDown(QKeyEvent*) { return false; }

private:
    void applyColour(const QColor& c);

    TFrameStyle frameStyle_ = fsTop | fsBottom | fsLeft | fsRight;
    QColor lineColor_ = Qt::black;
    bool borderSingle_ = true;
    QString validChars_;
    bool imePadVisible_ = false;
    QString imeText_;
    QColor savedColor_;
};

// The edit's embedded button.
struct TWZEditButton {
    bool Visible = true;
    QPixmap Glyph;
    QString Hint = QStringLiteral(" [+键]: 弹出对话框选择 ");
    bool ShowHint = true;
    Qt::CursorShape Cursor = Qt::PointingHandCursor;
};

enum TEditDataType { edtText, edtNumber, edtDate, edtPickList, edtFind };

// TWZCustomEdit with a button at its right end, pressed by the mouse, a
// double click or the keypad "+"; it opens the shared calculator pad
// (edtNumber) or date pad (edtDate), unless OnButtonClick handles it.
class TWZCustomLinkEdit : public TWZCustomEdit {
    Q_OBJECT
public:
    static const QString kHotKeyHint;

    explicit TWZCustomLinkEdit(QWidget* parent = nullptr);

    const TWZEditButton& Button() const { return button_; }
    void setButtonVisible(bool on);
    void setButtonGlyph(const QPixmap& glyph);
    bool buttonPressed() const { return pressed_; }
    bool popupOpen() const { return popupOpen_; }
    // Empty while the button is hidden or has no glyph.
    QRect ButtonRect() const;
    QRect GetEditRect() const override;

    virtual void ButtonClick() = 0;
    virtual void PopupAccept() = 0;
    virtual void PopupCancel() = 0;
    virtual void ShowPopup(bool show) = 0;

    std::function<void(const QString& hint)> OnHotKeyHint;

protected:
    bool linkKeyDown(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void PaintFrame(QPainter& p) override;

    TWZEditButton button_;
    bool pressed_ = false;
    bool popupOpen_ = false;
};

// The in-house edit: DataType chooses what the button does.
class TWZEdit : public TWZCustomLinkEdit {
    Q_OBJECT
public:
    explicit TWZEdit(QWidget* parent = nullptr);

    TEditDataType DataType() const { return dataType_; }
    // edtText hides the button; edtNumber, edtDate and edtFind show it with
    // their glyph; edtPickList leaves it.
    void setDataType(TEditDataType t);

    void ButtonClick() override;
    void PopupAccept() override;
    void PopupCancel() override;
    void ShowPopup(bool show) override;

    // When set, the button runs it and nothing else.
    std::function<void()> OnButtonClick;
    QString OldText;

    static TWZNumPad* sharedNumPad();
    static TWZDatePad* sharedDatePad();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TEditDataType dataType_ = edtText;
};

// The button glyphs by data type, drawn by the program.
QPixmap editButtonGlyph(TEditDataType t);

}  // namespace qv

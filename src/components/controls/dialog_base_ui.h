#pragma once

#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class QVBoxLayout;

namespace qv {

class TWZPanel;
class TWzButton;

// Base of the controls library's dialogs. The window sees every key before
// its controls (FormKeyDown); Esc closes it, also while an edit has the
// focus. Each show runs InitForm, then the caption pass
// (TranslateFormCaptions), then AfterShow, so what AfterShow restores is
// never overwritten by the pass.
class TFrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* parent = nullptr);

protected:
    virtual void InitForm() {}
    virtual void AfterShow() {}
    // Returns true when the key was handled and must not reach the control.
    virtual bool FormKeyDown(QKeyEvent* event);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filtering_ = false;
};

// TFrmBase with a tool panel on top (PnlTop: PnlLeft, Pnlcenter and PnlRight
// with the flat close button BtnClose "退出", its picture above the caption)
// above the dialog's body. A dialog of this family frees itself once it is
// closed (by its button, Esc or a result), deferred so that the caller of a
// modal show still reads its results right after the show returns: make it
// with new, never on the stack.
class TFrmDlgBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDlgBase(QWidget* parent = nullptr);

    void done(int result) override;

    TWZPanel* PnlTop() const { return pnlTop_; }
    TWZPanel* Pnlcenter() const { return pnlCenter_; }
    TWzButton* BtnClose() const { return btnClose_; }
    // The area below the tool panel, for the dialog's own controls.
    QWidget* body() const { return body_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TWZPanel* pnlTop_ = nullptr;
    TWZPanel* pnlCenter_ = nullptr;
    TWzButton* btnClose_ = nullptr;
    QWidget* body_ = nullptr;
};

}  // namespace qv

#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace qv {

// The root of the program's windows. A window does its set-up in InitForm,
// which runs when the window is first shown (the most derived override;
// every override calls the inherited one first). Escape closes the window
// and F1 opens the help file, also from editors bound with bindFormKeys().
// While the window has the focus its F1 wins over the main menu's F1.
//
// A subclass that handles the show event itself calls
// TFrmBaseD::showEvent first, so InitForm always runs before its own show
// logic. A window placed in an MDI frame closes the frame with closeForm().
class TFrmBaseD : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBaseD(QWidget* parent = nullptr);

    bool isInitialised() const { return initialised_; }

    // Closes the window, or the MDI frame holding it.
    void closeForm();

    // The help file F1 opens (in the program folder).
    virtual QString helpFileName() const { return QStringLiteral("Quorvantsoft.chm"); }
    // Opens a help file of the program folder at its start page; tells the
    // user when the file is missing or cannot be opened.
    static void openHelpFile(const QString& fileName);

    // Routes the key presses of `editor` through FormKeyDown before the
    // editor sees them.
    void bindFormKeys(QWidget* editor);

    // Hides a button for good. On a tool bar the bar's action is hidden:
    // hiding the button alone does not last, as the bar shows its buttons
    // again when it lays them out. Elsewhere the button itself is hidden.
    static void hideToolButton(QWidget* button);

    // Makes `edit` a password box whose typed characters show as "*",
    // whatever mark the platform's style would use.
    static void maskAsPassword(QLineEdit* edit);

protected:
    // The initialisation hook; the root version does nothing.
    virtual void InitForm() {}

    // The window's key handler: Escape closes, F1 opens help. Returns true
    // when the key was handled. `source` is the bound editor or the window.
    virtual bool FormKeyDown(QWidget* source, QKeyEvent* event);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool initialised_ = false;
};

}  // namespace qv

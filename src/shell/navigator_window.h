#pragma once

#include <QHash>

#include "shell/root_window.h"

class QStackedWidget;
class QToolButton;

namespace qv {

class TWZNavImage;
class tWZGifButton;

// The navigator ("导航图"): picture buttons for the common commands, which
// fade to a highlighted picture under the mouse. A button starts nothing
// itself: it clicks the main window's menu item, so every command keeps its
// rights and month checks. Its close box and Escape
// leave it open; only the main window's toggle closes it.
class TFrmMainIDE1 : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmMainIDE1(QWidget* parent = nullptr);

    QStackedWidget* Notebook1;  // the group's flow with its document buttons
    QStackedWidget* Notebook2;  // the group's queries
    QToolButton* SbtFirstIn;
    TWZNavImage* ImgStock = nullptr;  // the stock page's picture

    // The command buttons by the id of the menu item they click.
    tWZGifButton* button(const QString& commandId, const QString& page = QString()) const;
    // Shows both page areas on a group's page ("xsgl", "jhgl", "kcgl", "xtwh").
    void showGroup(const QString& page);
    QString currentGroup() const;

    // Closing by the main window's toggle.
    void closeByToggle();

    QString helpFileName() const override { return QStringLiteral("Quorvantixqvx.chm"); }

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Look { Tile, Flow, Query };
    tWZGifButton* pictureButton(const QString& name, const QString& caption, Look look, QWidget* parent);
    tWZGifButton* commandButton(const QString& commandId, const QString& caption, const QString& page, Look look,
                                QWidget* parent);
    void clickMenuItem(const QString& commandId);
    void syncButtons();

    // Buttons by page + "/" + command id.
    QHash<QString, tWZGifButton*> buttons_;
    bool closing_ = false;
};

}  // namespace qv

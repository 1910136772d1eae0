/*
 * Runs a window's title and the captions of its descendants through TranslateText and swaps the
 * marker green of labels for the library's font colour. TranslateFormCaptions hands each
 * descendant to passOne, a fixed chain of class tests, with passLabel for the label case. Controls
 * that implement TCaptionPassClient convert themselves when the chain reaches their rank. The
 * language and the library context are read during the pass, so both must be set before it.
 */
#include "components/controls/caption_pass_ui.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "components/controls/caption_language.h"
#include "components/controls/library_context.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_panel_widget.h"

namespace qv {

namespace {

// The number is read as 0xAARRGGBB with its alpha kept, so 0xFF0000FF is opaque blue.
std::optional<QColor> colourOf(const std::optional<quint32>& value) {
    if (!value) return std::nullopt;
    return QColor::fromRgba(*value);
}

void passLabel(QLabel* label) {
    label->setText(TranslateText(label->text()));
    // The colour itself is the mark: once replaced it no longer equals clGreen, and a later pass
    // leaves it alone.
    if (label->palette().color(QPalette::WindowText) == clGreen) {
        if (const auto colour = libraryFontColor()) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, *colour);
            label->setPalette(p);
        }
    }
}

// The first class test the object meets decides; false when none does.
bool passOne(QObject* o) {
    auto* client = dynamic_cast<TCaptionPassClient*>(o);
    // A rank takes effect where its clientAt call stands in the chain, so a new Rank value needs a
    // call of its own; a client that meets an earlier test never reaches its translateCaptions.
    auto clientAt = [&](int rank) {
        if (!client || client->captionPassRank() != rank) return false;
        client->translateCaptions();
        return true;
    };
    if (auto* label = qobject_cast<QLabel*>(o)) {
        passLabel(label);
        return true;
    }
    if (clientAt(TCaptionPassClient::WizardTree)) return true;
    if (auto* action = qobject_cast<QAction*>(o)) {
        action->setText(TranslateText(action->text()));
        return true;
    }
    if (clientAt(TCaptionPassClient::LabelComboBox)) return true;
    if (auto* check = qobject_cast<QCheckBox*>(o)) {
        check->setText(TranslateText(check->text()));
        return true;
    }
    if (auto* panel = qobject_cast<TWZPanel*>(o)) {
        panel->setCaption(TranslateText(panel->Caption()));
        return true;
    }
    if (auto* button = qobject_cast<TWzButton*>(o)) {
        button->setCaption(TranslateText(button->Caption()));
        return true;
    }
    if (auto* push = qobject_cast<QPushButton*>(o)) {
        push->setText(TranslateText(push->text()));
        return true;
    }
    if (clientAt(TCaptionPassClient::LabelEdit)) return true;
    if (auto* pages = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < pages->count(); ++i) pages->setTabText(i, TranslateText(pages->tabText(i)));
        return true;
    }
    return clientAt(TCaptionPassClient::DBGrid) || clientAt(TCaptionPassClient::OutBar) ||
           clientAt(TCaptionPassClient::DBVGrid);
}

}  // namespace

std::optional<QColor> libraryFontColor() { return colourOf(libraryContext().SysControl.FontColor); }
std::optional<QColor> libraryLineColor() { return colourOf(libraryContext().SysControl.LineColor); }

void TranslateFormCaptions(QWidget* form) {
    if (!form) return;
    form->setWindowTitle(TranslateText(form->windowTitle()));
    // Depth first in creation order, as the window's controls were made.
    const QList<QObject*> all = form->findChildren<QObject*>();
    // The pointers were gathered beforehand, so translateCaptions must not delete other objects of
    // the form.
    for (QObject* o : all) passOne(o);
}

}  // namespace qv

/*
 * Hangs a caption label at the left of a control and keeps it in step with the control through an
 * event filter. The labelled edit and the labelled combo box each hold one, and their caption pass
 * fills it from the record structure's section for their field, or translates the stored caption
 * when there is no such section. Label colour is settled first in that pass, so that the mark of a
 * required field can replace it.
 */
#include "components/controls/wz_label_edit_widget.h"

#include <QEvent>
#include <QLabel>

#include "components/controls/caption_language.h"
#include "components/controls/record_structure.h"

namespace qv {

TControlLabel::TControlLabel(QWidget* control) : QObject(control), control_(control) {
    // The label is a sibling of the control, not its child, because it lies outside the control's
    // own area.
    label_ = new QLabel(control->parentWidget());
    label_->setBuddy(control);
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAutoFillBackground(false);
    label_->setFont(control->font());
    setColor(clGreen);
    label_->setVisible(control->parentWidget() && control->isVisibleTo(control->parentWidget()));
    control->installEventFilter(this);
}

TControlLabel::~TControlLabel() {
    // The label lives in the control's parent; it goes with the control.
    delete label_.data();
}

QString TControlLabel::caption() const { return label_ ? label_->text() : QString(); }

void TControlLabel::setCaption(const QString& caption) {
    if (!label_) return;
    label_->setText(caption);
    // The width has to be settled before place(), which counts back from the control by it.
    label_->adjustSize();
    place();
}

QColor TControlLabel::color() const {
    return label_ ? label_->palette().color(QPalette::WindowText) : clGreen;
}

void TControlLabel::setColor(const QColor& c) {
    if (!label_) return;
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, c);
    label_->setPalette(p);
}

void TControlLabel::place() {
    if (!label_) return;
    const QRect g = control_->geometry();
    // A control at left 100, top 40 and height 22 with a label 60 wide puts the label at left 40,
    // top 42, so its right side touches the control.
    label_->setGeometry(g.left() - label_->width(), g.top() + 2, label_->width(), g.height());
}

bool TControlLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ && label_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize: place(); break;
            case QEvent::ParentChange:
                label_->setParent(control_->parentWidget());
                place();
                // setParent() hides a widget, so the visibility has to be set again after it.
                label_->setVisible(control_->isVisibleTo(control_->parentWidget()));
                break;
            case QEvent::Show: label_->show(); break;
            case QEvent::Hide: label_->hide(); break;
            case QEvent::EnabledChange: label_->setEnabled(control_->isEnabled()); break;
            case QEvent::LayoutDirectionChange: label_->setLayoutDirection(control_->layoutDirection()); break;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The caption rule shared by both labelled controls: the section's caption
// when the structure has one for the field, with its visibility and the
// navy mark of a required field; the stored caption otherwise.
void applySectionCaption(QWidget* control, TControlLabel& label, DataSet* ds, const QString& field,
                         bool otherDataSetKeeps) {
    const QString stored = label.caption();
    auto* rct = qobject_cast<TWZRctStr*>(ds);
    if (!rct) {
        // A data set that is not a record structure leaves the caption alone for the edit, which
        // passes true, and has it translated for the combo box, which passes false. Without a data
        // set both translate.
        if (!(ds && otherDataSetKeeps)) label.setCaption(TranslateText(stored));
        return;
    }
    const int i = rct->MstSections().IndexOfField(field);
    if (i < 0) {
        label.setCaption(TranslateText(stored));
        return;
    }
    const TMstSection& s = rct->MstSections().at(i);
    label.setCaption(TranslateText(s.CFieldName));
    // Works one way: a visible section does not show a control that was hidden before.
    if (!s.Visible) control->hide();
    if (!s.CanNull) label.setColor(clNavy);
}

void applyLabelColour(TControlLabel& label) {
    // Green is the label's starting colour and stands for "not chosen yet". A colour set by a
    // caller, or the navy of an earlier pass, is therefore kept.
    if (label.color() == clGreen)
        if (const auto c = libraryFontColor()) label.setColor(*c);
}

}  // namespace

tWZDBLabelEdit::tWZDBLabelEdit(QWidget* parent) : TWZDBEDIT(parent), label_(this) {}

void tWZDBLabelEdit::translateCaptions() {
    applyLabelColour(label_);
    // An edit with a lookup is described by the lookup's code field, which goes before its own
    // data field.
    const QString field = LookupField.CodeField.isEmpty() ? DataField() : LookupField.CodeField;
    applySectionCaption(this, label_, DataSource(), field, true);
    if (const auto c = libraryLineColor()) setLineColor(*c);
}

TWZDBLabelComboBox::TWZDBLabelComboBox(QWidget* parent) : TWZDBComboBox(parent), label_(this) {}

void TWZDBLabelComboBox::translateCaptions() {
    if (const auto c = libraryLineColor()) setLineColor(*c);
    applyLabelColour(label_);
    applySectionCaption(this, label_, DataSource(), DataField(), false);
}

}  // namespace qv

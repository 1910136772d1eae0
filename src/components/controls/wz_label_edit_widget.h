#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include "components/controls/caption_pass_ui.h"
#include "components/controls/wz_combo_box_widget.h"
#include "components/controls/wz_db_edit_widget.h"

class QLabel;

namespace qv {

// The caption label a control carries at its left: made with the control
// (auto-sized, transparent, the control's font in green, the control as its
// buddy), placed at left = control left - label width, top = control top + 2
// with the control's height whenever the control moves or resizes, and given
// the control's parent, visibility, enabled state and direction.
class TControlLabel : public QObject {
    Q_OBJECT
public:
    explicit TControlLabel(QWidget* control);
    ~TControlLabel() override;

    QLabel* label() const { return label_; }
    QString caption() const;
    void setCaption(const QString& caption);
    QColor color() const;
    void setColor(const QColor& c);
    // The label follows the control's alignment: a control filling its parent
    // gives the label the left side.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control_;
    QPointer<QLabel> label_;
};

// The in-house data-aware edit with its caption label.
class tWZDBLabelEdit : public TWZDBEDIT, public TCaptionPassClient {
    Q_OBJECT
public:
    explicit tWZDBLabelEdit(QWidget* parent = nullptr);

    QLabel* EditLabel() const { return label_.label(); }
    QString LabelCaption() const { return label_.caption(); }
    void setLabelCaption(const QString& caption) { label_.setCaption(caption); }
    QColor LabelColor() const { return label_.color(); }
    void setLabelColor(const QColor& c) { label_.setColor(c); }

    // The caption pass: the label's caption from the record structure's
    // section of the lookup's code field (its visibility and the navy mark
    // of a required field with it), green labels in the library's label
    // colour, the frame lines in the library's line colour.
    int captionPassRank() const override { return TCaptionPassClient::LabelEdit; }
    void translateCaptions() override;

private:
    TControlLabel label_;
};

// TWZDBComboBox with its caption label.
class TWZDBLabelComboBox : public TWZDBComboBox, public TCaptionPassClient {
    Q_OBJECT
public:
    explicit TWZDBLabelComboBox(QWidget* parent = nullptr);

    QLabel* EditLabel() const { return label_.label(); }
    QString LabelCaption() const { return label_.caption(); }
    void setLabelCaption(const QString& caption) { label_.setCaption(caption); }
    QColor LabelColor() const { return label_.color(); }
    void setLabelColor(const QColor& c) { label_.setColor(c); }

    int captionPassRank() const override { return TCaptionPassClient::LabelComboBox; }
    void translateCaptions() override;

private:
    TControlLabel label_;
};

// The mark of a required field on a label.
inline const QColor clNavy = QColor(0x00, 0x00, 0x80);

}  // namespace qv

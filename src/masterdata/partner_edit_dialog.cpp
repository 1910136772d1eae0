/*
 * Adds a category field and a copy switch to the record dialog, working through pointers to
 * variables the editor owns. recordShown brings the stored text into the field, and beforeStore
 * takes the text and the switch back. A derived dialog must call makeSortEdit and makeCopyCheck
 * before these run, because the pointers are null until then.
 */
#include "masterdata/partner_edit_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "masterdata/picker_button_ui.h"
#include "shell/find_data_dialog.h"

namespace qv {

TFrmPartnerDataEdit::TFrmPartnerDataEdit(RecordEditor& editor, const QString& table, QWidget* parent)
    : TFrmRecordEdit(editor, table, parent), table_(table) {
    // A code is typed in letters and digits, not through the input method.
    EditCode->setAttribute(Qt::WA_InputMethodEnabled, false);
}

QWidget* TFrmPartnerDataEdit::makeSortEdit(QString& sortKey, QString& sortText, bool emptyChoiceClears) {
    sortKey_ = &sortKey;
    sortText_ = &sortText;
    emptyChoiceClears_ = emptyChoiceClears;
    EditSort = named(new QLineEdit(GroupBox1), "EditSort");
    SpeedButton2 = pickerButton(GroupBox1, QStringLiteral("SpeedButton2"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmPartnerDataEdit::SpeedButton2Click);
    return pickerBox(GroupBox1, EditSort, SpeedButton2);
}

void TFrmPartnerDataEdit::makeCopyCheck(bool& copyPrevious) {
    copyPrevious_ = &copyPrevious;
    ChkCopy = named(new QCheckBox(QStringLiteral("新增时复制上一记录信息"), Panel1), "ChkCopy");
    Panel1->layout()->addWidget(ChkCopy);
}

QLabel* TFrmPartnerDataEdit::place(QGridLayout* g, int row, int col, const QString& caption, QWidget* w, int span) {
    auto* label = new QLabel(caption, w->parentWidget());
    label->setBuddy(w);
    g->addWidget(label, row, col, Qt::AlignRight);
    g->addWidget(w, row, col + 1, 1, span);
    return label;
}

void TFrmPartnerDataEdit::recordShown() {
    EditSort->setText(*sortText_);
    TFrmRecordEdit::recordShown();
}

void TFrmPartnerDataEdit::beforeStore() {
    *sortText_ = EditSort->text();
    *copyPrevious_ = ChkCopy->isChecked();
}

// Writes the key to the editor at once, since beforeStore later carries over only the text.
void TFrmPartnerDataEdit::SpeedButton2Click() {
    const std::optional<PickedCategory> picked = pickCategory(table_, this);
    // No result changes nothing. A result without a chosen category goes through only where
    // emptyChoiceClears_ is set, and then replaces key and text.
    if (!picked || (!picked->chosen() && !emptyChoiceClears_)) return;
    *sortKey_ = picked->key;
    *sortText_ = picked->name;
    EditSort->setText(picked->name);
}

// Returning true marks the picker key as handled; other keys and other controls keep the base
// behaviour.
bool TFrmPartnerDataEdit::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (source != EditSort || !isPickerKey(event)) return TFrmRecordEdit::FormKeyDown(source, event);
    SpeedButton2Click();
    return true;
}

}  // namespace qv

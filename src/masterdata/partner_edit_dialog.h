#pragma once

#include <QString>

#include "masterdata/codelist_edit_dialog.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

// Base of the partner dialogs ("客户", "供应商"): the category edit
// (EditSort) with the partner's category tree on SpeedButton2 and on the
// picker key, its key and text kept in the dialog's editor, and the form
// helpers both forms are laid out with.
class TFrmPartnerDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    QLineEdit* EditSort = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* ChkCopy = nullptr;  // "新增时复制上一记录信息"

    // The category tree in choose mode: a chosen category replaces the one
    // shown. Closing it without a choice keeps the category, or empties it
    // where the dialog says so.
    void SpeedButton2Click();

protected:
    TFrmPartnerDataEdit(RecordEditor& editor, const QString& table, QWidget* parent);

    // Makes the category edit and its button on GroupBox1, over the
    // editor's key and text (which must outlive the dialog's use of them);
    // returns the box holding both.
    QWidget* makeSortEdit(QString& sortKey, QString& sortText, bool emptyChoiceClears);
    // Makes ChkCopy below the form, over the editor's switch.
    void makeCopyCheck(bool& copyPrevious);

    template <class W>
    static W* named(W* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    }
    // A caption and a control at a place of a grid; returns the caption.
    static QLabel* place(QGridLayout* g, int row, int col, const QString& caption, QWidget* w, int span = 1);

    void recordShown() override;
    // The category text and the copy switch into the editor.
    void beforeStore() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QString table_;
    QString* sortKey_ = nullptr;
    QString* sortText_ = nullptr;
    bool* copyPrevious_ = nullptr;
    bool emptyChoiceClears_ = false;
};

}  // namespace qv

/*
 * Builds the edit dialog of a small code list from its CodeListFacts. The facts supply table,
 * captions and the name of the second field, and that name decides which extra control is made;
 * loading, checking and saving stay with TFrmRecordEdit and the CodeListEditor core_.
 */
#include "masterdata/codelist_item_dialog.h"

#include <QGroupBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "foundation/data_modules.h"

namespace qv {

// The base gets core_ before it is constructed and may only keep the reference. core_ itself needs
// db(), which is usable because the base is complete by then.
TFrmCodeListDataEdit::TFrmCodeListDataEdit(CodeListKind kind, QWidget* parent)
    : TFrmRecordEdit(core_, codeListFacts(kind).table, parent), core_(db(), kind) {
    const CodeListFacts& s = codeListFacts(kind);
    // Drops the leading letter of the class name: "TFrmFareDataEdit" becomes "FrmFareDataEdit".
    setObjectName(s.dialogClass.mid(1));
    setWindowTitle(s.dialogCaption);
    // The form leaves no room for the record navigator.
    DBNavigator1->hide();
    addRow(s.codeCaption, EditCode);
    bindText(EditCode, QStringLiteral("Id"));
    if (s.secondField == QLatin1String("Type")) {
        CmbType = new QComboBox(GroupBox1);
        CmbType->setObjectName(QStringLiteral("CmbType"));
        CmbType->setEditable(true);
        CmbType->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
        // Filling an empty combo selects its first item; this undoes it, so no kind is preset.
        CmbType->setCurrentIndex(-1);
        LbType = addRow(s.secondCaption, CmbType);
        bindCombo(CmbType, QStringLiteral("Type"));
        // Hidden, the combo stays bound, so the field is still loaded and stored.
        if (!s.secondShown) {
            CmbType->hide();
            LbType->hide();
        }
    } else if (s.secondField == QLatin1String("ExRate")) {
        EditExRate = newNumberEdit(GroupBox1, 4);
        EditExRate->setObjectName(QStringLiteral("EditExRate"));
        addRow(s.secondCaption, EditExRate);
        // The last grid row is the one addRow has just used: code in row 0, rate in row 1,
        // rowCount 2, so the label lands in row 1 beside the edit.
        formGrid()->addWidget(new QLabel(QStringLiteral("(原币 % 本位币)"), GroupBox1), formGrid()->rowCount() - 1, 2);
        bindNumber(EditExRate, QStringLiteral("ExRate"), 4);
    }
}

// Gives null for a value that is none of the four kinds.
TFrmCodeListDataEdit* newCodeListDialog(CodeListKind kind, QWidget* parent) {
    switch (kind) {
    case CodeListKind::Fare: return new TFrmFareDataEdit(parent);
    case CodeListKind::BriefSet: return new TFrmBriefSetDataEdit(parent);
    case CodeListKind::OtherType: return new TFrmOtherTypeDataEdit(parent);
    case CodeListKind::MoneySort: return new TFrmMoneySortDataEdit(parent);
    }
    return nullptr;
}

}  // namespace qv

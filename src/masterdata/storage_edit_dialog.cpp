/*
 * Builds the form for one warehouse and ties each input to a field of the Storage record. The
 * constructor only creates, places and binds the inputs; the rules for codes and saving are in the
 * StorageEditor it hands to the base class.
 */
#include "masterdata/storage_edit_dialog.h"

#include <QGroupBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

#include "foundation/data_modules.h"

namespace qv {

// The base class is constructed before core_, so its constructor may keep the reference but must
// not use the editor yet.
TFrmStorageDataEdit::TFrmStorageDataEdit(QWidget* parent)
    : TFrmRecordEdit(core_, QStringLiteral("Storage"), parent), core_(db()) {
    setObjectName(QStringLiteral("FrmStorageDataEdit"));
    // A code is typed in letters and digits, not through the input method.
    EditCode->setAttribute(Qt::WA_InputMethodEnabled, false);
    setWindowTitle(QStringLiteral("仓库"));
    EditName = new QLineEdit(GroupBox1);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditRemarks = new QLineEdit(GroupBox1);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    DBCheckBox1 = new QCheckBox(QStringLiteral("停用"), GroupBox1);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    addRow(QStringLiteral("仓库编码:"), EditCode);
    // The checkbox carries its own caption, so it shares the first row with the code.
    formGrid()->addWidget(DBCheckBox1, 0, 2);
    addRow(QStringLiteral("仓库名称:"), EditName);
    addRow(QStringLiteral("备注:"), EditRemarks);
    bindText(EditCode, QStringLiteral("Id"));
    bindText(EditName, QStringLiteral("Name"));
    bindText(EditRemarks, QStringLiteral("Remarks"));
    bindCheck(DBCheckBox1, QStringLiteral("IsStop"));
}

}  // namespace qv

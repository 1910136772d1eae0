/*
 * Lets the user choose a warehouse. InitForm opens the full list, and each change of the search
 * text replaces it with the result of storageListQuery.
 */
#include "masterdata/picker_storage_dialog.h"

#include <QLineEdit>

namespace qv {

TFrmFindStorage::TFrmFindStorage(QWidget* parent) : TFrmFindCode(parent) {
    setObjectName(QStringLiteral("FrmFindStorage"));
    TableCode = QStringLiteral("FindStorage");
    setFormColumns({{QStringLiteral("Id"), QStringLiteral("仓库编码"), 0},
                    {QStringLiteral("Name"), QStringLiteral("仓库名称"), 0},
                    {QStringLiteral("Remarks"), QStringLiteral("备注"), 0}});
    setAddDialog(QStringLiteral("FrmStorageData"), QStringLiteral("TFrmStorageDataEdit"));
    setLayoutRightModule(QStringLiteral("FrmStorageData"));
}

void TFrmFindStorage::InitForm() {
    TFrmFindCode::InitForm();
    setWindowTitle(QStringLiteral("选择仓库编码"));
    openList(storageListQuery(QString()));
    Edit1->setText(FindCode);
}

// The search runs in the database on every edit; clearing the text brings back all warehouses not
// stopped.
void TFrmFindStorage::Edit1Change() { openList(storageListQuery(Edit1->text())); }

}  // namespace qv

/*
 * Declares the warehouse dialog, which owns both its inputs and the editor that applies the
 * warehouse rules.
 */
#pragma once

#include "masterdata/codelist_edit_dialog.h"
#include "masterdata/storage_record.h"

class QCheckBox;
class QLineEdit;

namespace qv {

// "仓库": adds or changes one warehouse.
class TFrmStorageDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    explicit TFrmStorageDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QLineEdit* EditRemarks;
    QCheckBox* DBCheckBox1;

    StorageEditor& core() { return core_; }

private:
    // The base class is given a reference to this member.
    StorageEditor core_;
};

}  // namespace qv

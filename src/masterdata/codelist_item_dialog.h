#pragma once

#include "masterdata/codelist_edit_dialog.h"
#include "masterdata/codelist_kinds.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

// The dialog of the small code lists: the text (the record's key) and, for
// payment types its income/expense kind, for currencies its rate. Items
// keep a kind too, hidden with its label.
class TFrmCodeListDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    TFrmCodeListDataEdit(CodeListKind kind, QWidget* parent = nullptr);

    const CodeListFacts& facts() const { return core_.facts(); }

    QComboBox* CmbType = nullptr;     // items and payment types
    QLabel* LbType = nullptr;
    QLineEdit* EditExRate = nullptr;  // currencies

private:
    CodeListEditor core_;
};

class TFrmFareDataEdit : public TFrmCodeListDataEdit {
    Q_OBJECT
public:
    explicit TFrmFareDataEdit(QWidget* parent = nullptr) : TFrmCodeListDataEdit(CodeListKind::Fare, parent) {}
};

class TFrmBriefSetDataEdit : public TFrmCodeListDataEdit {
    Q_OBJECT
public:
    explicit TFrmBriefSetDataEdit(QWidget* parent = nullptr) : TFrmCodeListDataEdit(CodeListKind::BriefSet, parent) {}
};

class TFrmOtherTypeDataEdit : public TFrmCodeListDataEdit {
    Q_OBJECT
public:
    explicit TFrmOtherTypeDataEdit(QWidget* parent = nullptr) : TFrmCodeListDataEdit(CodeListKind::OtherType, parent) {}
};

class TFrmMoneySortDataEdit : public TFrmCodeListDataEdit {
    Q_OBJECT
public:
    explicit TFrmMoneySortDataEdit(QWidget* parent = nullptr) : TFrmCodeListDataEdit(CodeListKind::MoneySort, parent) {}
};

// The dialog of a list by its kind.
TFrmCodeListDataEdit* newCodeListDialog(CodeListKind kind, QWidget* parent);

}  // namespace qv

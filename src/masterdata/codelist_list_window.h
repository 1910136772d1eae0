#pragma once

#include "masterdata/codelist_kinds.h"
#include "shell/mdi_base_data_window.h"

namespace qv {

// The list of one of the small code lists. Every record may be deleted:
// documents keep the text they were written with.
class TFrmCodeListData : public TMDIBaseData {
    Q_OBJECT
public:
    TFrmCodeListData(CodeListKind kind, QWidget* parent = nullptr);
    const CodeListFacts& facts() const { return facts_; }

protected:
    void InitForm() override;
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override { return true; }

private:
    const CodeListFacts& facts_;
};

// "费用设置": income and expense items.
class TFrmFareData : public TFrmCodeListData {
    Q_OBJECT
public:
    explicit TFrmFareData(QWidget* parent = nullptr) : TFrmCodeListData(CodeListKind::Fare, parent) {}
};

// "摘要设置": summary texts.
class TFrmBriefSetData : public TFrmCodeListData {
    Q_OBJECT
public:
    explicit TFrmBriefSetData(QWidget* parent = nullptr) : TFrmCodeListData(CodeListKind::BriefSet, parent) {}
};

// "其他收支设置": other income and expense kinds.
class TFrmOtherTypeData : public TFrmCodeListData {
    Q_OBJECT
public:
    explicit TFrmOtherTypeData(QWidget* parent = nullptr) : TFrmCodeListData(CodeListKind::OtherType, parent) {}
};

// "币种汇率": currencies and their rates.
class TFrmPayModeData : public TFrmCodeListData {
    Q_OBJECT
public:
    explicit TFrmPayModeData(QWidget* parent = nullptr) : TFrmCodeListData(CodeListKind::MoneySort, parent) {}
};

}  // namespace qv

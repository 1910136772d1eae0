#pragma once

#include "masterdata/picker_base_dialog.h"

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// The partner pickers: rows of the partner table Client marked as supplier
// (TFrmFindSupplier) or as client (TFrmFindClient), searched by code and
// name, contact, telephone or address; the search mode is remembered per
// picker; the partner category tree on the left narrows the list by category.
class TFrmFindPartner : public TFrmFindCode {
    Q_OBJECT
public:
    TFrmFindPartner(PartnerRole role, QWidget* parent = nullptr);

    QSplitter* Splitter1;
    QTreeWidget* Tvtemp;  // categories of ClientSort

    // The category key of the last tree click (empty: none, or the root).
    QString SortCondition;
    // The column the list is ordered by.
    QString SortField;

    PartnerRole role() const { return role_; }
    // The module row whose OrderNo keeps the search mode.
    QString modeModule() const;

    void TvtempClick(QTreeWidgetItem* node);

protected:
    void InitForm() override;
    void Edit1Change() override;
    void Cbx1Change(int index) override;

private:
    PartnerRole role_;
};

class TFrmFindSupplier : public TFrmFindPartner {
    Q_OBJECT
public:
    explicit TFrmFindSupplier(QWidget* parent = nullptr) : TFrmFindPartner(PartnerRole::Supplier, parent) {}
};

class TFrmFindClient : public TFrmFindPartner {
    Q_OBJECT
public:
    explicit TFrmFindClient(QWidget* parent = nullptr) : TFrmFindPartner(PartnerRole::Client, parent) {}
};

}  // namespace qv

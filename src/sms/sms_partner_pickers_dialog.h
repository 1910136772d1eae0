#pragma once

#include <QList>

#include "masterdata/picker_base_dialog.h"
#include "sms/sms_recipients.h"

class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class TWZDBGrid;

// The send window's multi-select partner pickers: partners listed beside
// their category tree, searched by code and name, contact, telephone or
// address, ticked in the list (the tick IsSelect is kept in Client), and
// closed with the current row (PickMode 1), several rows (2) or a whole
// category (3); cancelled, PickMode stays 0. The caller reads pickedRows().
class TFrmFindSmsPartner : public TFrmFindCode {
    Q_OBJECT
public:
    TFrmFindSmsPartner(PartnerRole role, QWidget* parent = nullptr);

    QSplitter* Splitter1;
    QTreeWidget* Tvtemp;
    TWZDBGrid* DBGridEh1;
    QPushButton* BtSortOk;   // "按类别选择加入"
    QPushButton* BtMutiOk;   // "多选加入"
    QPushButton* SpeedButton1;  // "选择类别(&S)", hidden
    QAction* N1;  // "按编码或名称"
    QAction* N3;  // "按类别查找"
    QAction* N4;  // "按l联系人查找"
    QAction* N5;  // "按电话查找"

    int PickMode = 0;
    QString SortKey;
    QString CategoryCond;      // the tree's (or the hidden button's) category key
    int CategoryFilterOn = 0;  // 1 while the hidden button's filter is on
    QString OrderField;

    PartnerRole role() const { return role_; }

    void BtMutiOkClick();
    void BtSortOkClick();
    void TvtempClick(QTreeWidgetItem* node);
    void SpeedButton1Click();
    // The F6 items: search column 0..3 and its sort.
    void chooseSearchItem(int column);

    // The recipients the caller adds by PickMode: 1 the current row (an
    // empty one on an empty list), 2 the ticked rows of the list (the
    // supplier picker: every row listed), 3 every partner of the category,
    // 0 none.
    QList<SmsRecipient> pickedRows() const;

protected:
    void InitForm() override;
    void Edit1Change() override;
    void Cbx1Change(int index) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    bool takeCurrentRow() override;

private:
    void openPartners(const QString& typed, const QString& categoryKey);
    void buildTickGrid();
    void storeSearchColumn();
    // Writes a pending tick into Client.
    void writeTicks();

    PartnerRole role_;
};

class TFrmFindClient1 : public TFrmFindSmsPartner {
    Q_OBJECT
public:
    explicit TFrmFindClient1(QWidget* parent = nullptr) : TFrmFindSmsPartner(PartnerRole::Client, parent) {}
};

class TFrmFindSupplier1 : public TFrmFindSmsPartner {
    Q_OBJECT
public:
    explicit TFrmFindSupplier1(QWidget* parent = nullptr) : TFrmFindSmsPartner(PartnerRole::Supplier, parent) {}
};

}  // namespace qv

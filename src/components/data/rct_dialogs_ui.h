#pragma once

#include <QPointer>
#include <QString>

#include "components/controls/dialog_base_ui.h"

namespace qv {

class DataSet;
class SqlDataSet;
class TWZADOQuery;
class TWZCustomDBGrid;
class TWZDBGrid;
class TWZDBVGrid;
class TWZRctStr;
class TWzButton;
class tWZDBLabelEdit;

// "请输入数量": the quantity and price edits of the grid's current row,
// shown when the grid's selected field is "ItemCode" (else it closes at
// once). "确定[F2]", F2 or Enter in the last edit posts the row; closing
// otherwise cancels its pending edit.
class TFrmAddItemRct : public TFrmDlgBase {
    Q_OBJECT
public:
    explicit TFrmAddItemRct(TWZCustomDBGrid* grid, QWidget* parent = nullptr);

    TWzButton* BtnSave() const { return btnSave_; }
    // The labelled edits in their order, "ItemCode" first.
    QList<tWZDBLabelEdit*> Edits() const { return edits_; }
    void Save();

    void done(int result) override;

protected:
    void AfterShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QPointer<TWZCustomDBGrid> grid_;
    QPointer<DataSet> dsAddItemRct_;
    QString selectedField_;
    QList<tWZDBLabelEdit*> edits_;
    TWzButton* btnSave_ = nullptr;
};

// "新件": a new item (or the given one) of tMaterial in three vertical
// grids laid out by the structure "EMaterial". Saving writes the item and
// its name row with the name's search letters; the caller's code field
// then takes the item's code.
class TFrmNewMaterial : public TFrmDlgBase {
    Q_OBJECT
public:
    // `codeTable`/`codeField`: the caller's field that takes the new code
    // (none when codeTable is null).
    TFrmNewMaterial(DataSet* codeTable, const QString& codeField, const QString& itemCode, const QString& itemName,
                    QWidget* parent = nullptr);

    TWZRctStr* TblMaterial() const { return tblMaterial_; }
    TWZDBVGrid* DBVBase() const { return dbvBase_; }
    TWZDBVGrid* Base2() const { return base2_; }
    TWZDBVGrid* dbvPlus() const { return dbvPlus_; }
    TWzButton* BtnAdd() const { return btnAdd_; }
    TWzButton* BtnSave() const { return btnSave_; }
    // True once the item was written.
    bool Saved() const { return saved_; }
    void Save();

protected:
    void AfterShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void layoutGrids();
    bool saveItem();

    QPointer<DataSet> codeTable_;
    QString codeField_;
    QString itemCode_;
    QString itemName_;
    TWZRctStr* tblMaterial_ = nullptr;
    TWZDBVGrid* dbvBase_ = nullptr;
    TWZDBVGrid* base2_ = nullptr;
    TWZDBVGrid* dbvPlus_ = nullptr;
    TWzButton* btnAdd_ = nullptr;
    TWzButton* btnSave_ = nullptr;
    bool saved_ = false;
};

// "请选择品种": the items found for a typed name; a double click or Enter
// writes the chosen item's code into the field.
class TFrmSelectItemName : public TFrmDlgBase {
    Q_OBJECT
public:
    TFrmSelectItemName(DataSet* table, const QString& field, QWidget* parent = nullptr);

    TWZADOQuery* QryItemName() const { return qryItemName_; }
    TWZDBGrid* dbgridItemName() const { return grid_; }
    void Choose();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QPointer<DataSet> table_;
    QString field_;
    TWZADOQuery* qryItemName_ = nullptr;
    TWZDBGrid* grid_ = nullptr;
};

// The quantity dialog for the grid's current row; its modal result.
int ShowAddItemRct(TWZCustomDBGrid* grid);
// The new-item dialog, modal.
void ShowNewMaterial(DataSet* codeTable, const QString& codeField, const QString& itemCode, const QString& itemName);
// The item picker for a typed name (and model, used when the data module's
// model filter is on): one match fills the field at once, none clears it
// and opens the new-item dialog, several are listed.
void SelectItemName(const QString& name, const QString& model, DataSet* table, const QString& field);

// Hands these dialogs to the record-structure engine and the lookup windows.
void InstallRctDialogs();

}  // namespace qv

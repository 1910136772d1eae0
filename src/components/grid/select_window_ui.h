#pragma once

#include <QPointer>

#include "components/controls/dialog_base_ui.h"

class QMenu;
class QStackedWidget;

namespace qv {

class SqlDataSet;
class TWZDBGrid;
class TWZDBVGrid;
class TWZEdit;
class TWZLabel;
class TWZPanel;
class TWZRctStr;
class TWzButton;

// The select window "请选择资料" of a data-entry structure: first the
// structure's search conditions (the "Condition" page), then the matching
// records with an incremental search over a chosen column (the "Find"
// page). OK writes the chosen record's value into the calling control's
// field, or, opened by code, returns the value of the return field.
class TFrmSelect : public TFrmBase {
    Q_OBJECT
public:
    // `control` is the calling edit or grid (nullptr when opened by code).
    TFrmSelect(QWidget* control, const QString& structureCode, const QString& returnField = QString(),
               QWidget* parent = nullptr);
    ~TFrmSelect() override;

    QString StructureCode() const { return code_; }
    QString ResultText() const { return result_; }
    int Step() const { return step_; }
    QString SearchField() const { return searchField_; }

    TWZRctStr* MMTCondition() const { return conditions_; }
    SqlDataSet* TblSelect() const { return tblSelect_; }
    TWZDBGrid* dbgCondition() const { return dbgCondition_; }
    TWZDBGrid* DBGrid() const { return dbGrid_; }
    TWZEdit* EdtFind() const { return edtFind_; }
    TWZLabel* LblTip() const { return lblTip_; }
    TWZPanel* PnlHot() const { return pnlHot_; }
    QMenu* Menu() const { return menu_; }
    TWzButton* button(const QString& name) const;

    // Goes to the find step: the search runs with the filled conditions.
    // False (message shown) when a condition cannot be used.
    bool GoFind();
    void GoConditions();
    // Makes the result column of that field the search field.
    void ChooseSearchField(const QString& fieldName);
    // The incremental search of EdtFind's text.
    void FindText();
    void BtnOkClick();
    void BtnAddRctClick();
    // The condition value's lookup button.
    void ConditionButtonClick();

    // The settings file holding the window's saved position
    // ("ConnectSQL.ini" in the program folder).
    static QString& SettingsFile();
    void RestorePosition();
    void SavePosition();

protected:
    void AfterShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void buildConditionPage();
    void buildFindPage();
    void loadConditions();
    void setupResultGrid();
    void rebuildMenu();
    void toggleSpellingField();
    void writeBack();

    QPointer<QWidget> control_;
    QString code_;
    QString returnField_;
    QString result_;
    QString searchField_;
    int step_ = 1;

    TWZRctStr* conditions_ = nullptr;
    SqlDataSet* tblSelect_ = nullptr;
    QStackedWidget* notebook_ = nullptr;
    QWidget* pageCondition_ = nullptr;
    QWidget* pageFind_ = nullptr;
    TWZDBGrid* dbgCondition_ = nullptr;
    TWZDBGrid* dbGrid_ = nullptr;
    TWZDBVGrid* dbvgrid_ = nullptr;
    TWZEdit* edtFind_ = nullptr;
    TWZLabel* lblTip_ = nullptr;
    TWZPanel* pnlHot_ = nullptr;
    QMenu* menu_ = nullptr;
    TWzButton *btnAdd_ = nullptr, *btnEdit_ = nullptr, *btnSave_ = nullptr, *btnClose_ = nullptr;
    TWzButton *btnNext_ = nullptr, *btnFind_ = nullptr, *btnOk_ = nullptr, *btnPre_ = nullptr,
              *btnAddRct_ = nullptr;
};

// The lookup of a data-aware edit or grid bound to a record-structure
// table, by the lookup kind of the field's section: none gives
// "请先设置数据浏览结构!!", "BPYWB" the pick-by-spelling window, "BGetDate"
// the date dialog, any other kind the select window of that structure.
void ShowSelect(QWidget* control);
// The select window of a structure; the chosen row's value of the return
// field, or empty when the window was cancelled.
QString ShowSelectByCode(const QString& returnField, const QString& structureCode);

// Fills the controls library's lookup entries with these windows.
void InstallLookupWindows();

}  // namespace qv

#pragma once

#include "components/controls/dialog_base_ui.h"

class QAction;
class QMenu;
class QPushButton;

namespace qv {

class TWZListBox;
class ViewGrid;

// Lets the user choose which columns of a grid show and which columns the
// cursor visits with Tab.
class TFrmDBGridDlg : public TFrmBase {
    Q_OBJECT
public:
    TFrmDBGridDlg(ViewGrid* grid, int page, QWidget* parent = nullptr);

    bool accepted() const { return accepted_; }
    // Column visibility and tab stops from the lists, by position.
    void apply();

    TWZListBox* LbxColumns = nullptr;
    TWZListBox* LbxTabStop = nullptr;
    QMenu* PMColumn = nullptr;
    QAction* N1 = nullptr;  // "全部选定"
    QAction* N3 = nullptr;  // "设为默认值"
    QAction* N2 = nullptr;  // "清除所选列表"
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

public slots:
    void N1Click();
    void N2Click();
    void N3Click();

protected:
    void InitForm() override;

private:
    void fill();
    void setAllColumns(bool checked);

    ViewGrid* grid_;
    int page_;  // kept for the caller; the dialog shows one page only
    bool accepted_ = false;
};

// Shows the dialog modally and applies it when confirmed.
void ShowGridDialog(ViewGrid* grid, int page);

}  // namespace qv

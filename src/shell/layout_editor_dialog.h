#pragma once

#include "foundation/dataset_model.h"
#include "shell/layout_editor.h"
#include "shell/root_window.h"

class QFrame;
class QPushButton;
class QTableView;

namespace qv {

// The layout editor ("界面设置") of one layout named by its table code: the
// user edits titles, ticks or clears "选定否", types widths and order
// numbers; "确定" writes every change at once, "取消", Escape or the close
// box write nothing.
class TFrmSetInterfaceT : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSetInterfaceT(const QString& tableCode, QWidget* parent = nullptr);

    QFrame* Panel1;
    QTableView* DBGridEh1;
    QPushButton* BitBtn1;  // 确定
    QPushButton* BitBtn2;  // 取消

    // True once "确定" wrote the rows.
    bool saved() const { return saved_; }
    LayoutEditorData& data() { return data_; }

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void InitForm() override;
    void done(int result) override;
    // The layout to edit; the module editor finds it from the module code.
    virtual QString layoutToEdit() { return code_; }

    QString code_;

private:
    LayoutEditorData data_;
    DataSetModel* model_ = nullptr;
    bool saved_ = false;
};

// The same editor for a window named by its module code: it edits the
// window's first layout whose IsMaster is not set.
class TFrmSetInterface : public TFrmSetInterfaceT {
    Q_OBJECT
public:
    explicit TFrmSetInterface(const QString& moduleCode, QWidget* parent = nullptr);

protected:
    QString layoutToEdit() override;
};

// Shows the editor modally for a window's module code (for a layout's table
// code); true when the user confirmed and the rows were written, so the
// caller rebuilds its grid.
bool ShowSetInterface(const QString& moduleCode);
bool ShowSetInterfaceT(const QString& tableCode);

}  // namespace qv

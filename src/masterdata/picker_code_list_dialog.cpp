/*
 * Serves several one-column pickers from one class. formOf maps the CodeList value to names,
 * captions and two behaviour flags; the constructor uses it for the parts that must stand before
 * the window is prepared, InitForm for the caption and the search text. Typing filters the loaded
 * rows by one rule shared by all lists.
 */
#include "masterdata/picker_code_list_dialog.h"

#include <QLineEdit>

namespace qv {

namespace {

struct CodeListForm {
    const char* objectName;
    const char* caption;
    const char* columnTitle;
    bool searchesFindCode;  // the caller's text is put into the search box
    bool sortsByCode;       // its one search-mode entry is "按编码查"
    const char* listModule;
    const char* dialogClass;
};

CodeListForm formOf(CodeList list) {
    switch (list) {
    case CodeList::Department:
        return {"FrmFindDepartment", "选择部门", "名称", false, false, "FrmDepartmentData", "TFrmDepartmentDataEdit"};
    case CodeList::Fare:
        return {"FrmFindFare", "选择收支设置", "名称", true, false, "FrmFareData", "TFrmFareDataEdit"};
    case CodeList::Brief:
        return {"FrmFindBrief", "选择摘要设置", "摘要名称", true, true, "FrmBriefSetData", "TFrmBriefSetDataEdit"};
    case CodeList::OtherType:
        return {"FrmFindOtherType", "选择收支设置", "名称", true, true, "FrmOtherTypeData", "TFrmOtherTypeDataEdit"};
    case CodeList::Account:
        return {"FrmFindAccount", "选择帐户", "帐户名称", false, false, "FrmAccountData", "TFrmAccountDataEdit"};
    }
    // Reached only for a value outside the cases above. The empty dialog class then keeps the add
    // button disabled.
    return {"", "", "", false, false, "", ""};
}

}  // namespace

TFrmFindCodeList::TFrmFindCodeList(CodeList list, QWidget* parent) : TFrmFindCode(parent), list_(list) {
    const CodeListForm f = formOf(list);
    setObjectName(QString::fromUtf8(f.objectName));
    setFormColumns({{QStringLiteral("Id"), QString::fromUtf8(f.columnTitle), 200}});
    if (f.sortsByCode) setSearchModes({QStringLiteral("按编码查")});
    setAddDialog(QString::fromUtf8(f.listModule), QString::fromUtf8(f.dialogClass));
    resize(320, 400);
}

void TFrmFindCodeList::InitForm() {
    TFrmFindCode::InitForm();
    const CodeListForm f = formOf(list_);
    setWindowTitle(QString::fromUtf8(f.caption));
    // typeFilter is virtual and is asked here, not in the constructor, where a derived override
    // would not run yet and the caller could not have set TypeFilter.
    openList(codeListQuery(list_, typeFilter()));
    // Follows openList because the text change runs filterList, which ignores a list that is not
    // open. Lists without the flag show all their rows at first.
    if (f.searchesFindCode) Edit1->setText(FindCode);
}

void TFrmFindCodeList::Edit1Change() { filterList(codeListSearchRule(), Edit1->text()); }

void TFrmFindCodeList::Cbx1Change(int index) {
    if (formOf(list_).sortsByCode && ADOQuery1->isActive()) ADOQuery1->setSort(QStringLiteral("Id"));
}

}  // namespace qv

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// The rules every document window shares, kept apart from the widgets so
// they can be read (and tested) as data.

// The window's editing state, stored as a small number so derived windows
// can keep comparing it with 0, 1 and 2.
namespace DocState {
constexpr int Browse = 0;
constexpr int Add = 1;
constexpr int Edit = 2;
}  // namespace DocState

// The state label: "    状态:增加" for 1, "    状态:修改" for 2 and
// "    状态:浏览" for any other value.
QString docStateLabel(int state);

// The operator label: "制单人:" followed by the user's name (empty when
// no name is shown).
QString docOperatorLabel(const QString& userName = QString());

// Buttons whose enabling follows the editing state.
enum class DocButton { BtAdd, BtEdit, BtSave, BtClose, BtDelete, BtPrint, BtCopy, BtFind, BtPrior, BtNext, BtFirst, BtLast };

// Every button of the table, in bar order.
const QList<DocButton>& docStateButtons();
// The button's object name ("BtAdd", ...).
QString docButtonName(DocButton button);

// The three button sets: what going back to browse, entering the edit
// state and entering the add state enable and disable.
enum class DocButtonSet { Browse, Edit, Add };
bool docButtonEnabled(DocButtonSet set, DocButton button);
// The object names enabled / disabled by a set, in bar order.
QStringList docButtonsEnabled(DocButtonSet set);
QStringList docButtonsDisabled(DocButtonSet set);

// What the user asks of a document window.
enum class DocAction {
    Add,         // "新增(&A)"
    Edit,        // "修改(&M)"
    Copy,        // "复制(&Z)"
    Save,        // "保存(&S)"
    Cancel,      // "取消(&C)"
    Delete,      // "删除(&D)"
    Print,       // "打印(&P)"
    PrintMenu,   // the print menu ("报表预览", "报表修改")
    Find,        // "查单(&F)"
    Prior,       // "前单"
    Next,        // "后单"
    First,       // "首单"
    Last,        // "末单"
    Interface,   // "表格列"
    LayoutSave,  // "表格保存"
    LayoutShow,  // "表格控制"
    Help,        // "帮助(&H)"
    Exit,        // "关闭(&E)"
};

// The right word an action needs on the window's module ("RAdd", ...);
// empty for actions without a rights check.
QString docActionRight(DocAction action);

// Closing asks whether to give up unsaved data only while the window adds
// or edits a document.
bool docCloseAsksUnsaved(int state);

}  // namespace qv

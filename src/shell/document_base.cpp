#include "shell/document_base.h"

namespace qv {

namespace {

struct ButtonRow {
    DocButton button;
    const char* name;
    bool browse;
    bool edit;
    bool add;
};

// Browse enables everything but saving; editing keeps printing, copying and
// deleting away from a document that is being changed; adding also refuses
// "修改" of a document that does not exist yet.
const ButtonRow kButtons[] = {
    //                           browse  edit   add
    {DocButton::BtAdd, "BtAdd", true, true, true},
    {DocButton::BtEdit, "BtEdit", true, true, false},
    {DocButton::BtSave, "BtSave", false, true, true},
    {DocButton::BtClose, "BtClose", true, true, true},
    {DocButton::BtDelete, "BtDelete", true, false, false},
    {DocButton::BtPrint, "BtPrint", true, false, false},
    {DocButton::BtCopy, "BtCopy", true, false, false},
    {DocButton::BtFind, "BtFind", true, true, true},
    {DocButton::BtPrior, "BtPrior", true, true, true},
    {DocButton::BtNext, "BtNext", true, true, true},
    {DocButton::BtFirst, "BtFirst", true, true, true},
    {DocButton::BtLast, "BtLast", true, true, true},
};

const ButtonRow& rowOf(DocButton b) {
    for (const ButtonRow& r : kButtons)
        if (r.button == b) return r;
    return kButtons[0];
}

bool enabledIn(const ButtonRow& r, DocButtonSet set) {
    switch (set) {
    case DocButtonSet::Browse:
        return r.browse;
    case DocButtonSet::Edit:
        return r.edit;
    case DocButtonSet::Add:
        return r.add;
    }
    return false;
}

}  // namespace

QString docStateLabel(int state) {
    switch (state) {
    case DocState::Add:
        return QStringLiteral("    状态:增加");
    case DocState::Edit:
        return QStringLiteral("    状态:修改");
    default:
        return QStringLiteral("    状态:浏览");
    }
}

QString docOperatorLabel(const QString& userName) { return QStringLiteral("制单人:") + userName; }

const QList<DocButton>& docStateButtons() {
    static const QList<DocButton> all = [] {
        QList<DocButton> l;
        for (const ButtonRow& r : kButtons) l << r.button;
        return l;
    }();
    return all;
}

QString docButtonName(DocButton button) { return QString::fromLatin1(rowOf(button).name); }

bool docButtonEnabled(DocButtonSet set, DocButton button) { return enabledIn(rowOf(button), set); }

QStringList docButtonsEnabled(DocButtonSet set) {
    QStringList out;
    for (const ButtonRow& r : kButtons)
        if (enabledIn(r, set)) out << QString::fromLatin1(r.name);
    return out;
}

QStringList docButtonsDisabled(DocButtonSet set) {
    QStringList out;
    for (const ButtonRow& r : kButtons)
        if (!enabledIn(r, set)) out << QString::fromLatin1(r.name);
    return out;
}

QString docActionRight(DocAction action) {
    switch (action) {
    case DocAction::Add:
    case DocAction::Copy:
        return QStringLiteral("RAdd");
    case DocAction::Edit:
        return QStringLiteral("REdit");
    case DocAction::Delete:
        return QStringLiteral("RDelete");
    case DocAction::Print:
    case DocAction::PrintMenu:
        return QStringLiteral("RPrint");
    case DocAction::Find:
    case DocAction::Prior:
    case DocAction::Next:
    case DocAction::First:
    case DocAction::Last:
        return QStringLiteral("RBrow");
    case DocAction::Interface:
    case DocAction::LayoutSave:
    case DocAction::LayoutShow:
        return QStringLiteral("RFace");
    case DocAction::Save:
    case DocAction::Cancel:
    case DocAction::Help:
    case DocAction::Exit:
        return QString();
    }
    return QString();
}

bool docCloseAsksUnsaved(int state) { return state != DocState::Browse; }

}  // namespace qv

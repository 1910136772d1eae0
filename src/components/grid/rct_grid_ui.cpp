#include "components/grid/rct_grid_ui.h"

#include "components/data/db_module.h"
#include "components/data/rct_str.h"
#include "components/grid/dbgrid_widget.h"
#include "foundation/messages.h"

namespace qv {

namespace {

constexpr TColor kNavy = colors::RGB(0, 0, 128);

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool hiddenByRight(const QString& rightField) {
    const QString key = rightField.trimmed();
    if (key.isEmpty()) return false;
    for (const QString& hidden : dmDatabase().HiddenRightKeys)
        if (hidden.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

void SetupGrid(const TWZRctStr& structure, TWZCustomDBGrid& grid, const TWZRctStr* other) {
    const TMstSections& sections = other ? other->MstSections() : structure.MstSections();
    DataSet* ds = grid.dataSet();
    TWZDBGridColumns& columns = grid.Columns();
    columns.BeginUpdate();
    columns.Clear();
    for (const TMstSection& s : sections) {
        if (hiddenByRight(s.RightField)) continue;
        const QString name = s.GetFieldName();
        const int f = ds ? ds->fieldIndex(name) : -1;
        if (f < 0) {
            ShowInfoMsg(name + QStringLiteral("不存在!!"));
            continue;
        }
        const FieldDef& def = ds->fieldDef(f);
        if (s.Visible) {
            TWZColumn* c = columns.Add();
            c->SetFieldName(def.name);
            c->Title()->SetCaption(s.CFieldName);
            c->SetReadOnly(s.IsReadOnly);
            if (sameText(name, "ItemName")) c->SetIMEControl(true);
            if (!s.CanNull) {
                TFontDesc font = c->Title()->Font();
                font.color = kNavy;
                c->Title()->SetFont(font);
            }
            if (s.displaySize > 0) c->SetWidth(s.displaySize);
            const bool dateOrMemo = def.type == QMetaType::QDate || def.type == QMetaType::QDateTime;
            bool memo = false;
            if (auto* mem = qobject_cast<TWzMemTable*>(ds)) memo = isTextBlobType(mem->fieldType(f));
            if ((!s.IsReadOnly && !ds->isReadOnly() && !s.ActionType.isEmpty()) || dateOrMemo || memo)
                c->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
            if (sameText(name, "ItemName")) c->SetReadOnly(false);
            if (sameText(def.name, "ItemIndex")) {
                c->SetAlignment(TAlignment::taCenter);
                TFontDesc font = c->Font();
                font.size = 12;
                font.bold = true;
                c->SetFont(font);
                c->SetReadOnly(true);
            }
        }
        if (!s.CanNull) ds->fieldDef(f).required = true;
    }
    columns.EndUpdate();
    // One pixel less and back: the grid lays its columns out again.
    if (columns.Count() > 0) {
        TWZColumn* last = columns[columns.Count() - 1];
        const int w = last->Width();
        if (w > 0) {
            last->SetWidth(w - 1);
            last->SetWidth(w);
        }
    }
}

void GridColumnsToRctStr(TWZCustomDBGrid& grid, TWZRctStr& structure, const QString& code, bool ask) {
    TMstSections& sections = structure.MstSections();
    const TWZDBGridColumns& columns = grid.Columns();
    int matched = 0;
    for (int i = 0; i < columns.Count(); ++i) {
        TWZColumn* column = columns[i];
        const int j = sections.IndexOfField(column->FieldName());
        if (j < 0) continue;
        sections.Exchange(i, j);
        TMstSection& s = sections.Items(i < sections.size() ? i : j);
        if (ask && !column->Visible() &&
            dmDatabase().YesNoBox(QStringLiteral("是否真的要屏蔽字段!") + column->Title()->Caption()))
            s.Visible = false;
        if (column->Width() >= 0) s.displaySize = column->Width();
        ++matched;
    }
    if (matched > 0) structure.SaveStructure(code);
}

}  // namespace qv

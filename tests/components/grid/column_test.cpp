// The column model: defaults from the grid and the field, width rules,
// button glyphs by field type, assignment and the collection's states.
#include <gtest/gtest.h>

#include "components/grid/wz_column.h"
#include "grid_test_util.h"

using namespace qv;

namespace {

// A grid as the columns see it: every character 7 pixels wide.
class FakeGrid : public TWZColumnsOwner {
public:
    TColor OwnerColor() const override { return colors::RGB(1, 2, 3); }
    // Differs from OwnerColor, so a case can tell which of the two a column or its title fell back
    // to.
    TColor OwnerFixedColor() const override { return colors::RGB(242, 228, 185); }
    TFontDesc OwnerFont() const override { return font; }
    TFontDesc OwnerTitleFont() const override { return titleFont; }
    int OwnerDefaultColWidth() const override { return 70; }
    bool OwnerReadOnly() const override { return readOnly; }
    bool OwnerShowsTitles() const override { return titles; }
    // Names match without regard to case, so a column bound to "qty" finds the field "Qty".
    std::optional<TWZFieldInfo> OwnerFindField(const QString& name) const override {
        for (const TWZFieldInfo& f : fields)
            if (f.fieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
        return std::nullopt;
    }
    QList<TWZFieldInfo> OwnerFields() const override { return fields; }
    // Bold text is 9 pixels a character and other text 7. The widths expected below are worked out
    // from these two numbers, so changing either breaks them.
    int OwnerTextWidth(const TFontDesc& f, const QString& text) const override {
        return int(text.size()) * (f.bold ? 9 : 7);
    }
    // The conditional picks one of the two counters and increments it, so a notification counts
    // either as a layout or as a repaint.
    void OwnerColumnChanged(TWZColumn*, bool layout) override { ++(layout ? layouts : repaints); }
    // Shares the counter with single-column layout changes, so layouts is the number of times the
    // grid would have laid itself out.
    void OwnerColumnsChanged() override { ++layouts; }
    bool OwnerFieldLinkActive() const override { return linkActive; }
    // The write is recorded but not applied: fields keeps its old values, and later reads in a
    // case do not see the new ones.
    void OwnerWriteField(const QString& name, TFieldAttribute attr, const QVariant& v) override {
        written.append({name, attr, v});
    }

    struct Write {
        QString name;
        TFieldAttribute attr;
        QVariant value;
    };
    QList<TWZFieldInfo> fields;
    TFontDesc font;
    // The last value makes the title font bold, which is why captions measure 9 pixels a
    // character.
    TFontDesc titleFont{QString(), 9, true};
    bool readOnly = false;
    bool titles = true;
    // Off by default, so columns keep what they are given; the case about writing to the field
    // turns it on.
    bool linkActive = false;
    int layouts = 0;
    int repaints = 0;
    QList<Write> written;
};

TWZFieldInfo Field(const QString& name, TColumnFieldKind kind, int displayWidth = 10, const QString& label = {}) {
    TWZFieldInfo f;
    f.fieldName = name;
    f.kind = kind;
    f.displayWidth = displayWidth;
    f.displayLabel = label;
    return f;
}

}  // namespace

TEST(Column, DefaultsWithoutAGrid) {
    TWZColumn c;
    // A column without an owner uses its own default of 64; with a grid the default comes from
    // OwnerDefaultColWidth, 70 here.
    EXPECT_EQ(c.Width(), 64);
    EXPECT_EQ(c.Color(), colors::clWindow);
    EXPECT_EQ(c.Title()->Color(), colors::clBtnFace);
    EXPECT_EQ(c.Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(c.ButtonStyle(), TWZColumnButtonStyle::cbsAuto);
    EXPECT_EQ(c.DropDownRows(), 7);
    EXPECT_TRUE(c.Visible());
    EXPECT_TRUE(c.TabStop());
    EXPECT_FALSE(c.IMEControl());
    EXPECT_FALSE(c.Expanded());  // no object field
    EXPECT_TRUE(c.Glyph().isEmpty());
    // The class name stands in until a field name is set, and then the title caption follows the
    // field name as well.
    EXPECT_EQ(c.DisplayName(), "TWZColumn");
    c.SetFieldName("Code");
    EXPECT_EQ(c.DisplayName(), "Code");
    EXPECT_EQ(c.Title()->Caption(), "Code");
}

TEST(Column, DefaultsFromGridAndField) {
    FakeGrid grid;
    grid.fields = {Field("Qty", TColumnFieldKind::ftFloat, 6, "数量"), Field("Code", TColumnFieldKind::ftString, 20)};
    // The fields are completed before the columns are made, so the columns find them in their
    // final form.
    grid.fields[0].alignment = TAlignment::taRightJustify;
    grid.fields[1].readOnly = true;
    TWZDBGridColumns cols(&grid);
    TWZColumn* none = cols.Add();
    TWZColumn* qty = cols.Add();
    // Written in lower case on purpose of the lookup: the width and label below come from the
    // field "Qty".
    qty->SetFieldName("qty");
    TWZColumn* code = cols.Add();
    code->SetFieldName("Code");

    EXPECT_EQ(none->Width(), 70);  // the grid's default column width
    // Six characters of 7 pixels + 4, raised to the caption in the bold
    // title font: two characters of 9 + 4.
    EXPECT_EQ(qty->Width(), 6 * 7 + 4);
    EXPECT_EQ(code->Width(), 20 * 7 + 4);
    qty->Title()->SetCaption("一个很长的标题文字");
    // Nine bold characters give 9 * 9 + 4 = 85, more than the 46 pixels of the data, so the
    // caption decides.
    EXPECT_EQ(qty->Width(), 9 * 9 + 4);
    // Only the fake's flag changes here and no column is told, so the width must be worked out
    // anew at each reading.
    grid.titles = false;
    EXPECT_EQ(qty->Width(), 6 * 7 + 4);
    grid.titles = true;

    EXPECT_EQ(qty->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(qty->Color(), colors::RGB(1, 2, 3));
    EXPECT_EQ(qty->Title()->Color(), colors::RGB(242, 228, 185));
    EXPECT_TRUE(qty->Title()->Font().bold);
    EXPECT_FALSE(qty->ReadOnly());
    EXPECT_TRUE(code->ReadOnly());  // the field is read-only
    grid.readOnly = true;
    EXPECT_TRUE(qty->ReadOnly());
    qty->SetReadOnly(false);  // an assigned value wins
    EXPECT_FALSE(qty->ReadOnly());
    EXPECT_EQ(code->Title()->Caption(), "Code");
    // Drops the long caption assigned above, and the title falls back to the field.
    qty->Title()->RestoreDefaults();
    EXPECT_EQ(qty->Title()->Caption(), "数量");  // the field's display label
}

TEST(Column, WidthRules) {
    FakeGrid grid;
    TWZDBGridColumns cols(&grid);
    TWZColumn* c = cols.Add();
    // Writing the default of an unassigned width keeps it unassigned.
    c->SetWidth(70);
    EXPECT_FALSE(c->WidthAssigned());
    // A negative width is ignored: it neither assigns a width nor changes the one read back.
    c->SetWidth(-1);
    EXPECT_FALSE(c->WidthAssigned());
    EXPECT_EQ(c->Width(), 70);
    c->SetWidth(120);
    EXPECT_TRUE(c->WidthAssigned());
    EXPECT_EQ(c->Width(), 120);
    // Once assigned, the default value is kept as assigned.
    c->SetWidth(70);
    EXPECT_TRUE(c->WidthAssigned());
    // A hidden column reads -1 and keeps its width for when it shows again.
    c->SetWidth(90);
    c->SetVisible(false);
    // The -1 is only what a reader sees; the stored 90 is untouched.
    EXPECT_EQ(c->Width(), -1);
    c->SetVisible(true);
    EXPECT_EQ(c->Width(), 90);
}

TEST(Column, ButtonGlyphByFieldType) {
    FakeGrid grid;
    grid.fields = {Field("When", TColumnFieldKind::ftDateTime), Field("Day", TColumnFieldKind::ftDate),
                   Field("Note", TColumnFieldKind::ftMemo), Field("Code", TColumnFieldKind::ftString)};
    TWZDBGridColumns cols(&grid);
    const struct {
        const char* field;
        const char* glyph;
    } cases[] = {{"When", glyphs::Date}, {"Day", glyphs::Button}, {"Note", glyphs::Memo}, {"Code", glyphs::Button}};
    for (const auto& k : cases) {
        TWZColumn* c = cols.Add();
        c->SetFieldName(k.field);
        // The style is set after the field name because the glyph is picked at the moment the
        // style changes, from the field's type at that time.
        c->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
        EXPECT_EQ(c->Glyph(), QString::fromLatin1(k.glyph)) << k.field;
    }
    // Set before the field name: no glyph, and binding later adds none.
    TWZColumn* early = cols.Add();
    early->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
    early->SetFieldName("When");
    EXPECT_TRUE(early->Glyph().isEmpty());
    // A glyph already set is kept; only a change of style loads one.
    TWZColumn* own = cols.Add();
    own->SetFieldName("When");
    own->SetGlyph(":/mine.png");
    own->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
    EXPECT_EQ(own->Glyph(), ":/mine.png");
}

TEST(Column, AssignCopiesAssignedValuesAndRestoreDefaultsForgetsThem) {
    FakeGrid grid;
    TWZDBGridColumns cols(&grid);
    TWZColumn* src = cols.Add();
    src->SetFieldName("Price");
    src->SetWidth(88);
    src->SetColor(colors::clInfoBk);
    src->Title()->SetCaption("单价");
    src->SetPickList({"a", "b"});
    src->SetButtonStyle(TWZColumnButtonStyle::cbsNone);
    src->SetTabStop(false);
    src->SetIMEControl(true);
    src->SetFixedColumns(true);
    src->SetGlyph("WZBUTTONBMP");
    // Hidden before the copy, so src->Width() reads -1 from here on. Assign must carry over the
    // stored 88 and not that reading.
    src->SetVisible(false);

    TWZColumn* dst = cols.Add();
    dst->SetAlignment(TAlignment::taCenter);  // not assigned in src: kept
    dst->Assign(*src);
    EXPECT_EQ(dst->FieldName(), "Price");
    EXPECT_TRUE(dst->WidthAssigned());
    // The copy is hidden like its source, so it has to be shown before its width can be read.
    dst->SetVisible(true);
    EXPECT_EQ(dst->Width(), 88);
    EXPECT_EQ(dst->Color(), colors::clInfoBk);
    EXPECT_EQ(dst->Title()->Caption(), "单价");
    EXPECT_EQ(dst->PickList(), QStringList({"a", "b"}));
    EXPECT_EQ(dst->ButtonStyle(), TWZColumnButtonStyle::cbsNone);
    EXPECT_FALSE(dst->TabStop());
    EXPECT_TRUE(dst->IMEControl());
    EXPECT_TRUE(dst->FixedColumns());
    EXPECT_EQ(dst->Glyph(), "WZBUTTONBMP");
    EXPECT_EQ(dst->Alignment(), TAlignment::taCenter);

    // The field name is not among the things forgotten: the caption below falls back to "Price",
    // which comes from it. The grid has no such field, so the width returns to the grid's default
    // of 70.
    dst->RestoreDefaults();
    EXPECT_FALSE(dst->WidthAssigned());
    EXPECT_EQ(dst->Width(), 70);
    EXPECT_EQ(dst->Color(), colors::RGB(1, 2, 3));
    EXPECT_EQ(dst->Title()->Caption(), "Price");
    EXPECT_TRUE(dst->PickList().isEmpty());
    EXPECT_EQ(dst->ButtonStyle(), TWZColumnButtonStyle::cbsAuto);
    EXPECT_EQ(dst->Alignment(), TAlignment::taLeftJustify);
}

TEST(Column, ColumnThatFollowsTheDataSetWritesToItsField) {
    FakeGrid grid;
    grid.fields = {Field("Name", TColumnFieldKind::ftString, 10)};
    TWZDBGridColumns cols(&grid);
    TWZColumn* c = cols.Add();
    // An unstored column bound to a field, on an active link, passes its settings to the field
    // instead of keeping them.
    c->SetStored(false);
    c->SetField(grid.fields[0]);
    // Turned on after the binding, so the three writes expected below belong to the three setters
    // that follow.
    grid.linkActive = true;
    c->Title()->SetCaption("名称");
    c->SetReadOnly(true);
    // 74 is also what the field gives by default, 10 * 7 + 4, and it is written all the same.
    c->SetWidth(74);
    ASSERT_EQ(grid.written.size(), 3);
    EXPECT_EQ(grid.written[0].attr, TFieldAttribute::DisplayLabel);
    EXPECT_EQ(grid.written[0].value.toString(), "名称");
    EXPECT_EQ(grid.written[1].attr, TFieldAttribute::ReadOnly);
    EXPECT_EQ(grid.written[2].attr, TFieldAttribute::DisplayWidth);
    // Pixels are turned back into characters by whole division: 74 / 7 = 10, with the remainder
    // dropped.
    EXPECT_EQ(grid.written[2].value.toInt(), (74 + 3 - 3) / 7);
    // The column itself stays unassigned, since the values went to the field.
    EXPECT_FALSE(c->Title()->CaptionAssigned());
    EXPECT_FALSE(c->ReadOnlyAssigned());
    // A stored column keeps its own values.
    TWZColumn* own = cols.Add();
    own->SetFieldName("Name");
    own->Title()->SetCaption("名称");
    EXPECT_TRUE(own->Title()->CaptionAssigned());
    // Still the three writes from before: the stored column sent nothing to the field.
    EXPECT_EQ(grid.written.size(), 3);
}

TEST(Columns, StatesUpdatesAndMoves) {
    FakeGrid grid;
    grid.fields = {Field("A", TColumnFieldKind::ftString), Field("B", TColumnFieldKind::ftInteger)};
    TWZDBGridColumns cols(&grid);
    EXPECT_EQ(cols.State(), TWZDBGridColumns::TColumnsState::csDefault);
    // Leaving the default state with no columns yet makes one for each field, in field order.
    cols.SetState(TWZDBGridColumns::TColumnsState::csCustomized);
    ASSERT_EQ(cols.Count(), 2);
    EXPECT_EQ(cols[0]->FieldName(), "A");
    EXPECT_EQ(cols[1]->FieldName(), "B");
    EXPECT_EQ(cols.State(), TWZDBGridColumns::TColumnsState::csCustomized);
    EXPECT_EQ(grid.layouts, 1);  // the rebuild reaches the grid once

    grid.layouts = grid.repaints = 0;
    // A colour needs a repaint only, while hiding a column changes the layout; the two counters
    // keep them apart.
    cols[0]->SetColor(colors::clInfoBk);
    EXPECT_EQ(grid.repaints, 1);
    cols[0]->SetVisible(false);
    EXPECT_EQ(grid.layouts, 1);
    cols.BeginUpdate();
    cols[0]->SetVisible(true);
    cols[1]->SetWidth(30);
    // The third column, which makes index 3 the first invalid one in the check on Items further
    // down.
    cols.Add();
    // Still the count from before BeginUpdate: the three changes are held back, and EndUpdate
    // reports them as a single layout.
    EXPECT_EQ(grid.layouts, 1);
    cols.EndUpdate();
    EXPECT_EQ(grid.layouts, 2);

    TWZColumn* b = cols[1];
    // Moves the column object itself, so a pointer held to it stays good and reads its new index.
    b->SetIndex(0);
    EXPECT_EQ(cols[0], b);
    EXPECT_EQ(b->Index(), 0);
    EXPECT_THROW(cols.Items(3), EGridError);

    // Returning to the default state throws the columns away, customized ones included.
    cols.SetState(TWZDBGridColumns::TColumnsState::csDefault);
    EXPECT_EQ(cols.Count(), 0);
}

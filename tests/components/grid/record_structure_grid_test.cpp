// A record structure laid out in the data grid, and the grid's layout
// written back into the stored structure.
#include <gtest/gtest.h>

#include "components/data/rct_str.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/rct_grid_ui.h"
#include "support/record_structure_fixture.h"

using namespace qv;

namespace {

constexpr TColor kNavy = colors::RGB(0, 0, 128);

class RecordStructureGridTest : public qvtest::RecordStructureFixture {
protected:
    void SetUp() override {
        RecordStructureFixture::SetUp();
        storeBillRowStructure();
        table_.OpenStructure(QStringLiteral("BillRow"), true);
        ASSERT_TRUE(table_.isActive());
        grid_.setDataSet(&table_);
    }

    QStringList fields() const {
        QStringList out;
        for (int i = 0; i < grid_.Columns().Count(); ++i) out << grid_.Columns()[i]->FieldName();
        return out;
    }
    TWZColumn* column(const char* field) const { return grid_.ColumnByFieldName(QLatin1String(field)); }

    TWZRctStr table_;
    TWZDBGrid grid_;
};

}  // namespace

TEST_F(RecordStructureGridTest, ColumnsComeFromTheVisibleSectionsTheRightsLeave) {
    dmDatabase().HiddenRightKeys = {QStringLiteral("SeePhone")};
    table_.MstSections() << section("Gone", "没有");
    SetupGrid(table_, grid_);
    EXPECT_EQ(fields(), (QStringList{"ItemIndex", "ItemCode", "ItemName", "Model", "Supplier", "CName", "Qty", "Price",
                                     "Dates", "Posted", "Memo"}));
    EXPECT_EQ(recorder_->texts(), QStringList{QStringLiteral("Gone不存在!!")});

    EXPECT_EQ(column("ItemCode")->Title()->Caption(), QStringLiteral("编号"));
    EXPECT_EQ(column("ItemCode")->Title()->Font().color, kNavy);
    EXPECT_NE(column("ItemName")->Title()->Font().color, kNavy);
    EXPECT_TRUE(table_.fieldDef(table_.fieldIndex(QStringLiteral("Qty"))).required);
    EXPECT_EQ(column("Qty")->Width(), 70);
    EXPECT_TRUE(column("ItemName")->IMEControl());
    EXPECT_TRUE(column("Model")->ReadOnly());

    struct Case {
        const char* field;
        TWZColumnButtonStyle style;
    } cases[] = {
        {"ItemCode", TWZColumnButtonStyle::cbsEllipsis},  // a lookup
        {"Supplier", TWZColumnButtonStyle::cbsEllipsis},
        {"Dates", TWZColumnButtonStyle::cbsEllipsis},     // a date
        {"Model", TWZColumnButtonStyle::cbsAuto},
        {"Memo", TWZColumnButtonStyle::cbsAuto},
    };
    for (const Case& c : cases) EXPECT_EQ(column(c.field)->ButtonStyle(), c.style) << c.field;

    TWZColumn* item = column("ItemIndex");
    EXPECT_EQ(item->Alignment(), TAlignment::taCenter);
    EXPECT_EQ(item->Font().size, 12);
    EXPECT_TRUE(item->Font().bold);
    EXPECT_TRUE(item->ReadOnly());

    // A read-only table gives lookups no button; dates keep theirs. Another
    // structure's sections may lay the grid out.
    table_.setReadOnly(true);
    TWZRctStr other;
    other.MstSections() << table_.MstSections()[2] << table_.MstSections()[10];
    SetupGrid(table_, grid_, &other);
    EXPECT_EQ(fields(), (QStringList{"ItemCode", "Dates"}));
    EXPECT_EQ(column("ItemCode")->ButtonStyle(), TWZColumnButtonStyle::cbsAuto);
    EXPECT_EQ(column("Dates")->ButtonStyle(), TWZColumnButtonStyle::cbsEllipsis);
}

TEST_F(RecordStructureGridTest, GridLayoutIsStoredBackIntoTheStructure) {
    SetupGrid(table_, grid_);
    const int qty = fields().indexOf(QStringLiteral("Qty"));
    grid_.Columns().Move(qty, 0);
    column("Qty")->SetWidth(90);
    column("Memo")->SetVisible(false);
    column("Price")->SetVisible(false);
    recorder_->answerNo();  // Price comes first in the grid's order
    recorder_->answerYes();
    GridColumnsToRctStr(grid_, table_, QStringLiteral("BillRow"), true);
    EXPECT_EQ(recorder_->texts(),
              (QStringList{QStringLiteral("是否真的要屏蔽字段!单价"), QStringLiteral("是否真的要屏蔽字段!备注")}));

    TWZRctStr stored;
    ASSERT_TRUE(stored.LoadStructure(QStringLiteral("BillRow")));
    const TMstSections& s = stored.MstSections();
    EXPECT_EQ(s[0].FieldName, QStringLiteral("Qty"));
    EXPECT_EQ(s[0].displaySize, 90);
    EXPECT_EQ(s[1].FieldName, QStringLiteral("ItemIndex"));
    EXPECT_TRUE(s[s.IndexOfField(QStringLiteral("Price"))].Visible);   // answered No
    EXPECT_FALSE(s[s.IndexOfField(QStringLiteral("Memo"))].Visible);   // answered Yes
    EXPECT_EQ(s.size(), table_.MstSections().size());

    // Without asking, hidden columns leave their sections alone.
    recorder_->clear();
    column("ItemCode")->SetVisible(false);
    GridColumnsToRctStr(grid_, table_, QStringLiteral("BillRow"), false);
    EXPECT_TRUE(recorder_->texts().isEmpty());
    stored.LoadStructure(QStringLiteral("BillRow"));
    EXPECT_TRUE(stored.MstSections()[stored.MstSections().IndexOfField(QStringLiteral("ItemCode"))].Visible);
}

// A record structure laid out in the data grid, the grid's layout written
// back into the stored structure, and cells of both data-aware grids read
// and written through the structure's text handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "components/data/rct_str.h"
#include "components/grid/dbgrid_editor_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/dbvgrid_widget.h"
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

namespace {

// Both grids in a shown window over one opened structure holding one row
// (item A01, supplier C1), with the strict client lookup as set-text path.
class RecordStructureCellTest : public qvtest::RecordStructureFixture {
protected:
    void SetUp() override {
        RecordStructureFixture::SetUp();
        storeBillRowStructure();
        table_.OpenStructure(QStringLiteral("BillRow"), true);
        ASSERT_TRUE(table_.isActive());
        useStrictClientFill(table_);
        table_.append();
        table_.SetFieldText(table_.fieldIndex(QStringLiteral("ItemCode")), QStringLiteral("A01"));
        table_.setValue(QStringLiteral("Qty"), 5);
        table_.post();
        ASSERT_EQ(table_.value(QStringLiteral("CName")).toString(), QStringLiteral("华东商贸"));

        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        grid_ = new TWZDBGrid;
        vgrid_ = new TWZDBVGrid;
        layout->addWidget(grid_);
        layout->addWidget(vgrid_);
        grid_->setDataSet(&table_);
        SetupGrid(table_, *grid_);
        vgrid_->setDataSet(&table_);
        vgrid_->setColumns({{"ItemCode", "编号"}, {"Supplier", "客户"}, {"Qty", "数量"}});
        window_->resize(900, 500);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        QApplication::processEvents();
        recorder_->clear();
    }
    void TearDown() override {
        window_.reset();
        RecordStructureFixture::TearDown();
    }

    QString field(const char* name) const { return table_.value(QLatin1String(name)).toString(); }
    int gridIndex(const char* name) const {
        for (int i = 0; i < grid_->Columns().Count(); ++i)
            if (grid_->Columns()[i]->FieldName() == QLatin1String(name)) return i;
        return -1;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }

    // Opens the data grid's editor on the field, replaces its text and
    // leaves the cell with Tab.
    void typeInGrid(const char* name, const QString& text) {
        grid_->setFocus();
        grid_->SetSelectedIndex(gridIndex(name));
        QTest::keyClick(grid_, Qt::Key_F2);
        auto* ed = qobject_cast<QLineEdit*>(grid_->InplaceEditor());
        ASSERT_TRUE(ed && ed->isVisible());
        ed->selectAll();
        QTest::keyClicks(ed, text);
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    // The same in the vertical grid, where Enter writes the cell.
    void typeInVGrid(int row, const QString& text) {
        vgrid_->setFocus();
        vgrid_->SetSelectedIndex(row);
        vgrid_->ShowEditor();
        auto* ed = qobject_cast<QLineEdit*>(vgrid_->InplaceEditor());
        ASSERT_TRUE(ed && ed->isVisible());
        ed->selectAll();
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Return);
    }

    TWZRctStr table_;
    std::unique_ptr<QWidget> window_;
    TWZDBGrid* grid_ = nullptr;
    TWZDBVGrid* vgrid_ = nullptr;
};

}  // namespace

TEST_F(RecordStructureCellTest, TypingInTheDataGridRunsTheFieldsSetTextPath) {
    // A typed item code fills its name and model, and its supplier's name
    // and phone in cascade.
    typeInGrid("ItemCode", QStringLiteral("A02"));
    EXPECT_TRUE(recorder_->texts().isEmpty()) << recorder_->lastText().toStdString();
    EXPECT_EQ(field("ItemCode"), QStringLiteral("A02"));
    EXPECT_EQ(field("ItemName"), QStringLiteral("螺母"));
    EXPECT_EQ(field("Model"), QStringLiteral("M8"));
    EXPECT_EQ(field("Supplier"), QStringLiteral("C2"));
    EXPECT_EQ(field("CName"), QStringLiteral("华南实业"));
    EXPECT_EQ(grid_->SelectedIndex(), gridIndex("ItemCode") + 1);

    // An unknown client is refused: the message shows, the cell keeps the
    // typing and does not move, and every field keeps its value.
    typeInGrid("Supplier", QStringLiteral("C9"));
    EXPECT_EQ(recorder_->texts(), QStringList{QStringLiteral("客户编号 C9 不存在")});
    EXPECT_EQ(grid_->SelectedIndex(), gridIndex("Supplier"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid_->InplaceEditor())->text(), QStringLiteral("C9"));
    EXPECT_EQ(field("Supplier"), QStringLiteral("C2"));
    EXPECT_EQ(field("CName"), QStringLiteral("华南实业"));
    EXPECT_EQ(field("Phone"), QStringLiteral("020-2"));

    // Esc drops the typing; a known client then goes in and the row posts.
    QTest::keyClick(focused(), Qt::Key_Escape);
    typeInGrid("Supplier", QStringLiteral("C1"));
    EXPECT_EQ(field("CName"), QStringLiteral("华东商贸"));
    table_.post();
    EXPECT_EQ(table_.valueAt(0, QStringLiteral("Phone")).toString(), QStringLiteral("021-1"));

    // A value picked from a list, the pad or the date dialog takes the same road.
    recorder_->clear();
    grid_->SetSelectedIndex(gridIndex("Supplier"));
    EXPECT_FALSE(grid_->WriteCellValue(QStringLiteral("C7")));
    EXPECT_EQ(recorder_->texts(), QStringList{QStringLiteral("客户编号 C7 不存在")});
    EXPECT_EQ(field("Supplier"), QStringLiteral("C1"));
    EXPECT_TRUE(grid_->WriteCellValue(QStringLiteral("C2")));
    EXPECT_EQ(field("Phone"), QStringLiteral("020-2"));
}

TEST_F(RecordStructureCellTest, TypingInTheVerticalGridRunsTheFieldsSetTextPath) {
    typeInVGrid(0, QStringLiteral("A02"));
    EXPECT_TRUE(recorder_->texts().isEmpty()) << recorder_->lastText().toStdString();
    EXPECT_EQ(field("ItemName"), QStringLiteral("螺母"));
    EXPECT_EQ(field("CName"), QStringLiteral("华南实业"));

    typeInVGrid(1, QStringLiteral("C9"));
    EXPECT_EQ(recorder_->texts(), QStringList{QStringLiteral("客户编号 C9 不存在")});
    EXPECT_EQ(field("Supplier"), QStringLiteral("C2"));
    EXPECT_EQ(field("CName"), QStringLiteral("华南实业"));
    EXPECT_EQ(field("Phone"), QStringLiteral("020-2"));
}

TEST_F(RecordStructureCellTest, TheGetTextHandlerGivesWhatBothGridsShowAndEdit) {
    // Quantities read with their unit; the editor gets the bare figure, so
    // an untouched edit writes nothing back.
    QList<bool> asked;
    const int qty = table_.fieldIndex(QStringLiteral("Qty"));
    table_.OnWZGetText = [&](TWZRctStr&, int f, QString& text, bool display) {
        if (f != qty) return;
        asked << display;
        if (display) text += QStringLiteral(" 件");
    };
    grid_->update();
    EXPECT_EQ(grid_->CellText(grid_->Columns()[gridIndex("Qty")], 0), QStringLiteral("5 件"));
    EXPECT_EQ(vgrid_->CellText(vgrid_->Columns()[2], 0), QStringLiteral("5 件"));
    EXPECT_EQ(grid_->CellText(grid_->Columns()[gridIndex("ItemCode")], 0), QStringLiteral("A01"));

    asked.clear();
    grid_->setFocus();
    grid_->SetSelectedIndex(gridIndex("Qty"));
    QTest::keyClick(grid_, Qt::Key_F2);
    auto* ed = qobject_cast<QLineEdit*>(grid_->InplaceEditor());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->text(), QStringLiteral("5"));
    EXPECT_TRUE(asked.contains(false));
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("50"));
    QTest::keyClick(ed, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(table_.value(qty).toDouble(), 50.0);
    EXPECT_EQ(vgrid_->CellText(vgrid_->Columns()[2], 0), QStringLiteral("50 件"));
}

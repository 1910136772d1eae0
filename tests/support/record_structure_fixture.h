#pragma once

// A small database for the record-structure engine and its dialogs: the
// structure table, an item table with its names, a client table and a
// table of document rows, reached through the library data module.
// Header only: the test programs that include it link the data library.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "components/data/db_module.h"
#include "components/data/rct_str.h"
#include "foundation/database.h"
#include "foundation/messages.h"

namespace qvtest {

class RecordStructureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<qv::MessageRecorder>();
        qv::setMessages(recorder_);
        db_.open(dir_.filePath(QStringLiteral("rct.db")), true);
        db_.runScript(QStringLiteral(
            "CREATE TABLE tRctStr (RctCode TEXT COLLATE NOCASE PRIMARY KEY, RctName TEXT, RctData BLOB);\n"
            "CREATE TABLE tMaterial (ItemCode VARCHAR(30) COLLATE NOCASE PRIMARY KEY, ItemName TEXT NOT NULL, "
            "Model TEXT, PartsCode TEXT, LevelCode TEXT, PY TEXT, WBH TEXT, WB TEXT, Supplier TEXT, Price MONEY, "
            "NewPriceMode TEXT);\n"
            "CREATE TABLE tMaterialName (ItemName TEXT COLLATE NOCASE, PY TEXT, WBH TEXT, WB TEXT, OrderID INTEGER);\n"
            "CREATE TABLE tClient (CCode TEXT COLLATE NOCASE PRIMARY KEY, CName TEXT, Phone TEXT);\n"
            "CREATE TABLE tBillRow (BillNo TEXT NOT NULL, ItemIndex INTEGER, ItemCode TEXT, ItemName TEXT, "
            "Model TEXT, Supplier TEXT, CName TEXT, Phone TEXT, Qty REAL NOT NULL, Price MONEY, Dates DATE, "
            "Posted BIT, Memo TEXT);\n"
            "INSERT INTO tMaterial (ItemCode, ItemName, Model, Supplier, Price) VALUES ('A01', '螺丝', 'M6', 'C1', 1.5);\n"
            "INSERT INTO tMaterial (ItemCode, ItemName, Model, Supplier, Price) VALUES ('A02', '螺母', 'M8', 'C2', 0.8);\n"
            "INSERT INTO tMaterial (ItemCode, ItemName, Model, Supplier, Price) VALUES ('B01', '螺丝刀', 'T1', NULL, 12);\n"
            "INSERT INTO tClient VALUES ('C1', '华东商贸', '021-1');\n"
            "INSERT INTO tClient VALUES ('C2', '华南实业', '020-2');\n"
            "INSERT INTO tBillRow (BillNo, ItemIndex, ItemCode, Qty) VALUES ('B1', 1, 'A01', 5);\n"
            "INSERT INTO tBillRow (BillNo, ItemIndex, ItemCode, Qty) VALUES ('B1', 2, 'A02', 6);\n"
            "INSERT INTO tBillRow (BillNo, ItemIndex, ItemCode, Qty) VALUES ('B2', 1, 'B01', 7);"));
        qv::dmDatabase().setConnections(&db_, &db_);
        qv::dmDatabase().HiddenRightKeys.clear();
        qv::dmDatabase().ModelFilter = false;
        qv::RctSqlDialect = 0;
    }

    void TearDown() override {
        for (const char* code : {"BillRow", "EMaterial", "Missing"}) qv::UnregisterRecordStructure(QLatin1String(code));
        qv::RctSelectItemName() = nullptr;
        qv::dmDatabase().setConnections(nullptr, nullptr);
        qv::dmDatabase().HiddenRightKeys.clear();
        qv::RctSqlDialect = 0;
        qv::setMessages(nullptr);
    }

    static qv::TMstSection section(const char* field, const char* caption, bool visible = true) {
        qv::TMstSection s;
        s.FieldName = QString::fromUtf8(field);
        s.CFieldName = QString::fromUtf8(caption);
        s.Visible = visible;
        return s;
    }

    // Stores the structure under the code (a tRctStr row, then SaveStructure).
    void store(const QString& code, qv::TWZRctStr& structure) {
        db_.execute(QStringLiteral("INSERT OR IGNORE INTO tRctStr (RctCode, RctName) VALUES (:c, :c)"),
                    {{QStringLiteral("c"), code}});
        structure.SaveStructure(code);
    }

    // The document-row structure: item, its name, model and supplier looked
    // up from the item table, the supplier's name and phone from the
    // client table, quantity, price, date, posted flag and memo.
    void storeBillRowStructure() {
        qv::TWZRctStr s;
        s.setMstTableName(QStringLiteral("tBillRow"));
        s.setSQLMstSQL(QStringLiteral("Select BillNo, ItemIndex, ItemCode, ItemName, Model, Supplier, CName, Phone, "
                                      "Qty, Price, Dates, Posted, Memo from tBillRow"));
        s.setGenMstSQL(s.SQLMstSQL());
        auto add = [&](qv::TMstSection x) { s.MstSections() << x; };
        add(section("BillNo", "单号", false));
        add(section("ItemIndex", "序号"));
        qv::TMstSection code = section("ItemCode", "编号");
        code.LookUp = QStringLiteral("tMaterial");
        code.ActionType = QStringLiteral("BMaterial");
        code.CanNull = false;
        add(code);
        qv::TMstSection name = section("ItemName", "名称");
        name.LookupKey = QStringLiteral("ItemCode");
        add(name);
        qv::TMstSection model = section("Model", "型号");
        model.LookupKey = QStringLiteral("ItemCode[Model]");
        model.IsReadOnly = true;
        add(model);
        qv::TMstSection supplier = section("Supplier", "客户");
        supplier.LookUp = QStringLiteral("tClient[CCode]");
        supplier.LookupKey = QStringLiteral("ItemCode[Supplier]");
        supplier.ActionType = QStringLiteral("BClient");
        add(supplier);
        qv::TMstSection cname = section("CName", "客户名称");
        cname.LookupKey = QStringLiteral("Supplier[CName]");
        add(cname);
        qv::TMstSection phone = section("Phone", "电话");
        phone.LookupKey = QStringLiteral("Supplier[Phone]");
        phone.RightField = QStringLiteral("SeePhone");
        add(phone);
        qv::TMstSection qty = section("Qty", "数量");
        qty.CanNull = false;
        qty.DefaultValue = QStringLiteral("1");
        qty.displaySize = 70;
        add(qty);
        add(section("Price", "单价"));
        qv::TMstSection dates = section("Dates", "日期");
        dates.DefaultValue = QStringLiteral("系统时间");
        add(dates);
        qv::TMstSection posted = section("Posted", "已记账");
        posted.DefaultValue = QStringLiteral("'True'");
        add(posted);
        add(section("Memo", "备注"));
        qv::TFindsection byCode;
        byCode.FieldName = QStringLiteral("ItemCode");
        byCode.TableName = QStringLiteral("tBillRow");
        byCode.CFieldName = QStringLiteral("编号");
        byCode.OperateChar = QStringLiteral("等于");
        byCode.FieldType = QStringLiteral("Varchar");
        s.FindSections() << byCode;
        store(QStringLiteral("BillRow"), s);
    }

    // The item structure "EMaterial" of the new-item dialog: code, name and
    // model in the first vertical grid, parts and level codes in the second,
    // supplier and price in the third.
    void storeMaterialStructure() {
        qv::TWZRctStr s;
        s.setMstTableName(QStringLiteral("tMaterial"));
        s.setSQLMstSQL(QStringLiteral("Select * from tMaterial"));
        auto add = [&](const char* field, const char* caption, const char* control, bool canNull = true) {
            qv::TMstSection x = section(field, caption);
            x.DBControl = QString::fromLatin1(control);
            x.CanNull = canNull;
            s.MstSections() << x;
            return &s.MstSections().last();
        };
        add("ItemCode", "编号", "DBVBase");
        add("ItemName", "名称", "DBVBase", false);
        add("Model", "型号", "DBVBase");
        add("PartsCode", "零件号", "Base2");
        add("LevelCode", "级别码", "Base2")->IsReadOnly = true;
        add("PY", "拼音", "");
        add("WBH", "五笔划", "");
        add("WB", "五笔", "");
        add("Supplier", "供应商", "dbvPlus")->ActionType = QStringLiteral("BClient");
        add("Price", "单价", "dbvPlus");
        store(QStringLiteral("EMaterial"), s);
    }

    // A set-text path through the lookups, as the lookup windows install it.
    static void useLookupFill(qv::TWZRctStr& t) {
        t.OnWZSetText = [](qv::TWZRctStr& table, int field, const QString& text) { table.FillFromLookup(field, text); };
    }

    // The lookup path of useLookupFill that refuses a client code the client
    // table does not hold (after the lookup has already cleared the fields
    // it fills), as a window wanting known clients only would install it.
    static void useStrictClientFill(qv::TWZRctStr& t) {
        t.OnWZSetText = [](qv::TWZRctStr& table, int field, const QString& text) {
            table.FillFromLookup(field, text);
            if (table.fieldDef(field).name.compare(QLatin1String("Supplier"), Qt::CaseInsensitive) == 0 &&
                !text.isEmpty() && table.value(QStringLiteral("CName")).isNull())
                throw qv::DataSetError(QStringLiteral("客户编号 %1 不存在").arg(text));
        };
    }

    QTemporaryDir dir_;
    qv::Database db_;
    std::shared_ptr<qv::MessageRecorder> recorder_;
};

}  // namespace qvtest

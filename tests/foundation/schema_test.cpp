// The account-set template: tables, columns, seed rows, keys, indexes and
// the per-connection working tables.
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "foundation/schema.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Checks the account-set schema by asking a live database about itself. Most tests run on the set
// that the fixture hands out through db(); the last two build a database of their own in a
// temporary directory. The constant lists below hold the expected names, and several tests loop
// over the same lists, so a name added there must meet the demands of each of those loops. Names
// and codes are compared without regard to case, as the schema itself is expected to do. Tests
// that write rows rely on starting from a set no other test has filled.
struct TableColumns {
    const char* table;
    // Only columns that must be present; a column the table has beyond these is not reported.
    // Where no name is given, the check comes down to the table or view existing.
    const char* columns;  // blank-separated
};

// Kept apart from kExpected so that the entries there need to name just what a document kind adds.
// A few of them name a common column again, such as Department for GoodsProdIn, which merely
// checks it twice.
const char* const kMasterCommon = "BillNo Dates Operator Department OriginalNo Remark TotalSum";
// Asked of the stock masters except GoodsMix, which the column test leaves out by name.
const char* const kPosting = "CheckStr isRk isRed ChongNo Confirms";
const char* const kRowCommon =
    "Id BillNo ItemIndex GoodsId Quantity QtyUnit Price Sums CostPrice CostSum ReMarks Remarks1 Remarks2 Remarks3 "
    "Remarks4 Remarks5";

// Every table, view and working table with the columns the data model names.
const TableColumns kExpected[] = {
    // System, metadata, users and rights, parameters.
    {"SystemModule", "ModuleCode ModuleName"},
    {"ModuleTable", "ModuleCode TableCode IsMaster OrderNo"},
    {"TableStructure",
     "Id TableCode ColumnsCode ColumnsName ColumnsNameb ColumnsLength TableOrder ColumnsType IsKey IsVisible isshow"},
    {"Reportbill", "ReportCode ReportName ReportClass OrderId"},
    {"BillType", "BillCode BillType"},
    {"SystemLog", "LogId UseCode ModuleCode IntoTime OutTime Type"},
    {"SystemUser", "UseCode UseName Passwords Duty"},
    {"UserModule",
     "UseCode ModuleId ModuleName OrderId RBrow RAdd REdit RDelete RRun RPrint RFace RCheck RReCheck Sortmst Sortdlt"},
    {"AcctInfo",
     "Acctname CorpName LawMan Bank BankNo TaxNo Tel PostCode Addr ReportTitle QuantDeci PriceDeci SumDeci IfExcess "
     "IfBackup IfAlert IfTaxPrice TaxRate BillLen IsStart StartDate Billfmt GoodsQty IsNoHint SelPrice SelInPrice "
     "OutPricexs InPricexs Ischeck SelStorage isspadd isdwadd isckadd isygadd IsBrow IsOtherUnit IsFirstIn VerNo"},
    // Master data.
    {"Goods",
     "Id AutoId Id1 Name Unit Unit1 QtyRate Barcode Model Standard Brand Factory Package Positions GsProp InPrice "
     "SinglePrice BatchPrice SalePrice1 SalePrice2 AvePrice LastInPrice LastSalePrice MaxQuantity MinQuantity Supplier "
     "SortCode SortName IsStop Remarks PY WB WBH"},
    {"GoodsSort", "sKey SortName ParentKey"},
    {"ClientSort", "sKey SortName ParentKey"},
    {"SupplierSort", "sKey SortName ParentKey"},
    {"Client",
     "Id AutoId Name Contact Tel HTel Fax PostCode Addr QQ Email ItlAdd Bank BankNo TaxNo BeliveSum IsClient IsSupplier "
     "IsStop SelPrice OutPricexs SelInPrice InPricexs SortCode SortName Balance SBalance firstOwe FirstDate Remarks PY "
     "WB WBH"},
    {"Supplier",
     "Id AutoId Name Contact Tel Fax PostCode Addr Email ItlAdd Bank BankNo TaxNo FirstOwe FirstDate Balance SortCode "
     "SortName IsStop Remarks"},
    {"Storage", "Id AutoId Name Remarks IsStop"},
    {"Department", "Id Remarks"},
    {"Operationer", "Id AutoId Name Sax Department Yearmonth Tel Htel Posi Addr CardId Type InDate ContractDate IsStop"},
    {"Fare", "Id Type AutoId"},
    {"OtherType", "Id Type AutoId"},
    {"BriefSet", "Id"},
    {"MoneySort", "Id ExRate"},
    {"AccountSet", "Id BalanceSum FirstSum"},
    {"FirstAccount", "Id BalanceSum FirstPrice FirstSum"},
    {"ClientPrice", "Client GoodsId Price Rebate"},
    {"SupplierPrice",
     "Supplier GoodsId Price InDate Price2 InDate2 Price3 InDate3 Price4 InDate4 Price5 InDate5 Rebate avrgprice"},
    // Stock documents: the columns of each kind beyond the common ones below.
    {"GoodsIn", "Supplier Operationer FormType AZhe PaySum DecSum AccountNo FundBillNo"},
    {"DetailGsIn", "StorageNo Rebate TaxRate TaxSums OrderNo BackQty BackSum ysFare"},
    {"GoodsInT", "Supplier Operationer RefundType BillInno FormType"},
    {"DetailGsInT", "StorageNo Rebate TaxRate TaxSums OldBillNo"},
    {"GoodsInOrder", "Supplier Operationer GiveDate GivePlace PaySum FundBillNo AccountNo"},
    {"DetailInOrder", "StorageNo Rebate TaxRate TaxSums BeQuantity"},
    {"GoodsOut", "Client Operationer DeliAddr FormType AZhe PaySum DecSum AccountNo FundBillNo"},
    {"DetailGsO", "StorageNo Rebate TaxRate TaxSums OrderNo BackQty BackSum"},
    {"GoodsOutT", "Client Operationer RefundType BillOutNo FormType"},
    {"DetailGsOutT", "StorageNo Rebate TaxRate TaxSums OldBillNo"},
    {"GoodsOutOrder", "Client Operationer GiveDate GivePlace PaySum FundBillNo AccountNo"},
    {"DetailOutOrder", "StorageNo Rebate TaxRate TaxSums BeQuantity"},
    {"GoodsProdIn", "Clerk Department"},
    {"DetailProdIn", "StorageNo"},
    {"GoodsMove", "Clerk"},
    {"DetailGsM", "StorageNo1 StorageNo2"},
    {"GoodsCheck", "Clerk"},
    {"DetailGsC", "StorageNo Quantity1 Quantity2 Quantity Price Sums"},
    {"GoodsOtherIn", "TypeIn Clerk"},
    {"DetailOtherIn", "StorageNo"},
    {"GoodsOtherOut", "TypeOut Clerk"},
    {"DetailOtherOut", "StorageNo"},
    {"GoodsMatOut", "Clerk Department"},
    {"DetailMatOut", "StorageNo"},
    {"GoodsMatIn", "Clerk Department"},
    {"DetailMatIn", "StorageNo"},
    {"GoodsBorrIn", "TypeIn Clerk"},
    {"DetailBorrIn", "StorageNo"},
    {"GoodsBorrOut", "TypeOut Clerk"},
    {"DetailBorrOut", "StorageNo"},
    {"GoodsChgPrice", "Clerk Department"},
    {"DetailChgPrice", "StorageNo Quantity Price1 Price"},
    {"GoodsComb", "Clerk TotalInSum TotalOutSum"},
    {"DetailComb1", "StorageNo"},
    {"DetailComb2", "StorageNo"},
    {"GoodsMix", "ProcGoodsId ProcQty ProcPrice Operationer"},
    {"DetailGsMix", "StorageNo"},
    // Stock.
    {"GoodsStock",
     "Id GoodsId StorageNo Quantity CostPrice CostSum LastInPrice FirstQty FirstPrice FirstSum OrdInQty OrdOutQty"},
    {"FirstStock", "Id GoodsId StorageNo Quantity Price Sums Remark"},
    {"GsInOutDlt",
     "Id Dates BillNo ItemIndex OpType GoodsId StorageNo InQty Inprice InCostSum InSum OutQty OutPrice OutCostSum "
     "OutSum Brief Client ClientName"},
    // Funds.
    {"GoodsPay",
     "FundBillNo Dates Supplier Clerk Operator OriginalNo AccountNo PaySum DecSum PayType Remarks Confirms"},
    {"DetailPay", "FundBillNo BillNo ThisPay ThisDecSum"},
    {"GoodsGet", "FundBillNo Dates Client Clerk Operator OriginalNo AccountNo PaySum DecSum PayType Remarks Confirms"},
    {"DetailGet", "FundBillNo BillNo ThisPay ThisDecSum"},
    {"GoodsFare", "FundBillNo Dates FareSum Clerk OriginalNo Operator AccountNo Department Remarks Confirms"},
    {"GoodsIncome", "FundBillNo Dates FareSum Clerk OriginalNo Operator AccountNo Department Remarks Confirms"},
    {"GoodsOutcome", "FundBillNo Dates FareSum Clerk OriginalNo Operator AccountNo Department Remarks Confirms"},
    {"DetailFare", "FundBillNo FareId Itemsum Brief Remarks"},
    {"DetailIncome", "FundBillNo FareId Itemsum Brief Remarks"},
    {"DetailOutcome", "FundBillNo FareId Itemsum Brief Remarks"},
    {"GoodsBank", "FundBillNo Dates AccountNo1 AccountNo2 Sums Clerk Operator OriginalNo Remarks Confirms"},
    {"FundGetPayDlt", "Id Dates AccountNo Brief OriginalNo FundBillNo Name GetSum PaySum Optype"},
    {"DltAccount", "AccountId Sums Dates"},
    // Month closing and statistics.
    {"Monstat",
     "Years Months Dates InSum InTSum OutSum OutTSum OtherOutSum OtherInSum GraspSum GetSum PaySum OtherSum FareSum "
     "CostSum ChgCostSum OtherOutCome CheckSum StockSum MoveCostSum MatInSum MatOutSum ProdInSum BorrInSum BorrOutSum"},
    {"MonSale", "years months dates Quantity OutSum BackQty BackSum NetQty NetSum CostSum GainSum"},
    {"MonAccount", "years months Client Supplier Notpay firstOwe"},
    {"MonBalance", "Years Months AccountNo LastSum"},
    {"MonAcctStat", "years months"},
    {"MonGainStat", "Id years months Dates"},
    // SMS.
    {"NtAcct", "CorpCode UserName Password CorpName Linker HandTel Fax Email PostCode Addr ExtendNo"},
    {"NtClientTel", "id HandTel UserName ClientName IsSelect"},
    {"NtSend", "HandTel UserName ClientName SendDate SendMome Sender Remark"},
    {"NtSendAdd", "id AddDate AddQty AddSum Clerk Remark IsStop"},
    // Kept for the whole-table copies.
    {"PayMode", "Id"},
    {"SalaStru", ""},
    {"SalaBasic", ""},
    {"SalaTable", "cTableId Dates Confirms"},
    {"SalaTableDlt", "cTableId"},
    {"FixMatData", "Id"},
    {"FirstFixMat", "Id"},
    {"WorkSort", ""},
    {"WorkGoods", ""},
    {"WorkProc", ""},
    {"WorkPrice", ""},
    {"PosSet", ""},
    // Saved queries opened as views.
    {"QueryInDlt",
     "BillNo Dates Supplier SupplierName Operationer OperationerName Department OriginalNo GoodsId GoodsName Unit Model "
     "Standard Factory Brand Quantity Sums TaxSums SingleSums TotalSum BackQty BackSum ItemIndex Barcode SortCode "
     "StorageNo StorageName IsSelect Price Rebate TaxRate"},
    {"QueryOutDlt",
     "BillNo Dates Client ClientName Operationer OperationerName Department OriginalNo GoodsId GoodsName Unit Model "
     "Standard Factory Brand Quantity Sums TaxSums SingleSums TotalSum BackQty BackSum ItemIndex Barcode SortCode "
     "StorageNo StorageName"},
    {"QueryInBack", "BillNo Dates Supplier SupplierName GoodsId GoodsName Barcode SortCode Operationer OperationerName "
                    "StorageNo StorageName Model Standard Brand Quantity Sums"},
    {"QueryOutBack", "BillNo Dates Client ClientName GoodsId GoodsName Barcode SortCode Operationer OperationerName "
                     "StorageNo StorageName Model Standard Brand Quantity Sums"},
    {"QueryBuyBack",
     "GoodsId GoodsName Unit Model Standard Factory InQty InSum BackQty BackSum Supplier SupplierName Tel Contact "
     "Postcode BankNo TaxNo Dates BillNo OriginalNo Barcode SortCode Operationer OperationerName StorageNo StorageName "
     "Brand"},
    {"QuerySaleBack",
     "GoodsId GoodsName Unit Model Standard Factory OutQty OutSum BackQty BackSum Client ClientName Tel Contact "
     "Postcode BankNo TaxNo Dates BillNo"},
    {"QueryOutGain",
     "Client ClientName Operationer OperationerName GoodsId GoodsName Unit Model Standard Quantity Sums CostSum BackQty "
     "BackSum BCostSum Dates BillNo OriginalNo SortCode StorageNo StorageName"},
    {"QueryInOrder",
     "BillNo GoodsId GoodsName Unit Model Standard Factory StorageNo StorageName Quantity Price Rebate TaxRate isSelect "
     "BeQuantity Dates Supplier"},
    {"QueryOutOrder",
     "BillNo GoodsId GoodsName Unit Model Standard Factory StorageNo StorageName Quantity Price Rebate TaxRate isSelect "
     "BeQuantity Dates Client"},
    {"QueryStock",
     "GoodsId GoodsName Unit Model Standard Factory Brand Barcode Package Positions Sortcode Supplier SupplierName "
     "StorageNo StorageName Quantity CostPrice CostSum LastInprice SinglePrice BatchPrice SalePrice1 SalePrice2"},
    {"QueryInOutDlt",
     "OpType Dates BillNo GoodsId GoodsName InQty InCostSum OutQty OutCostSum InPrice OutPrice Brief Id StorageNo"},
    {"QueryGoods",
     "Id Id1 Name Unit Model Standard Factory Barcode Package Positions Sortcode SortName Supplier SupplierName Remarks "
     "IsStop PY WB WBH IsSelect"},
    {"QueryGetAcct", "Client Dates TotalSum PaySum Firstowe"},
    {"QueryPayAcct", "Supplier Dates TotalSum PaySum Firstowe"},
    {"QueryGetAcctDlt", "Client Dates FundBillNo OriginalNo Brief GetSum PaySum"},
    {"QueryPayAcctDlt", "Supplier Dates FundBillNo OriginalNo Brief GetSum PaySum"},
    {"QueryGetNot", "BillNo Dates Name TotalSum BackSum PaySum DecSum Client Sortcode"},
    {"QueryPayNot", "BillNo Dates Name TotalSum BackSum PaySum DecSum Supplier Sortcode"},
    {"QueryMatOutIn", "GoodsId GoodsName Unit Model Standard Brand Department Quantity Sums BackQty BackSum"},
    {"QueryProdIn", "Department GoodsId GoodsName Quantity Sums"},
    {"QueryBorrIn", "Dates Sums"},
    {"QueryBorrOut", "Dates Sums"},
    {"QueryBorrInOut", "GoodsId GoodsName Unit Model Standard Factory Inqty InSum OutQty OutSum"},
    {"QueryDateStat", "cyear cmonth cDay Sums CostSum BackSum BCostSum"},
    {"QueryFare", "FareId ItemSum Department ClerkName"},
    {"QueryMix",
     "BillNo Id ItemIndex GoodsId GoodsName Unit Standard Model Barcode Quantity Factory Brand StorageNo StorageName "
     "Price Sums"},
    {"QueryFirstStock", "Id GoodsId StorageNo Quantity Price Sums Remark SortCode"},
    {"QueryBank", ""},
    {"QueryCheck", ""},
    {"QueryChgPrice", ""},
    {"QueryClientAcct", ""},
    {"QueryCombIn", ""},
    {"QueryCombOut", ""},
    {"QueryGet", ""},
    {"QueryIncome", ""},
    {"QueryMatIn", ""},
    {"QueryMatOut", ""},
    {"QueryMonGsSale", ""},
    {"QueryMove", ""},
    {"QueryOperationer", ""},
    {"QueryOtherIn", ""},
    {"QueryOtherOut", ""},
    {"QueryOutcome", ""},
    {"QueryPay", ""},
    {"QuerySupplierAcct", ""},
    {"QuerySupPrice", ""},
    {"StkGetPayTotal3", "Id BalanceSum"},
    // Working tables.
    {"TempStockDlt",
     "OpType Dates BillNo GoodsId GoodsName InQty InSum InPrice OutQty OutSum OutPrice Brief StkQty StkSum"},
    {"TempStockTotal", "GoodsId FirstQty FirstSum InQty InSum OutQty OutSum StkQty StkSum"},
    {"TmpFund", "BillNo Dates TotalSum BackSum BePay NotPay ThisPay DecSum ThisDecSum"},
    {"TmpSelBill", "Id IsSettle Dates BillNo TotalSum BackSum BePay NotPay DecSum"},
    {"TmpGetDlt", "Dates OriginalNo Brief GetSum PaySum Balance FundBillNo"},
    {"TmpMonstat", "ItemName ItemSum TotalSum"},
    {"TempFindData", "Id ColumnsCode ColumnsName ColumnsValue ColumnsType ColumnsOther"},
    {"TempAccountAge", "Client Supplier Name Totalsum Sum1 Sum2 Sum3 Sum4 Sum5 StartDate"},
    {"TempFundQry", ""},
    {"TmpSelGoods", ""},
};

// Four tests loop over this list. A table named here must have the common master columns, a
// Reportbill row with OrderId 1 whose ReportClass is the table's name, a BillNo that is unique
// whatever its case, and an index that starts with Dates. It must also accept a row given only
// BillNo and Dates.
const char* const kStockMasters[] = {"GoodsIn",     "GoodsInT",      "GoodsInOrder", "GoodsOut",   "GoodsOutT",
                                     "GoodsOutOrder", "GoodsProdIn", "GoodsMove",    "GoodsCheck", "GoodsOtherIn",
                                     "GoodsOtherOut", "GoodsMatOut", "GoodsMatIn",   "GoodsBorrIn", "GoodsBorrOut",
                                     "GoodsChgPrice", "GoodsComb",   "GoodsMix"};
// One entry more than the masters, because GoodsComb goes with two row tables, DetailComb1 and
// DetailComb2. The loops never pair the two lists by position, so their order is free. A table
// named here needs the common row columns and indexes starting with BillNo and with GoodsId.
const char* const kStockRows[] = {"DetailGsIn",    "DetailGsInT",   "DetailInOrder", "DetailGsO",    "DetailGsOutT",
                                  "DetailOutOrder", "DetailProdIn", "DetailGsM",     "DetailGsC",    "DetailOtherIn",
                                  "DetailOtherOut", "DetailMatOut", "DetailMatIn",   "DetailBorrIn", "DetailBorrOut",
                                  "DetailChgPrice", "DetailComb1",  "DetailComb2",   "DetailGsMix"};

// SQLite takes column names without regard to case, so both sides of a comparison are folded: the
// set is folded here, and the caller must look up a lower-case name. Names differing only in case
// become one entry.
QSet<QString> lowerSet(const QStringList& list) {
    QSet<QString> out;
    for (const QString& s : list) out.insert(s.toLower());
    return out;
}

// Skipping empty parts keeps doubled or trailing blanks from turning into a column with no name,
// which no table could have. The long lists are literals joined across source lines, so the blank
// before a closing quote matters: without it "Remarks3 " and "Remarks4" would be read as the
// single name Remarks3Remarks4.
QStringList words(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

// Adds nothing to the fixture; it gives these tests their suite name. GoogleTest makes a new
// fixture object for each TEST_F.
class SchemaTest : public qvtest::AcctSetFixture {};

// Runs one check over three sources: the full expectation list, then the common columns of the
// masters, then those of the rows. A stock document table is therefore visited twice, once for its
// own columns and once for the shared ones.
TEST_F(SchemaTest, EveryTableViewAndWorkingTableHasItsColumns) {
    // ASSERT_TRUE returns from the lambda, not from the test. A missing table is reported once,
    // its columns are not looked up, and the loops below go on with the next table. This works
    // because the lambda returns void, which a fatal assertion needs.
    auto check = [&](const QString& table, const QStringList& expected) {
        ASSERT_TRUE(db().hasTable(table)) << table.toStdString();
        const QSet<QString> have = lowerSet(db().columns(table));
        for (const QString& c : expected)
            EXPECT_TRUE(have.contains(c.toLower())) << table.toStdString() << "." << c.toStdString();
    };
    for (const auto& t : kExpected) check(QString::fromUtf8(t.table), words(t.columns));
    for (const char* m : kStockMasters) {
        QStringList cols = words(kMasterCommon);
        // GoodsMix is held to the common master columns alone. The comparison is by exact
        // spelling, so the name here must match the one in kStockMasters.
        if (QLatin1String(m) != QLatin1String("GoodsMix")) cols += words(kPosting);
        check(QLatin1String(m), cols);
    }
    for (const char* r : kStockRows) check(QLatin1String(r), words(kRowCommon));
}

// SQLite lists temporary tables in sqlite_temp_master, which belongs to one connection, and
// permanent ones in sqlite_master, which is stored in the file. Looking in both shows where a
// table really lives, which hasTable alone would not tell.
TEST_F(SchemaTest, WorkingTablesAreTemporaryNotPartOfTheTemplate) {
    for (const char* t : {"TempStockDlt", "TempStockTotal", "TmpFund", "TmpSelBill", "TmpGetDlt", "TmpMonstat",
                          "TempFindData", "TempAccountAge", "TempFundQry", "TmpSelGoods"}) {
        // This would also pass for a misspelt name. The next check needs the same spelling to be
        // found, so the pair together proves the table exists and is temporary.
        EXPECT_FALSE(db().exists("SELECT 1 FROM sqlite_master WHERE name = :t", {{"t", QLatin1String(t)}})) << t;
        EXPECT_TRUE(db().exists("SELECT 1 FROM sqlite_temp_master WHERE name = :t", {{"t", QLatin1String(t)}})) << t;
    }
}

// Both connections have the same file open, so rows landing in a shared table would be seen from
// either side. The rows carry different bill numbers, A and B, to show whose they are.
TEST_F(SchemaTest, WorkingTablesOfTwoConnectionsAreApart) {
    Database other;
    other.open(db().fileName());
    // Temporary tables are private to the connection that makes them, so the second connection
    // needs its own set; those made for db() are not visible to it.
    createWorkingTables(other);
    createWorkingTables(db());  // a second run keeps what is there
    db().execute("INSERT INTO TempStockDlt (OpType, BillNo, StkQty) VALUES ('期初结存', 'A', 1)");
    other.execute("INSERT INTO TempStockDlt (OpType, BillNo, StkQty) VALUES ('期初结存', 'B', 2)");
    // Written through the second connection alone, so that the count on db() below must stay 0.
    // The number has 15 characters and is read back in full at the end.
    other.execute("INSERT INTO TmpFund (BillNo, ThisPay) VALUES ('XS2612140000001', 5)");

    // group_concat joins the values of the whole table, so a leak shows in the text: a shared
    // table would give both letters, such as "A,B", instead of "A".
    EXPECT_EQ(db().scalar("SELECT group_concat(BillNo) FROM TempStockDlt").toString(), "A");
    EXPECT_EQ(other.scalar("SELECT group_concat(BillNo) FROM TempStockDlt").toString(), "B");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TmpFund").toInt(), 0);

    // One owner's "delete from" empties only its own rows.
    db().execute("DELETE FROM TempStockDlt");
    // Still 1 after the delete without a WHERE on the other connection; a shared table would now
    // be empty.
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM TempStockDlt").toInt(), 1);
    // A bill number longer than the old 11 characters is kept whole.
    EXPECT_EQ(other.scalar("SELECT BillNo FROM TmpFund").toString(), "XS2612140000001");
    other.close();
}

TEST_F(SchemaTest, SeedRowsOfAFreshSet) {
    const Row info = db().row("SELECT * FROM AcctInfo");
    // The row above was read without a WHERE, which is only unambiguous if the set holds exactly
    // one AcctInfo row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AcctInfo").toInt(), 1);
    // Compared with the program's own constant, so that a new version number has to reach the seed
    // row as well, while this test needs no edit.
    EXPECT_EQ(info.value("VerNo").toString(), QString::fromLatin1(kAcctVersion));
    // The values are read with toInt, under which a NULL counts as 0. The entries expecting 1, 2
    // or 80 therefore prove that a value was seeded, while those expecting 0 accept an unset
    // column too.
    struct Default {
        const char* column;
        int value;
    } defaults[] = {{"QuantDeci", 2}, {"PriceDeci", 2}, {"SumDeci", 2}, {"IfExcess", 1}, {"IfBackup", 1},
                    {"IfAlert", 1},   {"IfTaxPrice", 0}, {"BillLen", 80}, {"IsStart", 1},  {"Billfmt", 0},
                    {"Ischeck", 0},   {"IsBrow", 0},    {"IsOtherUnit", 0}};
    for (const auto& d : defaults) EXPECT_EQ(info.value(QLatin1String(d.column)).toInt(), d.value) << d.column;

    // The first user: the super user with no password.
    const Row admin = db().row("SELECT * FROM SystemUser WHERE UseCode = 'admin'");
    // QString compares with a plain literal by reading it as UTF-8, so this source must stay saved
    // in that encoding for the Chinese texts here to match.
    EXPECT_EQ(admin.value("Duty").toString(), "超级用户");
    EXPECT_EQ(admin.value("UseName").toString(), "系统管理员");
    // isEmpty holds for a NULL as well as for an empty text, so either way of storing no password
    // passes.
    EXPECT_TRUE(admin.value("Passwords").toString().isEmpty());
    // The rights template is not a user one could log in as.
    EXPECT_FALSE(db().exists("SELECT 1 FROM SystemUser WHERE UseCode = '000000'"));

    // The prefix is expected for the BillType row that a search by table name meets first, which
    // need not be a row with exactly that name. The spelling GoodsInCome does no harm, as the
    // search ignores case.
    struct Prefix {
        const char* table;
        const char* prefix;
    } prefixes[] = {{"GoodsCheck", "PD"},  {"GoodsChgPrice", "TJ"}, {"GoodsIn", "JH"},     {"GoodsInT", "JT"},
                    {"GoodsMove", "DB"},   {"GoodsOtherIn", "QJ"},  {"GoodsOtherOut", "QC"}, {"GoodsOut", "XS"},
                    {"GoodsOutT", "XT"},   {"GoodsMatOut", "LC"},   {"GoodsMatIn", "LR"},  {"GoodsProdIn", "CR"},
                    {"GoodsBorrOut", "JC"}, {"GoodsBorrIn", "JR"},  {"GoodsComb", "ZC"},   {"GoodsGet", "SK"},
                    {"GoodsPay", "FK"},    {"GoodsFare", "FY"},     {"GoodsInCome", "QS"}, {"GoodsOutcome", "QZ"},
                    {"GoodsBank", "YH"}};
    // The numbering takes the first row, in table order, whose code begins
    // with the master table name.
    const QList<Row> types = db().rows("SELECT BillCode, BillType FROM BillType");
    // Repeats the lookup of the numbering, so the order of the seed rows is under test. GoodsIn is
    // also the beginning of GoodsInT and GoodsInOrder: were the GoodsInT row to come first,
    // GoodsIn would get JT instead of JH. GoodsOut has the same tie with GoodsOutT and
    // GoodsOutOrder, so the shorter name has to be seeded ahead of the longer ones.
    for (const auto& p : prefixes) {
        // Stays empty when no code matches, so a missing row fails the comparison below just as a
        // wrong prefix does.
        QString found;
        for (const Row& r : types)
            if (r.value("BillCode").toString().startsWith(QLatin1String(p.table), Qt::CaseInsensitive)) {
                found = r.value("BillType").toString();
                // Stopping at the first match is the point of the loop; going on would leave the
                // prefix of the last match, which for GoodsIn would be that of a longer name.
                break;
            }
        EXPECT_EQ(found, QLatin1String(p.prefix)) << p.table;
    }
    // Orders and batching bills have prefixes of their own, distinct from all.
    QSet<QString> seen;
    // Goes over the whole BillType table, not just the prefixes listed above, so a newly seeded
    // kind of bill is held to the same two rules: two characters, and not used by another kind.
    for (const Row& r : types) {
        const QString t = r.value("BillType").toString();
        EXPECT_EQ(t.size(), 2);
        EXPECT_FALSE(seen.contains(t)) << t.toStdString();
        seen.insert(t);
    }
    // Checked for presence only. Their prefixes are not pinned to a value here, but the loop above
    // already requires them to be two characters long and unique.
    for (const char* t : {"GoodsInOrder", "GoodsOutOrder", "GoodsMix"})
        EXPECT_TRUE(db().exists("SELECT 1 FROM BillType WHERE BillCode = :t", {{"t", QLatin1String(t)}})) << t;

    // A print format for every stock document kind.
    for (const char* m : kStockMasters)
        EXPECT_TRUE(db().exists("SELECT 1 FROM Reportbill WHERE ReportClass = :c AND OrderId = 1", {{"c", QLatin1String(m)}}))
            << m;

    // Rights template rows sit in the rights editor's categories.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM UserModule WHERE UseCode = '000000'").toInt(), 50);
    // The closed list of main categories. A template row seeded under a new or misspelt category
    // fails below, so a category added to the seed must be added here as well.
    const QSet<QString> mains{"基础资料", "进销存", "查帐", "辅助", "系统"};
    const QSet<QString> subs{"", "销售管理", "进货管理", "库存管理", "单据查询", "进货报表", "销售报表",
                             "产品入库", "物品领用", "库存报表", "月统计分析"};
    // Failures name the ModuleId, since the loop covers the whole template and the category text
    // alone would not tell which row is wrong.
    for (const Row& r : db().rows("SELECT * FROM UserModule WHERE UseCode = '000000'")) {
        EXPECT_TRUE(mains.contains(r.value("Sortmst").toString())) << r.value("ModuleId").toString().toStdString();
        EXPECT_TRUE(subs.contains(r.value("Sortdlt").toString())) << r.value("ModuleId").toString().toStdString();
        EXPECT_NE(r.value("RBrow").toString(), "ㄨ");
    }
    // A sample of modules that must have a template row; the count above would not notice one of
    // these being replaced by another.
    for (const char* m : {"FrmRightSet", "FrmBillIn", "frmGoodsData", "SysCostPrice", "SysBackup", "frmQryBill"})
        EXPECT_TRUE(db().exists("SELECT 1 FROM UserModule WHERE UseCode = '000000' AND ModuleId = :m",
                                {{"m", QLatin1String(m)}}))
            << m;
}

// Each code goes in once in lower case and again in upper case, and the second must be refused.
// The rule has to come from the schema, as the statements are plain SQL with no check before them.
TEST_F(SchemaTest, CodesDifferingOnlyInCaseAreTheSameCode) {
    struct Case {
        const char* table;
        const char* column;
    } cases[] = {{"Goods", "Id"},        {"Client", "Id"},        {"Supplier", "Id"},     {"Storage", "Id"},
                 {"Operationer", "Id"},  {"Department", "Id"},    {"Fare", "Id"},         {"OtherType", "Id"},
                 {"BriefSet", "Id"},     {"MoneySort", "Id"},     {"AccountSet", "Id"},   {"FirstAccount", "Id"},
                 {"SystemUser", "UseCode"}, {"GoodsSort", "sKey"}, {"BillType", "BillCode"}, {"Reportbill", "ReportCode"},
                 {"SystemModule", "ModuleCode"}, {"GoodsPay", "FundBillNo"}, {"GoodsGet", "FundBillNo"},
                 {"GoodsFare", "FundBillNo"}, {"GoodsIncome", "FundBillNo"}, {"GoodsOutcome", "FundBillNo"},
                 {"GoodsBank", "FundBillNo"}};
    for (const auto& c : cases) {
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // the code itself is bound. Only the key column is given, so the other columns must accept
        // being left out, or the first insert would already throw and end the test.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(QLatin1String(c.table), QLatin1String(c.column));
        db().execute(sql, {{"v", "ab01x"}});
        // The same statement has just succeeded with the other spelling, so the refusal can be put
        // down to the value and not to a bad table or column name.
        EXPECT_THROW(db().execute(sql, {{"v", "AB01X"}}), DbError) << c.table;
        // A third spelling, unlike either one tried above. It shows that an ordinary comparison on
        // the column ignores case too, not just the uniqueness check.
        EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = 'Ab01X'").arg(QLatin1String(c.table), QLatin1String(c.column))))
            << c.table;
    }
    // Two workstations can never store the same bill number.
    for (const char* m : kStockMasters) {
        // The date is the same for both inserts and plays no part in the refusal; what clashes is
        // the bill number, jh2612140000001 against JH2612140000001.
        const QString sql = QStringLiteral("INSERT INTO %1 (BillNo, Dates) VALUES (:v, '2026-12-14')").arg(QLatin1String(m));
        db().execute(sql, {{"v", "jh2612140000001"}});
        EXPECT_THROW(db().execute(sql, {{"v", "JH2612140000001"}}), DbError) << m;
    }
    // One stock row and one price memory per pair.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('g1', 'w1', 1)");
    // Both halves of the pair differ in case from the stored row and nothing else, so the key over
    // the pair must fold both columns for this to be refused.
    EXPECT_THROW(db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo) VALUES ('G1', 'W1')"), DbError);
    db().execute("INSERT INTO ClientPrice (Client, GoodsId) VALUES ('c1', 'g1')");
    EXPECT_THROW(db().execute("INSERT INTO ClientPrice (Client, GoodsId) VALUES ('C1', 'G1')"), DbError);
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    // Here the pair is numeric, so case plays no part: a second row for year 2026 and month 11
    // must be refused, leaving one statistics row per month.
    EXPECT_THROW(db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)"), DbError);
}

// Looks at the leading column because SQLite can normally seek in an index by a filter only when
// the filter is on its first column. An index on (BillNo, GoodsId) would not count as one for
// GoodsId.
TEST_F(SchemaTest, LedgerAndLinesAreIndexedOnTheirFilterColumns) {
    // The first column of each index of a table.
    auto leading = [&](const QString& table) {
        QSet<QString> out;
        for (const Row& ix : db().rows("SELECT name FROM pragma_index_list(:t)", {{"t", table}})) {
            // seqno counts the columns within an index from 0, so this picks the leading one.
            const Row first = db().row("SELECT name FROM pragma_index_info(:i) WHERE seqno = 0", {{"i", ix.value("name")}});
            out.insert(first.value("name").toString().toLower());
        }
        return out;
    };
    // An index has one leading column, so asking for both names means at least two indexes on each
    // row table.
    for (const char* r : kStockRows) {
        const QSet<QString> lead = leading(QLatin1String(r));
        EXPECT_TRUE(lead.contains("billno")) << r;
        EXPECT_TRUE(lead.contains("goodsid")) << r;
    }
    for (const char* m : kStockMasters) EXPECT_TRUE(leading(QLatin1String(m)).contains("dates")) << m;
    // Four leading columns, hence at least four indexes on the stock ledger; the funds ledger
    // below needs at least three.
    const QSet<QString> ledger = leading("GsInOutDlt");
    for (const char* c : {"goodsid", "storageno", "billno", "dates"}) EXPECT_TRUE(ledger.contains(c)) << c;
    const QSet<QString> funds = leading("FundGetPayDlt");
    for (const char* c : {"accountno", "fundbillno", "dates"}) EXPECT_TRUE(funds.contains(c)) << c;
}

TEST_F(SchemaTest, RightsRowsWrittenWithoutOrderKeepTheirOrder) {
    // The rights editor deletes a user's rows and writes them back without
    // OrderId; the order they were written in survives.
    db().execute("INSERT INTO UserModule (UseCode, ModuleId, ModuleName) SELECT 'u1', ModuleId, ModuleName "
                 "FROM UserModule WHERE UseCode = '000000' ORDER BY OrderId DESC");
    // OrderId was left out of the insert, so the schema has to fill it in rising order. If it
    // stayed NULL, these rows would have nothing to sort by and their order would be left to
    // chance.
    const QList<Row> rows = db().rows("SELECT ModuleId FROM UserModule WHERE UseCode = 'u1' ORDER BY OrderId");
    // Read in the descending order in which the rows were copied. With template numbers 1, 2, 3
    // the copy is written as 3, 2, 1 and must read back as 3, 2, 1. Copying in reverse makes the
    // test tell the writing order from the template's own.
    const QList<Row> tmpl = db().rows("SELECT ModuleId FROM UserModule WHERE UseCode = '000000' ORDER BY OrderId DESC");
    // Must stop the test on a mismatch, because the loop below uses one index for both lists and
    // would run past the end of a shorter template list.
    ASSERT_EQ(rows.size(), tmpl.size());
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].value("ModuleId"), tmpl[i].value("ModuleId"));
}

// A plain SQLite view refuses to be updated; it takes an INSTEAD OF trigger to pass the change on
// to the table. Without one the UPDATE below fails.
TEST_F(SchemaTest, OpeningStockRowsAreEditedThroughTheirView) {
    db().execute("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES ('G1', 'W1', 1, 2, 2)");
    // The row was stored as G1 and is sought as g1, so the view must keep the case-blind
    // comparison of the code. Sums is given along with Quantity, 3 at a price of 2 making 6, since
    // the test does not expect it to be worked out.
    db().execute("UPDATE QueryFirstStock SET Quantity = 3, Price = 2, Sums = 6, Remark = '盘盈' WHERE GoodsId = 'g1'");
    // Read from the table and not from the view, to prove the change was stored. It is the one row
    // inserted above, so no WHERE is needed.
    const Row r = db().row("SELECT * FROM FirstStock");
    EXPECT_DOUBLE_EQ(r.value("Quantity").toDouble(), 3);
    EXPECT_DOUBLE_EQ(r.value("Sums").toDouble(), 6);
    EXPECT_EQ(r.value("Remark").toString(), "盘盈");
}

TEST(GridLayoutSeeding, RowsGoInOnceAndALayoutAlreadyThereIsKept) {
    // The layout files write their rows through GridLayout; the rule that
    // turns them into TableStructure rows, on a set that already holds one
    // layout of its own.
    QTemporaryDir dir;
    Database d;
    d.open(QDir(dir.path()).filePath("layouts.mdb"), true);
    // Has to run first, as it provides TableStructure for the insert that follows. The full schema
    // is not loaded, so that the comparison at the end can list the whole content of the table.
    d.runScript(schemaText(QStringLiteral("01_system.sql")));
    // Must be there before the layout script runs, since it stands for a layout the set already
    // has. ColumnsNameb differs from ColumnsName on purpose: an overwritten row would lose that
    // text.
    d.execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, TableOrder) "
              "VALUES ('Kept', 'Id', '编号', '印', 1)");
    d.runScript(schemaText(QStringLiteral("89_grid_layouts.sql")));
    // The first row names 'kept' in lower case and a column that the stored layout lacks, and
    // still must add nothing: an existing layout is left whole, not filled up. 'New' has no layout
    // yet, so its rows go in. In the second insert 'NEW', 'name' repeats a column already written
    // and is dropped, while 'Memo' is added to the same layout.
    d.runScript(QStringLiteral(
        "INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey, ColumnsType) VALUES\n"
        "    ('kept', 'Name', '名称', 90, 2, 0, 'Edit'),\n"
        "    ('New', 'Id', '编号', 80, 1, 1, 'Edit'),\n"
        "    ('New', 'Name', '名称', 120, 2, 0, '');\n"
        // A layout written in two places: its other columns come once.
        "INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsVisible) VALUES\n"
        "    ('NEW', 'name', '名字', 60, 3, 1),\n"
        "    ('New', 'Memo', '备注', 150, 3, 0);\n"));

    QStringList rows;
    // Sorting by Id lets the expected list fix the order in which the rows were added as well as
    // their content.
    for (const Row& r : d.rows("SELECT * FROM TableStructure ORDER BY Id")) {
        QStringList v;
        // The order of these names is the order of the fields in the expected texts below. A NULL
        // is written out as a word, so that it cannot pass for an empty text.
        for (const char* c : {"TableCode", "ColumnsCode", "ColumnsName", "ColumnsNameb", "ColumnsLength",
                              "TableOrder", "IsKey", "ColumnsType", "IsVisible", "isshow"})
            v << (r.value(c).isNull() ? QStringLiteral("NULL") : r.value(c).toString());
        rows << v.join('|');
    }
    // The length 80 and the flags 0, 1 and 1 of Kept were not in its insert, so they come from the
    // table. For New, the caption fills both name columns and Width becomes ColumnsLength. Name
    // keeps 名称, 120 and place 2, not the later 名字, 60 and 3. Memo shows that IsVisible 0 is
    // carried over while isshow still comes out as 1.
    EXPECT_EQ(rows, (QStringList{"Kept|Id|编号|印|80|1|0|NULL|1|1",
                                 "New|Id|编号|编号|80|1|1|Edit|1|1",
                                 "New|Name|名称|名称|120|2|0|NULL|1|1",
                                 "New|Memo|备注|备注|150|3|0|NULL|0|1"}));
    d.close();
}

TEST(CatalogueSchema, AcctSetTable) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("AcctSet.mdb");
    // Makes the file and its table. It has to come before the open below, which does not pass the
    // true that these tests give when they open a new file.
    createCatalogueDatabase(file);
    Database d;
    d.open(file);
    const QSet<QString> cols = lowerSet(d.columns("AcctSet"));
    // The names are in lower case because lowerSet has folded the columns they are looked up in.
    for (const char* c : {"acctcode", "acctname", "dates", "isshow", "isuse", "verno"}) EXPECT_TRUE(cols.contains(c)) << c;
    d.execute("INSERT INTO AcctSet (AcctCode, Acctname, VerNo) VALUES ('a01', 'x', 'ck201604')");
    // 'A01' meets the 'a01' stored just before. The name differs, so the refusal rests on the
    // account code, which must be unique whatever its case.
    EXPECT_THROW(d.execute("INSERT INTO AcctSet (AcctCode, Acctname) VALUES ('A01', 'y')"), DbError);
    d.close();
}

/*
 * Builds the master data, opening stock and dated documents that the query tests search, and gives
 * them helpers for the main window, grid clicks and stock checks. Each document helper writes a
 * detail row, a stock movement and a ledger row for every line, then inserts the header, because
 * the total is known only once the lines are summed. The order in SetUp matters: opening stock
 * precedes the documents, which follow by date, since issues draw on stock already there and a
 * return reads the issue it reverses.
 */
#include "query_fixture.h"

#include <QTableView>
#include <QTest>

#include "documents/stock_posting.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "foundation/stock_check.h"
#include "masterdata/category_tree_registration_ui.h"
#include "shell/footer_sums_grid_widget.h"
#include "shell/query_base_window.h"

using namespace qv;

namespace qvtest {

namespace {

// Takes a run-time char pointer, which QStringLiteral cannot, so the fields of the tables below
// and plain literals share one UTF-8 conversion.
QString u(const char* s) { return QString::fromUtf8(s); }

// Line sums are rounded here before they are added up, so a header total is the sum of the stored
// line sums: 5 at 8.5 and 4 at 3 give 42.5 + 12 = 54.5.
double rounded(double v) { return RoundTo(2, v); }

}  // namespace

void QueryFixture::SetUp() {
    AcctSetFixture::SetUp();
    // The condition dialogs pick categories through the registered trees.
    registerCategoryTreeWindows();
    Database& d = db();
    // There is no WHERE, so every AcctInfo row gets these values. The report title is set in the
    // session as well, so both places agree.
    d.execute(u("UPDATE AcctInfo SET CorpName = '测试商贸', ReportTitle = '测试商贸有限公司', IfAlert = 0, IsFirstIn = 0"));
    session().BooksStartDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    session().ReportTitleText = u("测试商贸有限公司");

    // Each tuple is pasted into the SQL as text, so a value with a quote would have to double it.
    // A child key extends its parent's key (01, then 0101), and the top level names 00 as its
    // parent.
    for (const char* row : {"('01', '电子产品', '00')", "('0101', '手机', '01')", "('02', '食品', '00')"})
        d.execute(u("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ") + u(row));
    for (const char* row : {"('01', '华东', '00')", "('0101', '上海', '01')", "('02', '华南', '00')"})
        d.execute(u("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ") + u(row));

    struct G {
        const char *id, *name, *unit, *barcode, *model, *standard, *brand, *factory, *sort, *sortName, *supplier;
    };
    // G001 sits in 0101 and G002 directly in the parent 01, which tells an exact category match
    // from one that takes in the children. The names of G004 and G005 carry the LIKE wildcards %
    // and _ and a single quote, for searches that must take them literally.
    const G goods[] = {
        {"G001", "手机A", "台", "6901001", "M-10", "128G", "星牌", "深圳", "0101", "手机", "S01"},
        {"G002", "平板B", "台", "6901002", "T-20", "10寸", "星牌", "深圳", "01", "电子产品", "S02"},
        {"G003", "饼干", "盒", "6902003", "B-1", "500g", "香园", "广州", "02", "食品", "S02"},
        {"G004", "50%_特价包", "个", "", "", "", "", "", nullptr, nullptr, nullptr},
        {"G005", "O'Neil杯", "个", "6901005", "C-5", "350ml", "欧尼", "宁波", "02", "食品", "S01"},
    };
    // A null pointer becomes a null QVariant and so SQL NULL, while any string is bound as text.
    // G004 therefore has no category or supplier at all.
    const auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    // The values are bound rather than pasted as for the categories, because the quote in O'Neil杯
    // would end a pasted literal.
    for (const G& g : goods)
        d.execute(u("INSERT INTO Goods (Id, Name, Unit, Barcode, Model, Standard, Brand, Factory, SortCode, "
                    "SortName, Supplier) VALUES (:i, :n, :u, :b, :m, :s, :br, :f, :sc, :sn, :sp)"),
                  {{"i", text(g.id)},      {"n", text(g.name)},    {"u", text(g.unit)},  {"b", text(g.barcode)},
                   {"m", text(g.model)},   {"s", text(g.standard)}, {"br", text(g.brand)}, {"f", text(g.factory)},
                   {"sc", text(g.sort)},   {"sn", text(g.sortName)}, {"sp", text(g.supplier)}});

    struct P {
        const char *id, *name, *sort, *tel, *contact;
        int client, supplier;
    };
    // The last two numbers are the client and supplier flags, and no partner here has both set.
    const P partners[] = {
        {"C001", "上海百货", "0101", "021-1111", "王经理", 1, 0}, {"C002", "杭州商城", "01", "0571-2222", "李经理", 1, 0},
        {"C003", "广州超市", "02", "020-3333", "陈经理", 1, 0},   {"C004", "散客", nullptr, nullptr, nullptr, 1, 0},
        {"S01", "深圳电子厂", nullptr, "0755-1", "周厂长", 0, 1}, {"S02", "广州食品厂", nullptr, "020-2", "吴厂长", 0, 1},
    };
    // Post code, tax number and bank number depend on the telephone: C001 gets TX-C001 and
    // BK-C001, while C004 has no telephone and stays NULL in all of them.
    for (const P& p : partners)
        d.execute(u("INSERT INTO Client (Id, Name, SortCode, Tel, Contact, PostCode, TaxNo, BankNo, IsClient, "
                    "IsSupplier) VALUES (:i, :n, :s, :t, :c, :pc, :tx, :bk, :ic, :is)"),
                  {{"i", text(p.id)},
                   {"n", text(p.name)},
                   {"s", text(p.sort)},
                   {"t", text(p.tel)},
                   {"c", text(p.contact)},
                   {"pc", p.tel ? QVariant(u("200000")) : QVariant()},
                   {"tx", p.tel ? QVariant(u("TX-") + u(p.id)) : QVariant()},
                   {"bk", p.tel ? QVariant(u("BK-") + u(p.id)) : QVariant()},
                   {"ic", p.client},
                   {"is", p.supplier}});
    d.execute(u("INSERT INTO Storage (Id, Name) VALUES ('W01', '一号仓'), ('W02', '二号仓')"));
    d.execute(u("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三'), ('E02', '李四')"));
    d.execute(u("INSERT INTO Department (Id) VALUES ('销售一部'), ('销售二部'), ('生产部')"));

    // Opening stock.
    struct S {
        const char *goods, *storage;
        double qty, price;
    };
    // The same figures go into the opening table and the current stock, so the two agree before
    // the first document moves anything. G001 starts with 10 at 1000, a sum of 10000.
    for (const S& s : {S{"G001", "W01", 10, 1000}, S{"G002", "W01", 5, 2000}, S{"G003", "W02", 100, 5},
                       S{"G004", "W01", 20, 2}, S{"G005", "W02", 10, 8}}) {
        const Params p{{"g", u(s.goods)}, {"w", u(s.storage)}, {"q", s.qty}, {"p", s.price}, {"s", s.qty * s.price}};
        d.execute(u("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES (:g, :w, :q, :p, :s)"), p);
        d.execute(u("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, FirstQty, FirstPrice, "
                    "FirstSum) VALUES (:g, :w, :q, :p, :s, :q, :p, :s)"),
                  p);
    }

    // February.
    purchase(u("JH24020500001"), u("2024-02-05"), u("S01"), {{"G001", "W01", 5, 1100}});
    // After the purchase of 5 and this issue of 2, G001 stands at 10 + 5 - 2 = 13, and G003 at 100
    // - 10 = 90.
    issue(u("XS24021000001"), u("2024-02-10"), u("C001"), u("E01"), u("销售一部"),
          {{"G001", "W01", 2, 1500}, {"G003", "W02", 10, 8}});
    // March.
    issue(u("XS24030100001"), u("2024-03-01"), u("C001"), u("E01"), u("销售一部"),
          {{"G001", "W01", 3, 1500, 653.85}, {"G002", "W01", 1, 2600, 377.78}});
    purchase(u("JH24030200001"), u("2024-03-02"), u("S02"), {{"G003", "W02", 30, 5}});
    // G003 goes from 90 to 120 with the purchase before and to 100 here; G001 drops from 10 to 9.
    issue(u("XS24030500001"), u("2024-03-05"), u("C002"), u("E02"), u("销售二部"),
          {{"G003", "W02", 20, 8}, {"G005", "W02", 2, 12}, {"G001", "W01", 1, 1450}});
    production(u("CR24030800001"), u("2024-03-08"), u("生产部"), {{"G003", "W02", 50, 4}});
    // The null department is stored as NULL, so grouping or filtering by department meets an issue
    // that has none.
    issue(u("XS24031000001"), u("2024-03-10"), u("C003"), u("E02"), QVariant(),
          {{"G003", "W02", 5, 8.5}, {"G004", "W01", 4, 3}});
    salesReturn(u("XT24031200001"), u("2024-03-12"), u("C003"), u("E02"), u("XS24031000001"), 2, {"G004", "W01", 4, 3});
    salesReturn(u("XT24031400001"), u("2024-03-14"), u("C001"), u("E01"), u("XS24030100001"), 1,
                {"G001", "W01", 1, 1500});
    // The time of day matters: a range whose end is compared as midnight of the 15th would miss
    // this issue.
    issue(u("XS24031500001"), u("2024-03-15 16:20:00"), u("C004"), u("E01"), u("销售一部"), {{"G002", "W01", 1, 2600}});
    // Ends the run with 9 of G001, 3 of G002, 145 of G003, 20 of G004 and 8 of G005. A new
    // document here changes these balances and the row counts that tests expect.
    issue(u("XS24031600001"), u("2024-03-16"), u("C001"), u("E01"), u("销售一部"), {{"G001", "W01", 1, 1500}});
}

void QueryFixture::TearDown() {
    // The main window is closed before the base tears down what was set up ahead of it.
    closeMain();
    AcctSetFixture::TearDown();
}

TFrmMain& QueryFixture::openMain() {
    TFrmMain& m = openMainOn(QDate(2024, 3, 15));
    // Set again after the opening, so this start date holds on return whatever the opening put
    // into the session.
    session().BooksStartDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    return m;
}

::testing::AssertionResult QueryFixture::stockHolds() {
    // Every mismatch goes into the failure text on its own line, so one failed check shows all the
    // goods that disagree.
    const QList<StockMismatch> bad = checkStock(db());
    if (bad.isEmpty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const StockMismatch& m : bad) r << m.describe().toStdString() << "\n";
    return r;
}

void QueryFixture::doubleClick(TMDIBaseQuery* w, int row) {
    QTableView* v = w->DBGridEh1->view();
    // A row outside the visible area has no usable rectangle to click, so it is scrolled into view
    // before its position is read.
    v->scrollTo(v->model()->index(row, 0));
    const QRect r = v->visualRect(v->model()->index(row, 0));
    // visualRect gives viewport coordinates, so the events go to the viewport and not to the view.
    // The single click comes first, as it would from a real mouse.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Keeps the order of the rows and any duplicates, so a test can compare the whole list at once; a
// null value comes out as an empty text.
QStringList QueryFixture::column(const QList<Row>& rows, const QString& field) const {
    QStringList out;
    for (const Row& r : rows) out << r.value(field).toString();
    return out;
}

// Shared by purchase() and production(), which differ in detail table, operation text and partner.
// It writes no header and returns the total for the caller to store there. Line numbers start at
// 1.
double QueryFixture::receiptLines(const QString& detailTable, const QString& opType, const QString& billNo,
                                  const QString& dates, const QString& partner, const QList<Line>& lines) {
    TQVExportStock stock(db());
    double total = 0;
    int item = 0;
    for (const Line& l : lines) {
        const double sums = rounded(l.qty * l.price);
        total += sums;
        ++item;
        // A table name cannot be a bound parameter, so it is put into the text, and the callers
        // pass fixed names. :p and :s are each used twice because a receipt's cost is its own
        // price and sum.
        db().execute(QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, "
                                    "CostPrice, CostSum) VALUES (:b, :i, :g, :w, :q, :p, :s, :p, :s)")
                         .arg(detailTable),
                     {{"b", billNo}, {"i", item}, {"g", u(l.goods)}, {"w", u(l.storage)}, {"q", l.qty},
                      {"p", l.price}, {"s", sums}});
        stock.MoveStockWithCost(TQVExportStock::In, u(l.goods), u(l.storage), l.qty, sums);
        stock.WriteStockLedger(TQVExportStock::In, parseDate(dates), billNo, opType, u(l.goods), u(l.storage), l.qty,
                               l.price, sums, opType, item, sums, partner, QString());
    }
    return total;
}

void QueryFixture::purchase(const QString& billNo, const QString& dates, const QString& supplier,
                            const QList<Line>& lines) {
    const double total = receiptLines(u("DetailGsIn"), u("进货入仓"), billNo, dates, supplier, lines);
    db().execute(u("INSERT INTO GoodsIn (BillNo, Dates, Operator, Operationer, Supplier, TotalSum, isRk) "
                   "VALUES (:b, :d, 'admin', 'E01', :s, :t, 1)"),
                 {{"b", billNo}, {"d", dates}, {"s", supplier}, {"t", total}});
}

// A production receipt has no partner, so the ledger rows get an empty one; the department is kept
// in the header only.
void QueryFixture::production(const QString& billNo, const QString& dates, const QString& dept,
                              const QList<Line>& lines) {
    const double total = receiptLines(u("DetailProdIn"), u("产品入仓"), billNo, dates, QString(), lines);
    db().execute(u("INSERT INTO GoodsProdIn (BillNo, Dates, Operator, Clerk, Department, TotalSum, isRk) "
                   "VALUES (:b, :d, 'admin', 'E01', :dp, :t, 1)"),
                 {{"b", billNo}, {"d", dates}, {"dp", dept}, {"t", total}});
}

// Sale value and cost are kept apart: sums is quantity times selling price and goes into the
// total, while cost is what the stock component returns for the movement.
void QueryFixture::issue(const QString& billNo, const QString& dates, const QString& client, const QString& clerk,
                         const QVariant& dept, const QList<Line>& lines) {
    TQVExportStock stock(db());
    const QString clientName = db().scalar(u("SELECT Name FROM Client WHERE Id = :c"), {{"c", client}}).toString();
    double total = 0;
    int item = 0;
    for (const Line& l : lines) {
        const double sums = rounded(l.qty * l.price);
        total += sums;
        ++item;
        // Runs before the insert because the detail row stores this cost. The unit cost is then
        // divided out of it, so a line's quantity must not be zero.
        const double cost = stock.MoveStockAtCost(TQVExportStock::Out, u(l.goods), u(l.storage), l.qty, l.price);
        // A tax sum on the line switches the rate to 17. The sums given are the tax contained in
        // the price: 4500 * 17 / 117 = 653.85 and 2600 * 17 / 117 = 377.78.
        db().execute(u("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, "
                       "CostPrice, CostSum, TaxRate, TaxSums) VALUES (:b, :i, :g, :w, :q, :p, :s, :cp, :c, :tr, :t)"),
                     {{"b", billNo}, {"i", item}, {"g", u(l.goods)}, {"w", u(l.storage)}, {"q", l.qty},
                      {"p", l.price}, {"s", sums}, {"cp", rounded(cost / l.qty)}, {"c", cost},
                      {"tr", l.taxSums ? 17 : 0}, {"t", l.taxSums}});
        stock.WriteStockLedger(TQVExportStock::Out, parseDate(dates), billNo, u("销售出仓"), u(l.goods), u(l.storage),
                               l.qty, l.price, cost, u("销售出仓"), item, sums, client, clientName);
    }
    db().execute(u("INSERT INTO GoodsOut (BillNo, Dates, Operator, Operationer, Department, Client, TotalSum, isRk) "
                   "VALUES (:b, :d, 'admin', :o, :dp, :c, :t, 1)"),
                 {{"b", billNo}, {"d", dates}, {"o", clerk}, {"dp", dept}, {"c", client}, {"t", total}});
}

// Reverses one issue line in four places: its own detail row, the stock, the ledger and the
// returned figures on the issue line. The header follows with the sum of the single line as its
// total.
void QueryFixture::salesReturn(const QString& billNo, const QString& dates, const QString& client,
                               const QString& clerk, const QString& issueNo, int issueLine, const Line& l) {
    TQVExportStock stock(db());
    const QString clientName = db().scalar(u("SELECT Name FROM Client WHERE Id = :c"), {{"c", client}}).toString();
    const double sums = rounded(l.qty * l.price);
    // Back into stock at the cost the issue line took out.
    const double costPrice = db().scalar(u("SELECT CostPrice FROM DetailGsO WHERE BillNo = :b AND ItemIndex = :i"),
                                         {{"b", issueNo}, {"i", issueLine}})
                                 .toDouble();
    const double cost = rounded(costPrice * l.qty);
    db().execute(u("INSERT INTO DetailGsOutT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, "
                   "CostPrice, CostSum, OldBillNo) VALUES (:b, 1, :g, :w, :q, :p, :s, :cp, :c, :o)"),
                 {{"b", billNo}, {"g", u(l.goods)}, {"w", u(l.storage)}, {"q", l.qty}, {"p", l.price}, {"s", sums},
                  {"cp", costPrice}, {"c", cost}, {"o", issueNo}});
    stock.MoveStockWithCost(TQVExportStock::In, u(l.goods), u(l.storage), l.qty, cost);
    // The stock moves In with a positive quantity, but the ledger row is an Out with negative
    // quantity, cost and sum, so adding up the Out rows gives sales net of returns.
    stock.WriteStockLedger(TQVExportStock::Out, parseDate(dates), billNo, u("销售退货"), u(l.goods), u(l.storage),
                           -l.qty, l.price, -cost, u("销售退货"), 1, -sums, client, clientName);
    // Adds to the earlier figures, so several returns against one line accumulate. issue() does
    // not set these columns, so they need a numeric default: NULL plus a number stays NULL.
    db().execute(u("UPDATE DetailGsO SET BackQty = BackQty + :q, BackSum = BackSum + :s, BCostSum = BCostSum + :c "
                   "WHERE BillNo = :b AND ItemIndex = :i"),
                 {{"q", l.qty}, {"s", sums}, {"c", cost}, {"b", issueNo}, {"i", issueLine}});
    db().execute(u("INSERT INTO GoodsOutT (BillNo, Dates, Operator, Operationer, Client, BillOutNo, TotalSum, isRk) "
                   "VALUES (:b, :d, 'admin', :o, :c, :x, :t, 1)"),
                 {{"b", billNo}, {"d", dates}, {"o", clerk}, {"c", client}, {"x", issueNo}, {"t", sums}});
}

}  // namespace qvtest

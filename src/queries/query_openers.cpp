/*
 * Holds the table that ties a menu command to its query window: the module, the condition dialog,
 * the window class, the statement's texts and the marks for opening it. The table is built at the
 * first call of queryOpeners() and stays unchanged afterwards. The other lookups go through it,
 * queryOpener() for a whole entry and openerStatement() for the select and order texts alone.
 * Command ids are the keys. Modules are not, since NQryProdIndlt and NQryProdIn share module,
 * dialog and window but differ in order text and marks.
 */
#include "queries/query_openers.h"

#include "foundation/common.h"

namespace qv {

namespace {

// Turns the table's literals into QString; an empty literal gives an empty string, which stands in
// the table for a dialog or statement that the entry does not have.
QString u(const char* text) { return QString::fromUtf8(text); }

// The texts are those the windows run; a condition goes between select and
// order text.
const char* const kDetailOrder = " order by Dates,Billno,Itemindex";

// Builds the whole list by value. An entry with an empty select carries ModalQuery or OwnOpening,
// so a new entry without a statement needs one of these marks too. The entries without a dialog
// class, such as NQryStockTotal, are marked OwnOpening. The list order matters to lookups only if
// an id is entered twice, because the first match is then the one found.
QList<QueryOpener> buildOpeners() {
    // Short names keep the rows of the table readable. The marks are bits joined with |, as in C |
    // M or C | EndDateCaption, and 0 sets none of them. A mark used by a single entry is written
    // out in full there.
    constexpr unsigned C = CopyCondCaption;
    constexpr unsigned M = ModalQuery;
    constexpr unsigned Own = OwnOpening;
    // Takes the texts in the order they are easiest to read in a row, with the fixed condition
    // last because few entries have one. NQryInOrder and NQryOutOrder pass "Quantity>BeQuantity"
    // there, which limits their rows to those where Quantity exceeds BeQuantity; the other entries
    // leave it empty. The dialog comes before the window class, and since both are plain strings,
    // swapping them compiles and shows up only when the command is used.
    const auto o = [](const char* id, const char* module, const char* dialog, const char* window,
                      const char* select, const char* order, unsigned marks, const char* fixed = "") {
        // The values are matched by position with the members of QueryOpener. The fixed condition,
        // last among the parameters, moves between select and order text here, so a change to the
        // order of the members has to be repeated in this line.
        return QueryOpener{u(id),     u(module), u(dialog), u(window),
                           u(select), u(fixed),  u(order),  marks};
    };
    // No select text has a where of its own, and the order texts start with a blank, so a
    // condition fits between them without running into a word. In the summaries that part also
    // holds the group by: the condition thus picks the rows before they are added up. A plain
    // column of a summary's select is repeated in its group by, and both have to be changed
    // together. An added column also splits the sums, for instance one line per goods and brand
    // instead of one per goods.
    return {
        // Purchase reports.
        o("NQryInSupplierDlt", "FrmInSupplierDlt", "TFrmInCondDlt", "TFrmINSupplierDlt", "select * from QueryInDlt",
          kDetailOrder, C),
        o("NQryInSupplier", "FrmInSupplier", "TFrmInCondDlt", "TFrmINSupplier",
          "select Supplier,SupplierName,Sum(Quantity) as Quantity,sum(sums) as sums,sum(TaxSums) as TaxSums,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QueryInDlt",
          " group by  Supplier,SupplierName order by Supplier", C),
        o("NQryInDept", "FrmInDept", "TFrmInCondDlt", "TFrmINDept",
          "select Department,Sum(Quantity) as Quantity,sum(sums) as sums,sum(TaxSums) as TaxSums,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QueryInDlt",
          " group by Department order by Department", C),
        o("NQryInGoodsDlt", "FrmInGoodsDlt", "TFrmInCondDlt", "TFrmINGoodsDlt", "select * from QueryInDlt",
          kDetailOrder, C),
        o("NQryInGoods", "FrmInGoods", "TFrmInCondDlt", "TFrmINGoods",
          "select GoodsId,GoodsName,Unit,Standard,model,Factory,Brand,Sum(Quantity) as Quantity,sum(sums) as sums,"
          "sum(TaxSums) as TaxSums,sum(BackQty) as BackQty,sum(BackSum) as BackSum,sum(SingleSums) as SingleSums "
          "from QueryInDlt",
          " group by  GoodsId,GoodsName,Unit,Standard,model,Factory,Brand order by GoodsId", C),
        o("NQryInOperationerDlt", "FrmInOperationerDlt", "TFrmInCondDlt", "TFrmINOperationerDlt",
          "select * from QueryInDlt", kDetailOrder, C),
        o("NQryInOperationer", "FrmInOperationer", "TFrmInCondDlt", "TFrmINOperationer",
          "select Operationer,OperationerName,Sum(Quantity) as Quantity,sum(sums) as sums,sum(TaxSums) as TaxSums,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QueryInDlt",
          " group by  Operationer,OperationerName order by Operationer", C),
        o("NQryInPrice", "FrmINSupPrice", "TFrmInPriceCond", "TFrmINSupPrice", "select * from QuerySupPrice",
          " order by GoodsId,Supplier", C | EndDateCaption),
        o("NQryInBack", "FrmInBack", "TFrmInCondDlt", "TFrmINBack", "select * from QueryInBack", kDetailOrder, C),
        o("N68", "FrmBuyBackGoods", "TFrmInCondDlt", "TFrmBuyBackGoods",
          "select GoodsId,GoodsName,Unit,Standard,model,Factory,Sum(InQty) as InQty,sum(InSum) as InSum,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QueryBuyBack",
          "  group by  GoodsId,GoodsName,Unit,Standard,model,Factory order by GoodsId", C),
        o("N69", "FrmBuyBackSupplier", "TFrmInCondDlt", "TFrmBuyBackSupplier",
          "select Supplier,SupplierName,Tel,Contact,Postcode,TaxNo,BankNo,Sum(InQty) as InQty,sum(InSum) as InSum,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QueryBuyBack",
          "  group by Supplier,SupplierName,Tel,Contact,Postcode,TaxNo,BankNo order by Supplier", C),

        // Sales reports.
        o("NOutGoodsList", "FrmOutGoodsList", "TFrmOutCondDlt", "TFrmOutGoodsList", "", "", C | M),
        o("NOutClientList", "FrmOutClientList", "TFrmOutCondDlt", "TFrmOutClientList", "", "", C | M),
        o("NOutOperationerList", "FrmOutOperationerList", "TFrmOutCondDlt", "TFrmOutOperationerList", "", "", C | M),
        o("NQryOutClientDlt", "FrmOutClientDlt", "TFrmOutCondDlt", "TFrmOutClientDlt", "select * from QueryOutDlt",
          " order by dates,Billno,Itemindex", C),
        o("NQryOutClient", "FrmOutClient", "TFrmOutCondDlt", "TFrmOutClient",
          "select Client,ClientName,Sum(Quantity) as Quantity,sum(sums) as sums,sum(TaxSums) as TaxSums,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QueryOutDlt",
          " group by  Client,ClientName order by Client", C),
        o("NQryOutDept", "FrmOutDept", "TFrmOutCondDlt", "TFrmOutDept",
          "select Department,Sum(Quantity) as Quantity,sum(sums) as sums,sum(TaxSums) as TaxSums,"
          "sum(BackQty) as BackQty,sum(BackSum) as Backsum  from QueryOutDlt",
          "  group by  Department order by Department", C),
        o("NQryOutGoodsDlt", "FrmOutGoodsDlt", "TFrmOutCondDlt", "TFrmOutGoodsDlt", "select * from QueryOutDlt",
          " order by dates,Billno,Itemindex", C),
        o("NQryOutGoods", "FrmOutGoods", "TFrmOutCondDlt", "TFrmOutGoods",
          "select GoodsId,GoodsName,Unit,Standard,model,Factory,Brand,Sum(Quantity) as Quantity,sum(sums) as sums,"
          "sum(TaxSums) as TaxSums,sum(BackQty) as BackQty,sum(BackSum) as Backsum  from QueryOutDlt",
          "  group by  GoodsId,GoodsName,Unit,Standard,model,Factory,Brand order by GoodsId", C),
        // The gross profit and the money sums add up each figure's whole
        // ten-thousandths (Fixed4::exactSql): no binary residue in a profit.
        o("N45", "FrmOutGainDlt", "TFrmOutCondDlt", "TFrmOutGainDlt",
          "select *,(tenThousandths(Sums)-tenThousandths(BackSum)-tenThousandths(Costsum)+tenThousandths(BCostSum))"
          "/10000.0 as GainSum from QueryOutGain",
          " order by GoodsId", C),
        o("NQryOutGain", "FrmOutGain", "TFrmOutCondDlt", "TFrmOutGain",
          "select GoodsId,GoodsName,Unit,Model,Standard,Sum(Quantity) as Quantity,"
          "sum(tenThousandths(Sums))/10000.0 as sums,sum(BackQty) as BackQty,"
          "sum(tenThousandths(BackSum))/10000.0 as BackSum,"
          "(sum(tenThousandths(CostSum))-sum(tenThousandths(BCostSum)))/10000.0 as CostSum,"
          "(sum(tenThousandths(Sums))-sum(tenThousandths(BackSum))-sum(tenThousandths(CostSum))"
          "+sum(tenThousandths(BCostSum)))/10000.0 as GainSum from QueryOutGain",
          " group by  GoodsId,GoodsName,Model,Standard,Unit order by GoodsId", C),
        o("NOutClientGain", "FrmOutClientGain", "TFrmOutCondDlt", "TFrmOutClientGain",
          "select Client,ClientName,Sum(Quantity) as Quantity,sum(tenThousandths(Sums))/10000.0 as sums,"
          "(sum(tenThousandths(CostSum))-sum(tenThousandths(BCostSum)))/10000.0 as CostSum,"
          "(sum(tenThousandths(Sums))-sum(tenThousandths(BackSum))-sum(tenThousandths(CostSum))"
          "+sum(tenThousandths(BCostSum)))/10000.0 as GainSum,sum(BackQty) as BackQty,"
          "sum(tenThousandths(BackSum))/10000.0 as BackSum from QueryOutGain",
          " group by  Client,ClientName order by Client", C),
        o("NQryOutBack", "FrmOutBack", "TFrmOutCondDlt", "TFrmOutBack", "select * from QueryOutBack", kDetailOrder,
          C),
        o("NQrySaleBack", "FrmSaleBackGoods", "TFrmOutCondDlt", "TFrmSaleBackGoods",
          "select GoodsId,GoodsName,Unit,Standard,model,Factory,Sum(OutQty) as OutQty,sum(OutSum) as OutSum,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum  from QuerySaleBack",
          "  group by  GoodsId,GoodsName,Unit,Standard,model,Factory order by GoodsId", C),
        o("NQrySaleBackClient", "FrmSaleBackClient", "TFrmOutCondDlt", "TFrmSaleBackClient",
          "select Client,ClientName,Tel,Contact,Postcode,TaxNo,BankNo,Sum(OutQty) as OutQty,sum(OutSum) as OutSum,"
          "sum(BackQty) as BackQty,sum(BackSum) as BackSum from QuerySaleBack",
          "  group by Client,ClientName,Tel,Contact,Postcode,TaxNo,BankNo order by Client", C),

        // Production and material reports.
        o("NQryProdInDeptZ", "FrmProdInDeptZ", "TFrmProdInCond", "TFrmProdInDeptZ",
          "select Department,Sum(Quantity) as Quantity,sum(sums) as sums  from QueryProdin",
          " group by Department  order by Department", 0),
        o("NQryProdInDept", "FrmProdInDept", "TFrmProdInCond", "TFrmProdInDept", "select * from QueryProdIn",
          kDetailOrder, 0),
        o("NQryProdInZ", "FrmProdInGoodsZ", "TFrmProdInCond", "TFrmProdInGoodsZ",
          "select GoodsId,GoodsName,Sum(Quantity) as Quantity,sum(sums) as sums  from QueryProdin",
          " group by  GoodsId,GoodsName order by GoodsId", 0),
        o("NQryProdIndlt", "FrmProdInGoods", "TFrmProdInCond", "TFrmProdInGoods", "select * from QueryProdIn",
          kDetailOrder, 0),
        o("N54", "FrmMatOutDeptZ", "TFrmProdInCond", "TFrmMatOutDeptZ",
          "select Department,Sum(Quantity) as Quantity,sum(sums) as sums,Sum(BackQty) as BackQty,"
          "Sum(BackSum) as BackSum,Sum(Quantity-Backqty) as RealQty,Sum(Sums-BackSum) as RealSum from QueryMatOutIn",
          " Group by Department  order by Department", C),
        o("NQryMatOutZ", "FrmMatOutGoodsZ", "TFrmProdInCond", "TFrmMatOutGoodsZ",
          "select  GoodsId,GoodsName,Unit,Model,Standard,Brand,Sum(Quantity) as Quantity,sum(sums) as sums,"
          "Sum(BackQty) as BackQty,Sum(BackSum) as BackSum,Sum(Quantity-Backqty) as RealQty,"
          "Sum(Sums-BackSum) as RealSum from QueryMatOutIn",
          " group by  GoodsId,GoodsName,Unit,Model,Standard,Brand order by GoodsId", C),
        o("NQryMatOut", "FrmMatOutGoods", "TFrmProdInCond", "TFrmMatOutGoods", "select * from QueryMatOut",
          kDetailOrder, C),
        o("NQryMatIn", "FrmMatInGoods", "TFrmProdInCond", "TFrmMatInGoods", "select * from QueryMatIn", kDetailOrder,
          C),

        // Stock reports. The stock dialogs have no dates: an empty condition
        // lists every stock row.
        o("NQryStockQuick", "FrmStock", "TFrmStockCond", "TFrmStock", "select * from Querystock", "  order by GoodsId",
          C | KeepDateCaption),
        // Its own query button checks the browse right on "FrmStockZong"; the
        // menu checks the same right.
        o("NQryStockZong", "FrmStockZong", "TFrmStockCond", "TFrmStockZong",
          "select GoodsId,GoodsName,Unit,Model,Standard,Factory,supplier,SupplierName,sum(Quantity) as Quantity,"
          "sum(CostSum) as Sums from Querystock",
          " group by GoodsId,GoodsName,Unit,Model,Standard,Factory,supplier,SupplierName order by GoodsId",
          C | ClearDateCaption),
        o("NQryStockfb", "FrmStockfb", "TFrmStockfbCond", "TFrmStockfb", "", "", C | Own),
        o("NQryStockTotal", "FrmStockTotal", "", "TFrmStockTotal", "", "", Own),
        o("NQryMoveGoods", "FrmMoveGoods", "TFrmMoveCondDlt", "TFrmMoveGoods", "select * from QueryMove",
          kDetailOrder, C),
        o("N36", "FrmcheckGoods", "TFrmStockCondDlt", "TFrmCheckGoods", "select * from Querycheck", kDetailOrder, C),
        o("NQryGoodsComb", "FrmCombGoods", "TFrmCombCondDlt", "TFrmCombGoods", "select * from QueryCombIn",
          kDetailOrder, C),
        o("NQryBorrInOutZ", "FrmBorrInOutZ", "TFrmBorrInOutCondDlt", "TFrmBorrInOutZ",
          "select GoodsId,GoodsName,Unit,Model,Standard,Factory,sum(Inqty) as InQty,sum(InSum) as InSum,"
          "sum(OutQty) as OutQty,sum(OutSum) as OutSum from QueryBorrInOut",
          " Group by GoodsId,GoodsName,Unit,Model,Standard,Factory  order by GoodsId", 0),
        o("NQryBorrInOut", "FrmBorrInOutDlt", "TFrmBorrInOutCondDlt", "TFrmBorrInOutDlt",
          "select * from QueryBorrInOut", " order by Dates", 0),
        o("NQryOtherInGoods", "FrmOtherInGoods", "TFrmOtherInCondDlt", "TFrmOtherInGoods",
          "select * from QueryOtherIn", kDetailOrder, C),
        o("NQryOtherOutGoods", "FrmOtherOutGoods", "TFrmOtherOutCondDlt", "TFrmOtherOutGoods",
          "select * from QueryOtherOut", kDetailOrder, C),
        o("NQryChgPriceGoods", "FrmchgPriceGoods", "TFrmStockCondDlt", "TFrmChgPriceGoods",
          "select * from QueryChgPrice", kDetailOrder, C),

        // Statistics.
        o("NQryMonSale", "FrmMonsaleStat", "TFrmOutSaleDateCond", "TFrmMonSaleStat", "", "", C | Own),
        o("NQryYearSale", "FrmYearsaleStat", "TFrmOutSaleYearCond", "TFrmYearSaleStat", "", "", C | Own),

        // Openers without an item of the report menus.
        o("NQryGetDlt", "FrmGetDlt", "TFrmGetCondDlt", "TFrmGetDlt", "", "", M),
        o("NQryPayDlt", "FrmPayDlt", "TFrmPayCondDlt", "TFrmPayDlt", "", "", M),
        o("NQryGetTotal", "FrmGet", "", "TFrmGet", "", "", Own),
        o("NQryPayTotal", "FrmPay", "", "TFrmPay", "", "", Own),
        o("NOtherFare", "FrmFareDlt", "TFrmFareCondDlt", "TFrmFareDlt", "SELECT * from QueryFare", " order by dates", 0),
        o("NQryFareType", "FrmFareZong", "TFrmFareCondDlt", "TFrmFareZong",
          "SELECT  FareId,sum(ItemSum) as ItemSum  from QueryFare", " group by Fareid order by Fareid", C),
        o("N66", "FrmFareDept", "TFrmFareCondDlt", "TFrmFareDept", "", "", C | Own),
        o("N67", "FrmFareOpr", "TFrmFareCondDlt", "TFrmFareOpr", "", "", C | Own),
        o("NOtherInCome", "FrmInComeDlt", "TFrmInComeCondDlt", "TFrmInComeDlt", "SELECT * from QueryIncome",
          " order by dates", 0),
        o("NOtherOutCome", "FrmOutComeDlt", "TFrmInComeCondDlt", "TFrmOutComeDlt", "SELECT * from QueryOutcome",
          " order by dates", 0),
        o("NOtherBankDlt", "FrmOtherBankDlt", "TFrmBankCond", "TFrmOtherBankDlt", "SELECT * from QueryBank",
          " order by dates", 0),
        o("N20", "FrmClientAcct", "TFrmClientAcctCond", "TFrmClientAcct", "select * from QueryClientAcct",
          " order by Dates", 0),
        o("N21", "FrmSupplierAcct", "TFrmSupplierAcctCond", "TFrmSupplierAcct", "select * from QuerySupplierAcct",
          " order by Dates", 0),
        o("N60", "FrmMatOutDept", "TFrmProdInCond", "TFrmMatOutDept", "select * from QueryMatOut", " order by Dates",
          0),
        o("NQryProdIn", "FrmProdInGoods", "TFrmProdInCond", "TFrmProdInGoods", "select * from QueryProdIn",
          " order by Dates", C),
        o("NQryOutOperationer", "FrmOutOperationersa", "TFrmOutCondDlt", "TFrmOutOperationersa",
          "select * from QueryOperationer", " order by dates", C),
        o("NQryInOrder", "FrmInOrder", "TFrmInCondDlt", "TFrmINOrder", "select * from QueryInOrder",
          " order by dates", C, "Quantity>BeQuantity"),
        o("NQryOutOrder", "FrmOutOrder", "TFrmOutCondDlt", "TFrmOutOrder", "select * from  QueryOutOrder",
          " order by dates", C, "Quantity>BeQuantity"),
    };
}

}  // namespace

// Hands out the one shared list by reference. Callers may keep the reference, or a pointer to an
// entry, for as long as the program runs, because nothing changes the list after it is built.
const QList<QueryOpener>& queryOpeners() {
    // Built on first use rather than at program start, so the order in which other static objects
    // are set up does not matter. C++ lets one thread build it while others wait.
    static const QList<QueryOpener> openers = buildOpeners();
    return openers;
}

// Searches the list from the front and returns a pointer into it, which the caller must not
// delete. The id has to match exactly, including upper and lower case: "NQryInDept" is found,
// "nqryindept" is not. An unknown id gives null, so the result needs a test before use.
const QueryOpener* queryOpener(const QString& commandId) {
    // The loop variable is a reference to the entry in the static list. With a copy, the address
    // returned here would point to an object that is gone once the loop ends.
    for (const QueryOpener& o : queryOpeners())
        if (o.commandId == commandId) return &o;
    return nullptr;
}

// Gives a window the same select and order text that its menu command uses, so the SQL is kept in
// one place. The fixed condition, the marks and the dialog class are not part of the result: for
// NQryInOrder the "Quantity>BeQuantity" has to be taken from queryOpener().
QueryStatement openerStatement(const QString& commandId) {
    const QueryOpener* o = queryOpener(commandId);
    // An unknown id gives an empty statement instead of an error. The same result comes from a
    // known entry without texts, such as NQryStockfb, so a caller that must tell the two apart
    // asks queryOpener() for null.
    return o ? QueryStatement{o->selectText, o->orderText} : QueryStatement{};
}

// Names the last day alone, for a query whose rows are described by an end date and not by a
// range. The blank at the end of the literal separates the words from the date that dateText()
// writes.
QString endDateCaption(const QDate& to) { return QStringLiteral("结束日期到 ") + dateText(to); }

}  // namespace qv

/*
 * Holds the program's main menu, its tool bar and its standard command table as data built in
 * code. The menu tree and the tool bar are each built on first use and then shared as constant
 * lists, while defineStandardCommands fills a registry the caller owns. The two sides meet only
 * through id strings: a menu entry or tool button carries an id, and the command of the same id
 * says which window class, condition dialog, module and right belong to it. No compiler check ties
 * them together, so an id must be changed in every place at once.
 */
#include "shell/menu_tree.h"

#include "shell/command_registry.h"

namespace qv {

namespace {

// Decodes the literals as UTF-8, so the Chinese captions come out right only if the source file is
// compiled with UTF-8 string bytes. An empty literal gives a string for which isEmpty() is true,
// which query() relies on.
QString u(const char* text) { return QString::fromUtf8(text); }

// Fills MenuEntry by position, with two adjacent flags that are both bool. Reordering or inserting
// members in MenuEntry could shift these values without a compile error, so check this line,
// menu() and the entry for NSelectIme together.
MenuEntry item(const char* id, const char* caption) { return MenuEntry{u(id), u(caption), {}, false, false, {}}; }
// Starts from an ordinary item and sets the flag by name, so it does not depend on the member
// order. The entry stays in the tree: findIn does not look at the flag, so a search for
// "NSupplierSet" still finds it.
MenuEntry hiddenItem(const char* id, const char* caption) {
    MenuEntry e = item(id, caption);
    e.hidden = true;
    return e;
}
// A separator gets no id or caption. Code that walks the tree has to test the separator flag
// before it uses the id, as findIn does.
MenuEntry sep() {
    MenuEntry e;
    e.separator = true;
    return e;
}
// Takes the children by value and moves them into the entry, so a submenu built in place is not
// copied again at this step. The menu has an id of its own, in the same id space as the items.
MenuEntry menu(const char* id, const char* caption, QList<MenuEntry> items) {
    return MenuEntry{u(id), u(caption), std::move(items), false, false, {}};
}

// Builds the whole tree by value, nested up to three levels: a top menu such as MenuQuery, a
// submenu such as MenuInReport, then its items. Ids should stay unique across all levels, because
// a lookup returns the first match and a later duplicate could never be found.
QList<MenuEntry> buildTree() {
    // Built ahead of the return because item() leaves the shortcut empty. The list below copies
    // this entry, so the shortcut has to be set before that point. It is the one entry in the tree
    // with a shortcut.
    MenuEntry help = item("MenuItemContents", "帮助主题");
    help.shortcut = QStringLiteral("F1");
    MenuEntry ime{QStringLiteral("NSelectIme"), u("打开输入法"), {}, false, false, {}};
    // List order is the order of the entries in the tree, and separators count as entries. Ids are
    // compared exactly, including case, so "Nin" and "NInT" must keep their uneven spelling to
    // match the command table.
    return {
        menu("MenuSystem", "【系统 】",
             {item("NChangeAccount", "重新登录"), item("NChangePassword", "更换口令"),
              item("NOperatorRight", "操作员及权限"), sep(), item("NParameter", "帐套参数"),
              item("NPrint", "打印设置"), item("NLog", "系统日志"), item("N23", "修复数据"), sep(),
              item("NBackup", "数据备份"), item("NRestore", "数据恢复"), item("NClearData", "数据清理"),
              item("Nupdata", "数据升级"), sep(), item("NMonStat", "月结"), item("NMonstatT", "反月结"),
              item("NYearStat", "年结"), item("NDateStat", "数据结转新帐套"), sep(), ime, item("NExit", "退出")}),
        menu("MenuData", "【资料】",
             {item("NGoodsSet", "商品资料"), item("NClientSet", "往来单位"), hiddenItem("NSupplierSet", "供应商资料"),
              item("NDepartmentData", "部门资料"), item("NOperationerSet", "员工资料"),
              item("NStorageSet", "仓库资料"), item("NAccountSet", "帐户资料"), sep(), item("NFareSet", "费用设置"),
              item("NOtherTypeSet", "其他收支设置"), item("NPayModeSet", "币种汇率"), item("N37", "摘要设置"), sep(),
              item("NGoodsSort", "商品类别"),
              item("NClientSort", "往来单位类别"), sep(), item("NFirstStock", "期初库存")}),
        menu("MenuBill", "【进销存】",
             {item("Nin", "进货入库"), item("NInT", "进货退货"), item("NFundPay", "付款单"), item("NInOrder", "进货订单"), sep(),
              item("NOut", "销售出库"), item("NOutT", "销售退货"), item("NFundGet", "收款单"), item("NOutOrder", "销售订单"), sep(), item("NMove", "调拨单"), item("NMatOut", "领料出库"),
              item("NMatIn", "退料入库"), item("NProdIn", "产品入库"), item("NBorrIn", "借货入库"),
              item("NBorrOut", "借货出库"), sep(), item("NOtherIn", "其他入库"), item("NOtherOut", "其他出库"),
              item("NChgPrice", "库存调价单(成本)"), item("NCheck", "盘点单"), item("NComb", "组拆单"), sep(),
              item("NBillMix", "配料单")}),
        menu("MenuQuery", "【查帐】",
             {menu("MenuQryBill", "单据查询", {item("N48", "业务单据"), item("N49", "资金单据")}),
              menu("MenuFundReport", "资金报表",
                   {item("NOtherBank", "现金银行日记帐"), item("NOtherBankTotal", "帐户余额"),
                    item("NOtherBankDlt", "存取款明细"), sep(), item("NOtherFare", "费用明细"),
                    item("NOtherInCome", "其他收入明细"), item("NOtherOutCome", "其他支出明细"), sep(),
                    item("NQryFareType", "费用汇总"), item("N66", "部门费用汇总"), item("N67", "员工费用汇总"), sep(),
                    item("NQryGetDlt", "收款明细"), item("NQryPayDlt", "付款明细"), sep(),
                    item("NQryGetTotal", "应收款汇总"), item("NQryPayTotal", "应付款汇总"), item("N5", "应收款查询"),
                    item("N32", "应付款查询"), sep(), item("N20", "客户对帐单"), item("N21", "供应商对帐单")}),
              sep(),
              menu("MenuInReport", "进货入库报表",
                   {item("NQryInSupplierDlt", "供应商进货明细"), item("NQryInSupplier", "供应商进货汇总"),
                    item("NQryInDept", "部门进货汇总"), sep(), item("NQryInGoodsDlt", "商品进货明细"),
                    item("NQryInGoods", "商品进货汇总"), sep(), item("NQryInOperationerDlt", "业务员进货明细"),
                    item("NQryInOperationer", "业务员进货汇总"), sep(), item("NQryInPrice", "进货价格分析"), sep(),
                    item("NQryInBack", "进货退货明细"), item("N68", "商品进货退货统计"),
                    item("N69", "供应商进货退货统计"), sep(), item("NQryInOrder", "进货订单查询")}),
              menu("MenuOutReport", "销售出库报表",
                   {item("NOutGoodsList", "商品销售排行榜"), item("NOutClientList", "客户销售排行榜"),
                    item("NOutOperationerList", "业务员销售排行榜"), item("NQryMonGsSale", "月商品销售分析"), sep(),
                    item("NQryOutClientDlt", "客户销售明细"), item("NQryOutClient", "客户销售汇总"),
                    item("NQryOutDept", "部门销售汇总"), sep(), item("NQryOutGoodsDlt", "商品销售明细"),
                    item("NQryOutGoods", "商品销售汇总"), sep(), item("N45", "销售毛利明细"),
                    item("NQryOutGain", "商品销售毛利"), item("NOutClientGain", "客户销售毛利"), sep(),
                    item("NQryOutBack", "销售退货明细"), item("NQrySaleBack", "商品销售退货统计"),
                    item("NQrySaleBackClient", "客户销售退货统计"), sep(), item("NQryOutOrder", "销售订单查询"),
                    item("NQryOutOperationer", "业务员销售统计")}),
              menu("MenuProdInReport", "产品入库报表",
                   {item("NQryProdInDeptZ", "部门生产入库汇总"), item("NQryProdInDept", "部门生产入库明细"), sep(),
                    item("NQryProdInZ", "产品生产入库汇总"), item("NQryProdIndlt", "产品生产入库明细")}),
              menu("MenuMatReport", "物品领料报表",
                   {item("N54", "部门领料汇总"), item("NQryMatOutZ", "领料出库汇总"), sep(),
                    item("NQryMatOut", "领料出库明细"), item("NQryMatIn", "退料入库明细"), sep(),
                    item("N60", "部门领料明细")}),
              menu("MenuStockReport", "库存其他报表",
                   {item("NQryStockQuick", "实时库存查询(分仓)"), item("NQryStockZong", "实时库存查询(总仓)"),
                    item("NQryStockfb", "库存状况分布"), item("NQryStockDlt", "进销存明细帐"),
                    item("NQryStockTotal", "进销存汇总帐"), item("N35", "实时库存金额"), sep(),
                    item("NQryMoveGoods", "商品调拨查询"), item("N36", "盘点盈亏查询"),
                    item("NQryGoodsComb", "商品组拆查询"), sep(), item("NQryBorrInOutZ", "借货出入库汇总"),
                    item("NQryBorrInOut", "借货出入库明细"), item("NQryOtherInGoods", "其他入库查询"),
                    item("NQryOtherOutGoods", "其他出库查询"), item("NQryChgPriceGoods", "成本调价查询"), sep(),
                    item("NPrintCheck", "打印盘点空表")}),
              sep(),
              menu("MenuStatReport", "统计报表",
                   {item("NQryMonSale", "月销售报表统计"), item("NQryYearSale", "年销售报表统计"), sep(),
                    item("NQryMonStat", "月业务金额统计"), sep(), item("NMonGainStat", "利润表"),
                    item("NMonAcctStat", "资产负债表"), item("N50", "月利润统计"), item("N53", "月资产统计")})}),
        menu("MenuAssist", "【辅助】",
             {item("NChangePrice", "物价调整"), item("NStockAlert", "启动报警"), sep(), item("NFundFare", "费用单"),
              item("NFundOtherIn", "其他收入单"), item("NFundOtherOut", "其他支出单"), item("NFundBank", "银行存取款")}),
        menu("MenuSms", "【短信】",
             {item("NSmsReg", "帐号登记"), item("NSmsAdd", "帐号充值"), item("NSmsBls", "帐号余额"),
              item("NSmsChgpsw", "更改帐号密码"), sep(), item("NSmsSend", "短信发送"),
              item("NQrySmsSend", "已发短信查询")}),
        menu("MenuHelp", "【帮助】", {help, item("N38", "系统挂起"), sep(), item("N24", "快捷导航")}),
    };
}

// Searches depth first: an entry is tested, then its children, then the next sibling. For
// "NQryInDept" it passes through MenuSystem, MenuData and MenuBill, enters MenuQuery, and finds
// the id inside MenuInReport. The result points into the list passed in, so it is valid only while
// that list lives unchanged.
const MenuEntry* findIn(const QList<MenuEntry>& entries, const QString& id) {
    // The loop variable must stay a reference. With a copy, the address returned below would point
    // at an object that dies with the loop step.
    for (const MenuEntry& e : entries) {
        // Separators have an empty id, so without the flag test a search for an empty id would
        // return the first separator instead of nullptr.
        if (!e.separator && e.id == id) return &e;
        // Plain items and separators have no children, so the recursion ends at once for them and
        // the loop goes on to the next sibling.
        if (const MenuEntry* found = findIn(e.items, id)) return found;
    }
    // Ends the search of this level only. In a nested call the caller takes nullptr as "not in
    // this branch" and continues with its next entry.
    return nullptr;
}

// Shorthands for the definitions below.
struct Definer {
    // A reference, so the definitions land in the caller's registry and not in a copy. The
    // registry must outlive the Definer, which holds here because the Definer is a local of
    // defineStandardCommands.
    CommandRegistry& r;
    // The record is filled by position: id, caption, shape, module, right, window class, condition
    // dialog, modal flag for queries. The ninth value is left at its default; only reopening()
    // sets it. Every helper here depends on that order.
    void child(const char* id, const char* caption, const char* module, const char* right, const char* cls) {
        r.define({u(id), u(caption), CommandShape::ChildWindow, u(module), u(right), u(cls), {}, false});
    }
    // Differs from child() only in the shape. The modal flag stays false here, since the shape
    // already says it; that flag is used only by query().
    void modal(const char* id, const char* caption, const char* module, const char* right, const char* cls) {
        r.define({u(id), u(caption), CommandShape::ModalWindow, u(module), u(right), u(cls), {}, false});
    }
    // Leaves module and right empty, so a document's record names no right. Whatever restricts a
    // document cannot be read from this table.
    void document(const char* id, const char* caption, const char* cls) {
        r.define({u(id), u(caption), CommandShape::Document, {}, {}, u(cls), {}, false});
    }
    // A query opener: browse right on `module` (none when empty), condition
    // dialog `dialog` (none when empty), query window `window`.
    void query(const char* id, const char* caption, const char* module, const char* dialog, const char* window,
               bool modalWindow = false) {
        // Converted once because the module is used twice below, as the module itself and to
        // choose the right.
        const QString m = u(module);
        // The right follows from the module: "FrmInDept" gives "RBrow", an empty module gives an
        // empty right. Mind the order: the parameters name the dialog before the window, but the
        // record takes the window first. Both are strings, so swapping them would compile.
        r.define({u(id), u(caption), CommandShape::Query, m, m.isEmpty() ? QString() : QStringLiteral("RBrow"),
                  u(window), u(dialog), modalWindow});
    }
    // The record names no window class, so it only identifies the command and does not say what to
    // run. Every call below omits module and right, which leaves both empty.
    void action(const char* id, const char* caption, const char* module = "", const char* right = "") {
        r.define({u(id), u(caption), CommandShape::Action, u(module), u(right), {}, {}, false});
    }
    // The re-login: an action that opens the account set afresh.
    void reopening(const char* id, const char* caption, const char* module, const char* right) {
        // The same record as action() except for the ninth value, which is true here.
        // NChangeAccount is the one command defined this way.
        r.define({u(id), u(caption), CommandShape::Action, u(module), u(right), {}, {}, false, true});
    }
};

}  // namespace

// The tree is built on the first call and kept until the program ends, so references and pointers
// into it stay valid between calls. Since C++11 the first call is also thread-safe. Callers get it
// as const and must not change it.
const QList<MenuEntry>& mainMenuTree() {
    static const QList<MenuEntry> tree = buildTree();
    return tree;
}

// Each entry holds the button's name, its caption and the id of the command it stands for. All
// five ids are defined as queries in defineStandardCommands and also appear in the menu tree, so
// renaming one means changing three places.
const QList<ToolBarEntry>& mainToolBar() {
    static const QList<ToolBarEntry> bar{
        {QStringLiteral("ToolButton1"), u("·库存明细"), QStringLiteral("NQryStockQuick")},
        {QStringLiteral("ToolButton2"), u("·销售汇总"), QStringLiteral("NQryOutGoods")},
        {QStringLiteral("ToolButton3"), u("·进货汇总"), QStringLiteral("NQryInGoods")},
        {QStringLiteral("ToolButton4"), u("·领料汇总"), QStringLiteral("NQryMatOutZ")},
        {QStringLiteral("ToolButton5"), u("·产品入库汇总"), QStringLiteral("NQryProdInZ")},
    };
    return bar;
}

// Returns nullptr for an id that is not in the tree, which includes commands that exist only in
// the registry, such as "NStartAcct". Otherwise the pointer stays valid for the life of the
// program, as it points into the shared static tree.
const MenuEntry* findMenuEntry(const QString& id) { return findIn(mainMenuTree(), id); }

// Adds one definition per command to the registry passed in. Window and dialog classes are given
// as text, so this code needs none of their headers, but a misspelt class name is not noticed when
// compiling. Captions are written here and again in the menu tree; change both when renaming a
// command.
void defineStandardCommands(CommandRegistry& registry) {
    Definer d{registry};

    // System menu.
    d.reopening("NChangeAccount", "重新登录", "SysLogin", "Rrun");
    d.modal("NChangePassword", "更换口令", "FrmChangePassword", "Rrun", "TFrmChangePassword");
    d.modal("NOperatorRight", "操作员及权限", "FrmRightSet", "Rrun", "TFrmRightSet");
    d.modal("NParameter", "帐套参数", "FrmParameter", "Rrun", "TFrmParameter");
    d.action("NPrint", "打印设置");
    d.modal("NLog", "系统日志", "FrmLog", "Rrun", "TFrmLog");
    d.action("N23", "修复数据");
    d.action("NBackup", "数据备份");
    d.action("NRestore", "数据恢复");
    d.modal("NClearData", "数据清理", "FrmClearData", "Rrun", "TFrmClearData");
    // The module code need not resemble the window class: this command opens TFrmUpData but is
    // tied to the right on "SysRestore".
    d.modal("Nupdata", "数据升级", "SysRestore", "Rrun", "TFrmUpData");
    d.modal("NMonStat", "月结", "FrmMonthStat", "Rrun", "TFrmMonthStat");
    d.modal("NMonstatT", "反月结", "FrmMonthStatRe", "Rrun", "TFrmMonthStatRe");
    d.modal("NYearStat", "年结", "FrmYearStat", "Rrun", "TFrmYearStat");
    // Shares module and right with NYearStat above but opens another window class. A user granted
    // "Rrun" on "FrmYearStat" therefore has the right named by both commands.
    d.modal("NDateStat", "数据结转新帐套", "FrmYearStat", "Rrun", "TFrmDateStat");
    d.action("NExit", "退出");

    // Data menu.
    d.child("NGoodsSet", "商品资料", "frmGoodsData", "RBrow", "TFrmGoodsData");
    d.child("NClientSet", "往来单位", "frmClientData", "RBrow", "TFrmClientData");
    d.child("NSupplierSet", "供应商资料", "frmSupplierData", "RBrow", "TFrmSupplierData");
    // Empty module and right: this record names no right, unlike its neighbours with "RBrow". The
    // same holds for the other entries of this group that pass two empty strings.
    d.child("NDepartmentData", "部门资料", "", "", "TFrmDepartmentData");
    d.child("NOperationerSet", "员工资料", "frmOperationerData", "RBrow", "TFrmOperationerData");
    d.child("NStorageSet", "仓库资料", "frmStorageData", "RBrow", "TFrmStorageData");
    d.child("NAccountSet", "帐户资料", "frmAccountData", "RBrow", "TFrmAccountData");
    d.child("NFareSet", "费用设置", "", "", "TFrmFareData");
    d.child("NOtherTypeSet", "其他收支设置", "", "", "TFrmOtherTypeData");
    d.child("NPayModeSet", "币种汇率", "", "", "TFrmPayModeData");
    d.child("N37", "摘要设置", "", "", "TFrmBriefSetData");
    d.modal("NGoodsSort", "商品类别", "", "", "TFrmGoodsSort");
    d.modal("NClientSort", "往来单位类别", "", "", "TFrmClientSort");
    d.child("NFirstStock", "期初库存", "frmFirstStock", "RBrow", "TFrmFirstStock");

    // Stock documents.
    d.document("Nin", "进货入库", "TFrmBillIn");
    d.document("NInT", "进货退货", "TFrmBillInT");
    d.document("NOut", "销售出库", "TFrmBillOut");
    d.document("NOutT", "销售退货", "TFrmBillOutT");
    d.document("NMove", "调拨单", "TFrmBillMove");
    d.document("NMatOut", "领料出库", "TFrmBillMatOut");
    d.document("NMatIn", "退料入库", "TFrmBillMatIn");
    d.document("NProdIn", "产品入库", "TFrmBillProdIn");
    d.document("NBorrIn", "借货入库", "TFrmBillBorrIn");
    d.document("NBorrOut", "借货出库", "TFrmBillBorrOut");
    d.document("NOtherIn", "其他入库", "TFrmBillOtherIn");
    d.document("NOtherOut", "其他出库", "TFrmBillOtherOut");
    d.document("NChgPrice", "库存调价单(成本)", "TFrmBillChgPrice");
    d.document("NCheck", "盘点单", "TFrmBillCheck");
    d.document("NComb", "组拆单", "TFrmBillComb");
    d.document("NBillMix", "配料单", "TFrmBillMix");

    // Queries: the document query and the purchase reports.
    d.child("N48", "业务单据", "frmQryBill", "RBrow", "TFrmQryBill");
    // The purchase reports share the condition dialog TFrmInCondDlt, except NQryInPrice, which has
    // its own. A change to the shared dialog therefore reaches all of them, including NQryInOrder
    // near the end of this function.
    d.query("NQryInSupplierDlt", "供应商进货明细", "FrmInSupplierDlt", "TFrmInCondDlt", "TFrmINSupplierDlt");
    d.query("NQryInSupplier", "供应商进货汇总", "FrmInSupplier", "TFrmInCondDlt", "TFrmINSupplier");
    d.query("NQryInDept", "部门进货汇总", "FrmInDept", "TFrmInCondDlt", "TFrmINDept");
    d.query("NQryInGoodsDlt", "商品进货明细", "FrmInGoodsDlt", "TFrmInCondDlt", "TFrmINGoodsDlt");
    d.query("NQryInGoods", "商品进货汇总", "FrmInGoods", "TFrmInCondDlt", "TFrmINGoods");
    d.query("NQryInOperationerDlt", "业务员进货明细", "FrmInOperationerDlt", "TFrmInCondDlt", "TFrmINOperationerDlt");
    d.query("NQryInOperationer", "业务员进货汇总", "FrmInOperationer", "TFrmInCondDlt", "TFrmINOperationer");
    d.query("NQryInPrice", "进货价格分析", "FrmINSupPrice", "TFrmInPriceCond", "TFrmINSupPrice");
    d.query("NQryInBack", "进货退货明细", "FrmInBack", "TFrmInCondDlt", "TFrmINBack");
    d.query("N68", "商品进货退货统计", "FrmBuyBackGoods", "TFrmInCondDlt", "TFrmBuyBackGoods");
    d.query("N69", "供应商进货退货统计", "FrmBuyBackSupplier", "TFrmInCondDlt", "TFrmBuyBackSupplier");

    // Sales reports.
    d.query("NOutGoodsList", "商品销售排行榜", "FrmOutGoodsList", "TFrmOutCondDlt", "TFrmOutGoodsList", true);
    d.query("NOutClientList", "客户销售排行榜", "FrmOutClientList", "TFrmOutCondDlt", "TFrmOutClientList", true);
    d.query("NOutOperationerList", "业务员销售排行榜", "FrmOutOperationerList", "TFrmOutCondDlt",
            "TFrmOutOperationerList", true);
    d.child("NQryMonGsSale", "月商品销售分析", "FrmMonGsSale", "RBrow", "TFrmMonGsSale");
    d.query("NQryOutClientDlt", "客户销售明细", "FrmOutClientDlt", "TFrmOutCondDlt", "TFrmOutClientDlt");
    d.query("NQryOutClient", "客户销售汇总", "FrmOutClient", "TFrmOutCondDlt", "TFrmOutClient");
    d.query("NQryOutDept", "部门销售汇总", "FrmOutDept", "TFrmOutCondDlt", "TFrmOutDept");
    d.query("NQryOutGoodsDlt", "商品销售明细", "FrmOutGoodsDlt", "TFrmOutCondDlt", "TFrmOutGoodsDlt");
    d.query("NQryOutGoods", "商品销售汇总", "FrmOutGoods", "TFrmOutCondDlt", "TFrmOutGoods");
    d.query("N45", "销售毛利明细", "FrmOutGainDlt", "TFrmOutCondDlt", "TFrmOutGainDlt");
    d.query("NQryOutGain", "商品销售毛利", "FrmOutGain", "TFrmOutCondDlt", "TFrmOutGain");
    d.query("NOutClientGain", "客户销售毛利", "FrmOutClientGain", "TFrmOutCondDlt", "TFrmOutClientGain");
    d.query("NQryOutBack", "销售退货明细", "FrmOutBack", "TFrmOutCondDlt", "TFrmOutBack");
    d.query("NQrySaleBack", "商品销售退货统计", "FrmSaleBackGoods", "TFrmOutCondDlt", "TFrmSaleBackGoods");
    d.query("NQrySaleBackClient", "客户销售退货统计", "FrmSaleBackClient", "TFrmOutCondDlt", "TFrmSaleBackClient");

    // Production and material reports.
    d.query("NQryProdInDeptZ", "部门生产入库汇总", "FrmProdInDeptZ", "TFrmProdInCond", "TFrmProdInDeptZ");
    d.query("NQryProdInDept", "部门生产入库明细", "FrmProdInDept", "TFrmProdInCond", "TFrmProdInDept");
    d.query("NQryProdInZ", "产品生产入库汇总", "FrmProdInGoodsZ", "TFrmProdInCond", "TFrmProdInGoodsZ");
    d.query("NQryProdIndlt", "产品生产入库明细", "FrmProdInGoods", "TFrmProdInCond", "TFrmProdInGoods");
    // The material reports use the same condition dialog as the production reports above,
    // TFrmProdInCond, so it has to suit both groups.
    d.query("N54", "部门领料汇总", "FrmMatOutDeptZ", "TFrmProdInCond", "TFrmMatOutDeptZ");
    d.query("NQryMatOutZ", "领料出库汇总", "FrmMatOutGoodsZ", "TFrmProdInCond", "TFrmMatOutGoodsZ");
    d.query("NQryMatOut", "领料出库明细", "FrmMatOutGoods", "TFrmProdInCond", "TFrmMatOutGoods");
    d.query("NQryMatIn", "退料入库明细", "FrmMatInGoods", "TFrmProdInCond", "TFrmMatInGoods");

    // Stock reports.
    d.query("NQryStockQuick", "实时库存查询(分仓)", "FrmStock", "TFrmStockCond", "TFrmStock");
    d.query("NQryStockZong", "实时库存查询(总仓)", "FrmStockZong", "TFrmStockCond", "TFrmStockZong");
    d.query("NQryStockfb", "库存状况分布", "FrmStockfb", "TFrmStockfbCond", "TFrmStockfb");
    d.child("NQryStockDlt", "进销存明细帐", "FrmStockDlt", "RBrow", "TFrmStockDlt");
    // The empty dialog name means the record has no condition dialog, while the module still gives
    // the browse right. NQryGetTotal and NQryPayTotal are defined the same way.
    d.query("NQryStockTotal", "进销存汇总帐", "FrmStockTotal", "", "TFrmStockTotal");
    // A modal window that asks for "RBrow" and not the "Rrun" used by most modal commands.
    // NQryMonStat and N49 do the same, so the right cannot be told from the shape.
    d.modal("N35", "实时库存金额", "FrmStockCang", "RBrow", "TFrmStockCang");
    d.query("NQryMoveGoods", "商品调拨查询", "FrmMoveGoods", "TFrmMoveCondDlt", "TFrmMoveGoods");
    d.query("N36", "盘点盈亏查询", "FrmcheckGoods", "TFrmStockCondDlt", "TFrmCheckGoods");
    d.query("NQryGoodsComb", "商品组拆查询", "FrmCombGoods", "TFrmCombCondDlt", "TFrmCombGoods");
    d.query("NQryBorrInOutZ", "借货出入库汇总", "FrmBorrInOutZ", "TFrmBorrInOutCondDlt", "TFrmBorrInOutZ");
    d.query("NQryBorrInOut", "借货出入库明细", "FrmBorrInOutDlt", "TFrmBorrInOutCondDlt", "TFrmBorrInOutDlt");
    d.query("NQryOtherInGoods", "其他入库查询", "FrmOtherInGoods", "TFrmOtherInCondDlt", "TFrmOtherInGoods");
    d.query("NQryOtherOutGoods", "其他出库查询", "FrmOtherOutGoods", "TFrmOtherOutCondDlt", "TFrmOtherOutGoods");
    d.query("NQryChgPriceGoods", "成本调价查询", "FrmchgPriceGoods", "TFrmStockCondDlt", "TFrmChgPriceGoods");

    // Statistics.
    d.query("NQryMonSale", "月销售报表统计", "FrmMonsaleStat", "TFrmOutSaleDateCond", "TFrmMonSaleStat");
    d.query("NQryYearSale", "年销售报表统计", "FrmYearsaleStat", "TFrmOutSaleYearCond", "TFrmYearSaleStat");
    d.modal("NQryMonStat", "月业务金额统计", "FrmMonstat", "RBrow", "TFrmMonStat");

    // Assistance, SMS and help.
    d.modal("NChangePrice", "物价调整", "FrmChangePrice", "Rrun", "TFrmChangePrice");
    d.child("NStockAlert", "启动报警", "FrmMainAlert", "RBrow", "TFrmMainAlert");
    d.modal("NSmsReg", "帐号登记", "FrmNtAcct", "Rrun", "TFrmNtAcct");
    d.child("NSmsAdd", "帐号充值", "FrmSmsAddData", "RBrow", "TFrmSmsAddData");
    d.action("NSmsBls", "帐号余额");
    d.modal("NSmsChgpsw", "更改帐号密码", "FrmSmsChgPass", "Rrun", "TFrmSmsChgPass");
    d.child("NSmsSend", "短信发送", "FrmNtSend", "RBrow", "TFrmNtSend");
    d.child("NQrySmsSend", "已发短信查询", "FrmQryNtSend", "RBrow", "TFrmQryNtSend");
    d.action("MenuItemContents", "帮助主题");
    d.action("N38", "系统挂起");
    d.action("N24", "快捷导航");

    // Commands without a menu item, run by other windows (drill-down, lists
    // opened from queries) through the same gate.
    d.modal("NSupplierSort", "", "", "", "TFrmSupplierSort");
    // This command also has a menu entry, under MenuBill, as do many of those below. Before
    // changing an id in this group, search the tree as well as the callers in other windows.
    d.document("NFundGet", "收款单", "TFrmFundGet");
    d.document("NFundPay", "付款单", "TFrmFundPay");
    d.document("NFundFare", "费用单", "TFrmOtherFare");
    d.document("NFundOtherIn", "其他收入单", "TFrmOtherInCome");
    d.document("NFundOtherOut", "其他支出单", "TFrmOtherOutCome");
    d.document("NFundBank", "银行存取款", "TFrmOtherBank");
    d.document("NInOrder", "进货订单", "TFrmOrderIn");
    d.document("NOutOrder", "销售订单", "TFrmOrderOut");
    d.child("N5", "应收款查询", "FrmGetNot", "RBrow", "TFrmGetNot");
    d.child("N32", "应付款查询", "FrmPayNot", "RBrow", "TFrmPayNot");
    d.child("NOtherBank", "现金银行日记帐", "frmBankDlt", "RBrow", "TFrmBankDlt");
    d.child("NOtherBankTotal", "帐户余额", "FrmOtherAccount", "RBrow", "TFrmOtherAccount");
    d.modal("N49", "资金单据", "FrmQryFundBill", "RBrow", "TFrmQryFundBill");
    d.child("N50", "月利润统计", "FrmMonGainstat", "RBrow", "TFrmMonGainStat");
    d.child("N53", "月资产统计", "FrmMonAcctStat", "RBrow", "TFrmMonAcctStat");
    d.child("NMonGainStat", "利润表", "FrmMonGainstat1", "RBrow", "TFrmMonGainStat1");
    d.child("NMonAcctStat", "资产负债表", "FrmMonAcctStat1", "RBrow", "TFrmMonAcctStat1");
    d.modal("NPrintCheck", "打印盘点空表", "", "", "TFrmPrintGoods");
    // Has no entry in the tree and no caption, but unlike NSupplierSort it names a module and the
    // right "Rrun".
    d.modal("NStartAcct", "", "FrmStartAcct", "Rrun", "TFrmStartAcct");
    d.query("NQryGetDlt", "收款明细", "FrmGetDlt", "TFrmGetCondDlt", "TFrmGetDlt", true);
    d.query("NQryPayDlt", "付款明细", "FrmPayDlt", "TFrmPayCondDlt", "TFrmPayDlt", true);
    d.query("NQryGetTotal", "应收款汇总", "FrmGet", "", "TFrmGet");
    d.query("NQryPayTotal", "应付款汇总", "FrmPay", "", "TFrmPay");
    d.query("NOtherFare", "费用明细", "FrmFareDlt", "TFrmFareCondDlt", "TFrmFareDlt");
    d.query("NQryFareType", "费用汇总", "FrmFareZong", "TFrmFareCondDlt", "TFrmFareZong");
    d.query("N66", "部门费用汇总", "FrmFareDept", "TFrmFareCondDlt", "TFrmFareDept");
    d.query("N67", "员工费用汇总", "FrmFareOpr", "TFrmFareCondDlt", "TFrmFareOpr");
    d.query("NOtherInCome", "其他收入明细", "FrmInComeDlt", "TFrmInComeCondDlt", "TFrmInComeDlt");
    // Uses the condition dialog of the income query above, TFrmInComeCondDlt, for the expense side
    // too; only module and window differ.
    d.query("NOtherOutCome", "其他支出明细", "FrmOutComeDlt", "TFrmInComeCondDlt", "TFrmOutComeDlt");
    d.query("NOtherBankDlt", "存取款明细", "FrmOtherBankDlt", "TFrmBankCond", "TFrmOtherBankDlt");
    d.query("N20", "客户对帐单", "FrmClientAcct", "TFrmClientAcctCond", "TFrmClientAcct");
    d.query("N21", "供应商对帐单", "FrmSupplierAcct", "TFrmSupplierAcctCond", "TFrmSupplierAcct");
    d.query("N60", "部门领料明细", "FrmMatOutDept", "TFrmProdInCond", "TFrmMatOutDept");
    // Module, dialog and window are the same as for NQryProdIndlt, so both ids describe the same
    // query. This one has no caption and is not in the menu tree. The ids differ only by the
    // ending "dlt", so take care when searching or renaming.
    d.query("NQryProdIn", "", "FrmProdInGoods", "TFrmProdInCond", "TFrmProdInGoods");
    d.query("NQryOutOperationer", "业务员销售统计", "FrmOutOperationersa", "TFrmOutCondDlt", "TFrmOutOperationersa");
    d.query("NQryInOrder", "进货订单查询", "FrmInOrder", "TFrmInCondDlt", "TFrmINOrder");
    d.query("NQryOutOrder", "销售订单查询", "FrmOutOrder", "TFrmOutCondDlt", "TFrmOutOrder");
}

}  // namespace qv

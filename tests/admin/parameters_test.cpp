// The account-set parameters window, its guard and the search codes.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCodec>
#include <QToolButton>

#include "admin/acct_parameters.h"
#include "admin/parameters_window.h"
#include "admin_fixture.h"
#include "foundation/session.h"
#include "foundation/spell_codes.h"
#include "support/key_strokes.h"

using namespace qv;

namespace {

// Drives the account-set parameters window through its widgets and checks what ends up in the
// AcctInfo row and in the running session. The base fixture leaves two storages and known starting
// values behind; a test then opens a TFrmParameter, changes controls, saves or closes, and reads
// back through stored() and session(). Saving has to keep those two in step, apart from the report
// title, while a close or a refused save must leave both untouched. The derived fixture adds a
// small character dictionary and named rows, so that the generated search codes can be compared
// letter by letter.
class ParametersTest : public qvtest::AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        insert(QStringLiteral("Storage"), {{"Id", "01"}, {"Name", "总仓"}});
        insert(QStringLiteral("Storage"), {{"Id", "02"}, {"Name", "分仓"}});
        // These values differ from what the save test chooses (13 becomes 17, '01' becomes '02',
        // Billfmt 0 becomes 2), so a save that wrote nothing cannot pass.
        db().execute(QStringLiteral("UPDATE AcctInfo SET TaxRate = 13, SelStorage = '01', Billfmt = 0, Ischeck = 0"));
        // SQL run directly does not touch the session, so it is set by hand to agree with
        // SelStorage.
        session().DefaultStorage = QStringLiteral("01");
    }
    // Reads the database, not the window or the session. The column name is spliced into the SQL
    // because an identifier cannot be bound as a parameter, so pass only literal column names.
    QVariant stored(const QString& column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM AcctInfo").arg(column));
    }
};

TEST_F(ParametersTest, SavingPostsTheRowAndTheSessionAtOnce) {
    TFrmParameter win(db());
    win.show();
    EXPECT_EQ(win.EditStorage->text(), QStringLiteral("总仓"));
    // The tab stays in the widget at index 2, with its text, and is merely hidden.
    EXPECT_FALSE(win.PageControl1->isTabVisible(2));
    EXPECT_EQ(win.PageControl1->tabText(2), QStringLiteral("数据升级"));
    // Stands in for the storage picker and returns an id and a name: the name shows in
    // EditStorage, the id is what the save writes to SelStorage.
    win.pickStorage = [] { return std::make_pair(QStringLiteral("02"), QStringLiteral("分仓")); };
    win.SpeedButton3->click();
    EXPECT_EQ(win.EditStorage->text(), QStringLiteral("分仓"));
    // control() finds a widget by its column name. The static_cast is unchecked, so the type named
    // here must be the one the window built for that column.
    static_cast<QDoubleSpinBox*>(win.control(QStringLiteral("TaxRate")))->setValue(17);
    // findText gives -1 for a missing text, which would clear the selection; the checks below
    // expect this entry at index 2, the number stored in Billfmt.
    win.CmbBillfmt->setCurrentIndex(win.CmbBillfmt->findText(QStringLiteral("前缀+年+流水号")));
    static_cast<QComboBox*>(win.control(QStringLiteral("QuantDeci")))->setCurrentIndex(3);
    static_cast<QCheckBox*>(win.control(QStringLiteral("IfExcess")))->setChecked(false);
    auto* reportTitle = static_cast<QLineEdit*>(win.control(QStringLiteral("ReportTitle")));
    reportTitle->setText(QStringLiteral("新标题"));
    // Taken before the save, because the new title must reach the database while the session keeps
    // the old one.
    const QString titleBefore = session().ReportTitleText;
    auto* corp = static_cast<QLineEdit*>(win.control(QStringLiteral("CorpName")));
    corp->setFocus();
    corp->setText(QStringLiteral("新公司"));
    QTest::keyClick(corp, Qt::Key_Return);  // Enter presses 保存退出

    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(stored("SelStorage").toString(), QStringLiteral("02"));
    EXPECT_EQ(stored("Billfmt").toInt(), 2);
    EXPECT_DOUBLE_EQ(stored("TaxRate").toDouble(), 17);
    const Session& s = session();
    EXPECT_EQ(s.DefaultStorage, QStringLiteral("02"));
    // The row holds a percentage and the session a fraction: 17 is stored, 17 / 100 = 0.17 is
    // used.
    EXPECT_DOUBLE_EQ(s.DefaultTaxRate, 0.17);
    EXPECT_EQ(s.BillNoFormat, 2);
    EXPECT_EQ(s.QuantityDecimals, 3);
    EXPECT_FALSE(s.AllowNegativeStock);
    EXPECT_EQ(s.CompanyName, QStringLiteral("新公司"));
    EXPECT_EQ(s.ReportTitleText, titleBefore);  // at the next login
    EXPECT_EQ(stored("ReportTitle").toString(), QStringLiteral("新标题"));
}

// The company telephone, bank account, tax number and postcode typed with a
// Chinese input method are stored as the characters they stand for, like
// every other code; the rest of them, and the address, stay as written.
TEST_F(ParametersTest, TheCompanyCodesAreStoredInPlainCharacters) {
    TFrmParameter win(db());
    win.show();
    // Each pair is what is typed and what must be stored: the wide "０２１－" becomes "021-" and the
    // ideographic space U+3000 a plain one, while 转 has no plain form and stays. Addr is the
    // counter-example, keeping its wide １.
    const struct {
        const char* column;
        QString typed;
        QString stored;
    } cases[] = {
        {"Tel", QStringLiteral("０２１－６２３４５６７８\u3000转８"), QStringLiteral("021-62345678 转8")},
        {"BankNo", QStringLiteral("６２２２\u3000０２００"), QStringLiteral("6222 0200")},
        {"TaxNo", QStringLiteral("９１３１ＡＢ"), QStringLiteral("9131AB")},
        {"PostCode", QStringLiteral("２０００３０"), QStringLiteral("200030")},
        {"Addr", QStringLiteral("中山路１号"), QStringLiteral("中山路１号")},
    };
    for (const auto& c : cases) {
        auto* edit = static_cast<QLineEdit*>(win.control(QLatin1String(c.column)));
        // Without this the typed text would join whatever value the window loaded.
        edit->clear();
        edit->setFocus();
        qvtest::typeWide(edit, c.typed);
    }
    win.BtSave->click();
    for (const auto& c : cases) EXPECT_EQ(stored(QLatin1String(c.column)).toString(), c.stored) << c.column;
}

TEST_F(ParametersTest, PriceKindDropDownsHoldTheirOwnItemsAndKeepAnOlderStoredValue) {
    // Flattens a drop-down to a list, so one comparison covers the texts, their order and their
    // number.
    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    // Only the sales list ends with an empty item. A stored empty text therefore shows as index 6
    // here, but as -1 in the purchase list, which has no such item.
    const QStringList sales{"上次销售价", "零售参考价", "批发参考价", "销售参考价1", "销售参考价2", "进货参考价", ""};
    const QStringList purchase{"上次进货价", "零售参考价", "批发参考价", "销售参考价1", "销售参考价2", "进货参考价"};
    struct Case {
        QString storedSales, storedPurchase;  // before the window opens
        int salesIndex, purchaseIndex;        // what it shows
        int chooseSales;                      // -1: left alone
        QString savedSales, savedPurchase;
    };
    const Case cases[] = {
        // Older sets hold "无" (no default price): no choice shown, kept.
        {"无", "无", -1, -1, -1, "无", "无"},
        {"", "", 6, -1, -1, "", ""},
        {"批发参考价", "上次进货价", 2, 0, 1, "零售参考价", "上次进货价"},
        {"无", "进货参考价", -1, 5, 0, "上次销售价", "进货参考价"},
    };
    for (const Case& c : cases) {
        db().execute(QStringLiteral("UPDATE AcctInfo SET SelPrice = :s, SelInPrice = :p"),
                     {{"s", c.storedSales}, {"p", c.storedPurchase}});
        // A new window for each case, since the row has just been rewritten and must be loaded
        // afresh.
        TFrmParameter win(db());
        win.show();
        auto* salesBox = static_cast<QComboBox*>(win.control(QStringLiteral("SelPrice")));
        auto* purchaseBox = static_cast<QComboBox*>(win.control(QStringLiteral("SelInPrice")));
        EXPECT_EQ(items(salesBox), sales);
        EXPECT_EQ(items(purchaseBox), purchase);
        EXPECT_EQ(salesBox->currentIndex(), c.salesIndex) << c.storedSales.toStdString();
        EXPECT_EQ(purchaseBox->currentIndex(), c.purchaseIndex) << c.storedPurchase.toStdString();
        // When the box is left at -1, saving must write the old text back, not the empty text of a
        // box without a selection: "无" stays "无".
        if (c.chooseSales >= 0) salesBox->setCurrentIndex(c.chooseSales);
        win.BtSave->click();
        EXPECT_EQ(stored("SelPrice").toString(), c.savedSales);
        EXPECT_EQ(stored("SelInPrice").toString(), c.savedPurchase);
        EXPECT_EQ(session().SalesDefaultPrice, c.savedSales);
    }
}

// The picked storage lives only in the window until a save, so closing drops it and both the row
// and the session stay at '01'.
TEST_F(ParametersTest, LeavingDirectlyChangesNothing) {
    TFrmParameter win(db());
    win.show();
    win.pickStorage = [] { return std::make_pair(QStringLiteral("02"), QStringLiteral("分仓")); };
    win.SpeedButton3->click();
    win.BtClose->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(stored("SelStorage").toString(), QStringLiteral("01"));
    EXPECT_EQ(session().DefaultStorage, QStringLiteral("01"));
}

TEST_F(ParametersTest, SwitchingPostingAtAuditOffWaitsForEveryDocumentToBePosted) {
    // The order matters: it is the order in which the guard is expected to look at the tables.
    const QList<std::pair<QString, QString>> tables{
        {"GoodsIn", "进货单还有没入库的,先审核入库后才能改设置!"},
        {"GoodsOut", "销售单还有没出库的,先审核出库后才能改设置!"},
        {"GoodsInT", "进货退货单还有没出库的,先审核出库后才能改设置!"},
        {"GoodsOutT", "销售退货单还有没入库的,先审核入库后才能改设置!"},
        {"GoodsCheck", "盘点单还有没入库的,先审核入库后才能改设置!"},
        {"GoodsMatIn", "退料单还有没入库的,先审核入库后才能改设置!"},
        {"GoodsMatOut", "领料单还有没出库的,先审核出库后才能改设置!"},
        {"GoodsMove", "调拨单还有没出入库的,先审核出入库后才能改设置!"},
        {"GoodsOtherIn", "其他入库单还有没入库的,先审核入库后才能改设置!"},
        {"GoodsOtherOut", "其他出库单还有没出库的,先审核出库后才能改设置!"},
        {"GoodsProdIn", "产品入库单还有没入库的,先审核入库后才能改设置!"},
    };
    db().execute(QStringLiteral("UPDATE AcctInfo SET Ischeck = 1"));
    // Matches the row just updated, so a refused save can be seen to leave the session switched
    // on.
    session().PostOnAudit = true;
    // Each table refuses alone, with its own message; later tables wait.
    for (int i = tables.size() - 1; i >= 0; --i) {
        // isRk 0 marks the document as not yet posted. Documents pile up from the last table to
        // the first: at i = 9 both GoodsOtherOut and GoodsProdIn have one, and only the
        // GoodsOtherOut message may appear.
        document(tables[i].first, QStringLiteral("U%1").arg(i), QStringLiteral("2024-03-01"), {{"isRk", 0}});
        msgs().clear();
        TFrmParameter win(db());
        win.show();
        win.ChkCheck->setChecked(false);
        // An unrelated change made along with the switch, to show that a refusal discards the
        // whole save and not just Ischeck.
        static_cast<QLineEdit*>(win.control(QStringLiteral("CorpName")))->setText(QStringLiteral("x"));
        win.BtSave->click();
        EXPECT_FALSE(win.isVisible());
        EXPECT_EQ(msgs().texts(), QStringList{tables[i].second}) << tables[i].first.toStdString();
        EXPECT_EQ(stored("Ischeck").toInt(), 1);
        EXPECT_NE(stored("CorpName").toString(), QStringLiteral("x"));
        EXPECT_TRUE(session().PostOnAudit);
    }
    // Switching on again (or keeping it on) is never refused.
    EXPECT_TRUE(AcctParameters(db()).mayChangePostingMoment(true));
    // Makes the save below a real change from 0 to 1. The unposted documents are still there, and
    // must not matter in this direction.
    db().execute(QStringLiteral("UPDATE AcctInfo SET Ischeck = 0"));
    session().PostOnAudit = false;
    msgs().clear();
    // Starts from the complete stored row and alters one field, so the other parameters are saved
    // with the values they had.
    Row on = AcctParameters(db()).load();
    on.insert(QStringLiteral("Ischeck"), 1);
    EXPECT_TRUE(AcctParameters(db()).save(on));
    EXPECT_TRUE(session().PostOnAudit);
    EXPECT_TRUE(msgs().shown().isEmpty());
}

class SearchCodesTest : public ParametersTest {
protected:
    void SetUp() override {
        ParametersTest::SetUp();
        // A dictionary of three characters: WB at byte 7, WBH at 13, PY at 37.
        QTextCodec* gbk = QTextCodec::codecForName("GBK");
        QFile f(QDir(folder()).filePath(QStringLiteral("Ime.DCT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QList<std::tuple<QString, char, char, char>> chars{
            {"张", 'x', '5', 'z'}, {"三", 'd', '1', 's'}, {"李", 's', '1', 'l'}};
        for (const auto& [ch, wb, wbh, py] : chars) {
            // Two GBK bytes and 35 blanks make 37 bytes, so the zero-based indexes 6, 12 and 36
            // are bytes 7, 13 and 37, the last one closing the record before its line end.
            QByteArray line = gbk->fromUnicode(ch) + QByteArray(35, ' ');
            line[6] = wb;
            line[12] = wbh;
            line[36] = py;
            f.write(line + "\r\n");
        }
        f.close();
        // The trailing slash is needed because the dictionary path is formed by plain
        // concatenation with "Ime.DCT".
        session().AppPath = folder() + QLatin1Char('/');
        insert("Goods", {{"Id", "G1"}, {"Name", "张三"}});
        // PY is already filled, so the row must be skipped altogether, its WB and WBH included.
        insert("Goods", {{"Id", "G2"}, {"Name", "李三"}, {"PY", "keep"}, {"WB", "k"}, {"WBH", "k"}});
        // An empty PY counts as missing just as an unset one does, and the old WB is then
        // overwritten.
        insert("Goods", {{"Id", "G3"}, {"Name", "李"}, {"PY", ""}, {"WB", "old"}});
        insert("Client", {{"Id", "C1"}, {"Name", ""}});
        insert("Client", {{"Id", "C2"}, {"Name", "三"}});
        insert("Supplier", {{"Id", "S1"}, {"Name", "张"}});
    }
    // Joins the codes in the order PY/WBH/WB. NULL reads as empty text, so "//" means that the row
    // has no codes.
    QString codes(const QString& table, const QString& id) {
        const Row r = db().row(QStringLiteral("SELECT PY, WBH, WB FROM %1 WHERE Id = :i").arg(table),
                               {{QStringLiteral("i"), id}});
        return QStringList{r.value("PY").toString(), r.value("WBH").toString(), r.value("WB").toString()}.join('/');
    }
};

TEST_F(SearchCodesTest, OnlyNamedRowsWithoutPinyinAreFilledFromTheTickedLists) {
    TFrmParameter win(db());
    win.show();
    win.ChkGoods->setChecked(true);
    win.ChkClient->setChecked(true);
    win.Button1->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("生成成功!"));
    // One letter per character, in name order: 张 gives z, 5, x and 三 gives s, 1, d, hence
    // "zs/51/xd".
    EXPECT_EQ(codes("Goods", "G1"), QStringLiteral("zs/51/xd"));
    EXPECT_EQ(codes("Goods", "G2"), QStringLiteral("keep/k/k"));
    EXPECT_EQ(codes("Goods", "G3"), QStringLiteral("l/1/s"));
    EXPECT_EQ(codes("Client", "C1"), QStringLiteral("//"));
    EXPECT_EQ(codes("Client", "C2"), QStringLiteral("s/1/d"));
    // This row has a name and no codes, but the supplier list was not ticked.
    EXPECT_EQ(codes("Supplier", "S1"), QStringLiteral("//"));

    // The same codes as the single lookup.
    QString py, wbh, wb;
    GetSpellCodes(QStringLiteral("张三"), py, wbh, wb);
    EXPECT_EQ(QStringList({py, wbh, wb}).join('/'), codes("Goods", "G1"));

    // Nothing ticked still reports success.
    msgs().clear();
    win.ChkGoods->setChecked(false);
    win.ChkClient->setChecked(false);
    win.Button1->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("生成成功!")});
}

TEST_F(SearchCodesTest, AFailureKeepsTheBatchesAlreadyStored) {
    for (int i = 0; i < 5; ++i) insert("Goods", {{"Id", QStringLiteral("H%1").arg(i)}, {"Name", "张"}});
    // A temporary trigger exists only on the connection that created it, so the failure strikes
    // because the codes are written through db(). It fires for H2 alone.
    db().execute(QStringLiteral("CREATE TEMP TRIGGER fail_codes BEFORE UPDATE OF PY ON main.Goods "
                                "WHEN NEW.Id = 'H2' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Rows still without codes, in Id order: G1 G3 H0 H1 H2 H3 H4; batches
    // of two, the third fails.
    EXPECT_THROW(AcctParameters(db()).generateSearchCodes({true, false, false},
                                                          session().AppPath + QStringLiteral("Ime.DCT"), {}, 2),
                 DbError);
    // The batches are G1 G3, H0 H1, H2 H3 and H4. H1 belongs to the second, which was stored
    // before the third failed.
    EXPECT_EQ(codes("Goods", "H1"), QStringLiteral("z/5/x"));
    EXPECT_EQ(codes("Goods", "H3"), QStringLiteral("//"));  // in the failed batch
    // Its batch comes after the failed one and is never reached.
    EXPECT_EQ(codes("Goods", "H4"), QStringLiteral("//"));
}

}  // namespace

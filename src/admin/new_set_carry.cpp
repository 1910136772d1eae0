#include "admin/new_set_carry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "foundation/acct_file_copies.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/read_moment.h"
#include "foundation/saved_queries.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_file_rights.h"
#include "foundation/shared_journal.h"
#include "foundation/sqlite_statement.h"
#include "shell/acct_set.h"
#include "shell/startup.h"

namespace qv {

namespace {

// The schema name the new set is attached under.
const QString kNew = QStringLiteral("dst");

// How many goods one read of the opening stock takes.
constexpr qsizetype kGoodsAtOnce = 500;

QString newTable(const char* table) { return kNew + QLatin1Char('.') + QLatin1String(table); }
// A table of the open set, read on the new set's connection.
QString openTable(const char* table) { return QStringLiteral("main.") + QLatin1String(table); }

const std::pair<const char*, MonthClosing::Partner> kPartners[] = {{"Client", MonthClosing::Partner::Client},
                                                                   {"Supplier", MonthClosing::Partner::Supplier}};

// How many partners one debt statement names (well within SQLite's limit
// of bound values).
constexpr qsizetype kPartnersAtOnce = 500;

// The new set's partners open on `startDate` with no debt and no advance
// balance: the receipts and payments stay behind, so nothing they moved may
// come along in the copied balances.
void clearPartnerBalances(Database& set, const char* table, const QString& startDate) {
    set.execute(QStringLiteral("UPDATE %1 SET firstOwe = 0, Balance = 0, firstDate = :d").arg(newTable(table)),
                {{QStringLiteral("d"), startDate}});
}

// Then the debt the open set's documents give them before ":to", advances
// included: every partner's, or only those `partnerCondition` names.
void openPartnerDebts(Database& set, const char* table, MonthClosing::Partner kind, const Params& params,
                      const QString& partnerCondition = {}) {
    set.execute(QStringLiteral("UPDATE %1 SET firstOwe = m.Notpay FROM (%2) AS m WHERE Id = m.Partner")
                    .arg(newTable(table), MonthClosing::debtQuery(kind, partnerCondition)),
                params);
}

// Where a year-end's set came from, in its parameters: the code of the set
// it was made from and the year closed. Older sets and the template have no
// such columns; the new set gets them here.
const QString kCarriedFrom = QStringLiteral("CarriedFrom");
const QString kCarriedYear = QStringLiteral("CarriedYear");

void recordCarriedFrom(Database& set, const QString& origin, int year) {
    for (const auto& [column, type] : {std::pair{kCarriedFrom, QStringLiteral("TEXT COLLATE NOCASE")},
                                       std::pair{kCarriedYear, QStringLiteral("INTEGER")}}) {
        if (!set.exists(QStringLiteral("SELECT 1 FROM pragma_table_info('AcctInfo', :s) WHERE name = :c COLLATE NOCASE"),
                        {{QStringLiteral("s"), kNew}, {QStringLiteral("c"), column}}))
            set.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(newTable("AcctInfo"), column, type));
    }
    set.execute(QStringLiteral("UPDATE %1 SET %2 = :o, %3 = :y").arg(newTable("AcctInfo"), kCarriedFrom, kCarriedYear),
                {{QStringLiteral("o"), origin}, {QStringLiteral("y"), year}});
}

// Each goods' stock in each warehouse at the end of `year`, as the saved
// query StkPrdStock gives it (today's stock less what moved after the
// year), read a few hundred goods at a time: the stock rows and the later
// ledger rows of one goods are read at one moment, so a save between two
// reads counts wholly or not at all for each goods, and the stock at the
// year's end, which no later save changes, comes out the same. The goods in
// order of their codes give the bounds, the first and the last open-ended,
// so that a code only the stock names is read too. Rows in the saved
// query's order.
QList<Row> stockAtYearEnd(Database& set, int year) {
    QVariantList bounds;
    {
        QSqlQuery q = set.exec(QStringLiteral("SELECT Id FROM main.Goods WHERE IFNULL(Id, '') <> '' ORDER BY Id"));
        for (int i = 0; q.next(); ++i)
            if (i > 0 && i % kGoodsAtOnce == 0) bounds << q.value(0);
    }
    QList<Row> out;
    for (qsizetype i = 0; i <= bounds.size(); ++i) {
        Params p{{QStringLiteral("after"), dateText(QDate(year + 1, 1, 1))}};
        QStringList range;
        if (i > 0) {
            range << QStringLiteral("GoodsId >= :lo");
            p.insert(QStringLiteral("lo"), bounds.at(i - 1));
        }
        if (i < bounds.size()) {
            range << QStringLiteral("GoodsId < :hi");
            p.insert(QStringLiteral("hi"), bounds.at(i));
        }
        const QString within = range.isEmpty() ? QString() : QStringLiteral(" AND ") + range.join(QStringLiteral(" AND "));
        out << set.rows(QStringLiteral("SELECT GoodsId, StorageNo, SUM(Qty) AS StkQty, SUM(Val) AS StkSum "
                                       "  FROM (SELECT GoodsId, StorageNo, IFNULL(Quantity, 0) AS Qty, "
                                       "               IFNULL(CostSum, 0) AS Val FROM main.GoodsStock WHERE 1%1 "
                                       "        UNION ALL "
                                       "        SELECT GoodsId, StorageNo, OutQty - InQty, OutCostSum - InCostSum "
                                       "          FROM main.GsInOutDlt WHERE Dates >= :after%1) "
                                       " GROUP BY GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE "
                                       " ORDER BY GoodsId, StorageNo")
                            .arg(within),
                        p);
    }
    return out;
}

}  // namespace

QList<AcctSetRow> NewSetCarry::carriedAlready(const NewSetInput& input) const {
    QList<AcctSetRow> out;
    if (input.job != NewSetInput::Job::YearEnd) return out;
    bool isNumber = false;
    const int year = input.year.trimmed().toInt(&isNumber);
    const QString origin = session().CurrentAcctCode;
    if (!isNumber || origin.isEmpty()) return out;
    QList<AcctSetRow> sets;
    try {
        sets = AccountSets(cat_).list();
    } catch (const DbError&) {
        return out;
    }
    for (const AcctSetRow& row : sets) {
        if (row.AcctCode.compare(origin, Qt::CaseInsensitive) == 0 || !AccountSets::isSafeCode(row.AcctCode)) continue;
        const QString file = QDir(AccountSets::dataFolder(root_, row.AcctCode)).filePath(setFileName());
        if (!QFileInfo::exists(file)) continue;
        // Read through a connection of its own, without writing to the file.
        try {
            Database probe;
            probe.open(QStringLiteral(":memory:"), true);
            AttachedFile other(probe, file, QStringLiteral("other"), true);
            if (probe.exists(QStringLiteral("SELECT 1 FROM other.AcctInfo WHERE %1 = :o AND %2 = :y")
                                 .arg(kCarriedFrom, kCarriedYear),
                             {{QStringLiteral("o"), origin}, {QStringLiteral("y"), year}}))
                out << row;
        } catch (const DbError&) {
            // A set made otherwise (no such columns), or one that cannot be
            // read now: nothing says it was carried from here.
        }
    }
    return out;
}

CopyRules NewSetCarry::copyRules(NewSetInput::Job job) {
    const bool yearEnd = job == NewSetInput::Job::YearEnd;
    QStringList tables = {
        QStringLiteral("BriefSet"),     QStringLiteral("Client"),        QStringLiteral("Department"),
        QStringLiteral("Fare"),         QStringLiteral("GoodsSort"),     QStringLiteral("Goods"),
        QStringLiteral("MoneySort"),    QStringLiteral("Operationer"),   QStringLiteral("PayMode"),
        QStringLiteral("Storage"),      QStringLiteral("Supplier"),      QStringLiteral("ClientPrice"),
        QStringLiteral("ClientSort"),   QStringLiteral("GoodsStock"),    QStringLiteral("SupplierPrice"),
        QStringLiteral("SupplierSort"), QStringLiteral("OtherType"),     QStringLiteral("AcctInfo"),
        QStringLiteral("SystemUser"),   QStringLiteral("UserModule"),
    };
    QStringList idTables = {
        QStringLiteral("BriefSet"),    QStringLiteral("Client"),  QStringLiteral("Department"),
        QStringLiteral("Fare"),        QStringLiteral("Goods"),   QStringLiteral("MoneySort"),
        QStringLiteral("Operationer"), QStringLiteral("PayMode"), QStringLiteral("Storage"),
        QStringLiteral("Supplier"),    QStringLiteral("OtherType"),
    };
    CopyRules rules;
    rules.skippedColumns = {QStringLiteral("AutoId")};
    // A year-end reads December's balances and debts from the open set
    // itself: the new set keeps no monthly rows, so copying them only to
    // empty them again would be wasted.
    if (yearEnd) {
        rules.skippedColumns << QStringLiteral("LogId");
    } else {
        tables << QStringLiteral("AccountSet") << QStringLiteral("FixMatData") << QStringLiteral("WorkSort")
               << QStringLiteral("WorkGoods") << QStringLiteral("WorkProc") << QStringLiteral("WorkPrice")
               << QStringLiteral("PosSet") << QStringLiteral("ReportBill") << QStringLiteral("SalaBasic")
               << QStringLiteral("TableStructure");
        idTables << QStringLiteral("AccountSet") << QStringLiteral("FixMatData") << QStringLiteral("WorkSort");
    }
    rules.idTables = idTables;
    rules.takes = [tables](const QString& table) { return tables.contains(table, Qt::CaseInsensitive); };
    return rules;
}

NewSetCarry::Outcome NewSetCarry::refuse(Field field, const QString& text, bool plainBox) {
    refused_ = field;
    if (plainBox)
        showPlainMessage(text);
    else
        ShowInfoMsg(text);
    return Outcome::Refused;
}

NewSetCarry::Outcome NewSetCarry::run(const NewSetInput& input, const Progress& progress) {
    refused_ = Field::None;
    created_.clear();
    const bool yearEnd = input.job == NewSetInput::Job::YearEnd;
    const QString code = trimBlanks(input.code);
    const QString name = trimBlanks(input.name);
    if (yearEnd && input.year.trimmed().isEmpty()) return refuse(Field::Year, QStringLiteral("请输入年度!"));
    if (code.isEmpty()) return refuse(Field::Code, QStringLiteral("请输入帐套编码!"));
    if (name.isEmpty()) return refuse(Field::Name, QStringLiteral("请输入帐套名称!"));

    Database& current = db();
    int year = 0;
    if (yearEnd) {
        bool isNumber = false;
        year = input.year.trimmed().toInt(&isNumber);
        if (!isNumber || !current.exists(QStringLiteral("SELECT 1 FROM Monstat WHERE Years = :y AND Months = 12"),
                                         {{QStringLiteral("y"), year}}))
            return refuse(Field::Year, QStringLiteral("本年度12月没有月结,请先月结!"));
    }
    if (!AccountSets::isSafeCode(code)) return refuse(Field::Code, AccountSets::unsafeCodeText(), true);
    if (cat_.exists(QStringLiteral("SELECT 1 FROM AcctSet WHERE AcctCode = :c COLLATE NOCASE"),
                    {{QStringLiteral("c"), code}}))
        return refuse(Field::Code, QStringLiteral("冲突,请重新输入帐套编码!"), true);
    if (progress) progress(0);

    // The folder and the copy of the template. From here on every failure
    // removes what was made.
    const QString dataRoot = QDir(root_).filePath(QStringLiteral("Data"));
    const QString folder = AccountSets::dataFolder(root_, code);
    // Until the catalogue lists the new set, its folder looks like one left
    // by a run cut short: this program's mark in it tells another program's
    // run of the same code that it is in use.
    SetInUseMark building;
    auto fail = [&](const QString& text, bool removeFolder, bool error) {
        building.release();
        if (removeFolder) QDir(folder).removeRecursively();
        if (error)
            messages().error(text);
        else
            messages().info(text);
        return Outcome::Failed;
    };
    // A folder the catalogue does not list is what a run cut short left
    // behind: it goes unless a program has it open or it holds other files.
    const QString blocked = AccountSets::clearUnlistedFolder(root_, code);
    if (!blocked.isEmpty()) return fail(QStringLiteral("创建不成功!") + QLatin1Char('\n') + blocked, false, false);
    if (!AccountSets::makeSetFolder(dataRoot, folder)) return fail(QStringLiteral("创建不成功!"), false, false);
    building.acquire(folder);
    const QString file = QDir(folder).filePath(setFileName());
    if (!copyDatabaseFile(QDir(programFolder_).filePath(setFileName()), file))
        return fail(QStringLiteral("创建不成功!"), true, false);
    // Writable by every user of the folder, as the sets beside it are.
    giveSharedRights(file, file);
    // In a folder that workstations use, the new set is theirs too from the
    // start: nobody switches it to the write-ahead log.
    if (!markNewSetFileForSharedUse(file)) return fail(QStringLiteral("创建不成功!"), true, false);
    if (progress) progress(20);

    const QString startDate = yearEnd ? dateText(QDate(year + 1, 1, 1)) : dateText(input.startDate);
    try {
        // The run holds the user interface; the windows keep painting, the
        // work going on beside them on a connection of its own to the open
        // set, with the new file attached to it.
        const QString setFile = current.fileName();
        const FillSettings settings{session().PriceDecimals, session().CurrentAcctCode};
        runLongJob(
            [&](const Progress& filling) {
                Database set;
                set.open(setFile);
                {
                    AttachedFile attached(set, file, kNew, false);
                    fillNewSet(set, input, year, startDate, settings, filling);
                }
                set.close();
                // Written without a sync as it was filled: now on disk at
                // once, before the catalogue lists it.
                if (!syncDatabaseFile(file)) throw DbError(QStringLiteral("创建不成功!"), {}, file);
            },
            [&progress](int p) {
                if (progress) progress(p);
            });
        if (progress) progress(80);
        cat_.execute(QStringLiteral("INSERT INTO AcctSet (AcctCode, Acctname, Dates, IsShow, IsUse, VerNo) "
                                    "VALUES (:c, :n, :d, 0, 0, :v)"),
                     {{QStringLiteral("c"), code},
                      {QStringLiteral("n"), name},
                      {QStringLiteral("d"), yearEnd ? dateText(QDate::currentDate()) : startDate},
                      {QStringLiteral("v"), QString::fromLatin1(kAcctVersion)}});
    } catch (const DbError& e) {
        return fail(e.fullText(), true, true);
    }
    building.release();
    if (progress) progress(100);
    created_ = folder;
    return Outcome::Created;
}

void NewSetCarry::fillNewSet(Database& set, const NewSetInput& input, int year, const QString& startDate,
                             const FillSettings& settings, const Progress& progress) {
    const bool yearEnd = input.job == NewSetInput::Job::YearEnd;
    // The open set is read in short steps, each a statement or a read of
    // its own, and let go between them: no transaction spans them, or it
    // would hold the set against every other computer's save to its end.
    // The new file, which nobody else opens before the catalogue lists it,
    // is written without a journal or a sync meanwhile (a run that fails
    // removes it) and synced once at the end.
    set.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(kNew));
    set.execute(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(kNew));
    // A carry opens with the present stock, balances and debts. A save at
    // another computer between two steps would land in some of them and not
    // in others: these few tables (small beside the documents and ledgers,
    // which are copied in steps) and the debts are read in one transaction,
    // at one moment. A year-end works its figures out from the dated
    // history, which no later save changes.
    const CopyRules rules = copyRules(input.job);
    const QStringList present = yearEnd ? QStringList()
                                        : QStringList{QStringLiteral("GoodsStock"), QStringLiteral("AccountSet"),
                                                      QStringLiteral("Client"), QStringLiteral("Supplier")};
    const auto isPresent = [present](const QString& table) { return present.contains(table, Qt::CaseInsensitive); };
    CopyRules stepped = rules;
    stepped.takes = [&](const QString& table) { return rules.takes(table) && !isPresent(table); };
    TableCopy(set, QStringLiteral("main"), kNew).run(stepped, [&](int p) {
        if (progress) progress(20 + p * 50 / 100);
    });
    if (!yearEnd) {
        CopyRules figures = rules;
        figures.takes = [&](const QString& table) { return rules.takes(table) && isPresent(table); };
        ReadMoment moment(set);
        TableCopy(set, QStringLiteral("main"), kNew).run(figures);
        // The debts are read from the open set's statement views.
        for (const auto& [table, kind] : kPartners) {
            clearPartnerBalances(set, table, startDate);
            openPartnerDebts(set, table, kind, {{QStringLiteral("to"), QStringLiteral("9999-12-31")}});
        }
        moment.end();
    }
    set.execute(QStringLiteral("UPDATE %1 SET StartDate = :d").arg(newTable("AcctInfo")),
                {{QStringLiteral("d"), startDate}});
    if (yearEnd) recordCarriedFrom(set, settings.origin, year);

    // Opening stock. Orders stay behind, so nothing is on order; the stock
    // rows hold their quantities as the quantity rule keeps them, whatever
    // an older set stored.
    set.execute(QStringLiteral("DELETE FROM %1").arg(newTable("FirstStock")));
    set.execute(QStringLiteral("UPDATE %1 SET OrdInQty = 0, OrdOutQty = 0, Quantity = stockQty(Quantity)")
                    .arg(newTable("GoodsStock")));
    const Params end{{QStringLiteral("y"), year}, {QStringLiteral("m"), 12}};
    if (yearEnd) {
        // The stock of 31 December, not today's: documents of the new year
        // already entered stay behind, so the new set's stock agrees with
        // its (empty) ledger.
        const int decimals = settings.priceDecimals;
        // One prepared statement, bound by position: a set holds thousands
        // of stock rows, and binding each value by name through the driver
        // cost more than the writes.
        SqliteStatement addFirst(set, QStringLiteral("INSERT INTO %1 (GoodsId, StorageNo, Quantity, Price, Sums) "
                                                     "VALUES (?1, ?2, ?3, ?4, ?5)")
                                          .arg(newTable("FirstStock")));
        // Read first; then written in one go, into the new file alone.
        const QList<Row> stock = stockAtYearEnd(set, year);
        set.execute(QStringLiteral("BEGIN"));
        for (const Row& r : stock) {
            // Sums of stored quantities and cost sums carry the residue of
            // double addition; the opening quantity is kept by the quantity
            // rule and the cost sum as money, like every other.
            const double q = stockQty(r.value(QStringLiteral("StkQty")).toDouble());
            const double s = money(r.value(QStringLiteral("StkSum")).toDouble());
            const double p = q != 0 ? RoundHalfEven(decimals, s / q) : 0;
            // No figure that does not fit is written, as through the driver.
            RequireFigure(q);
            RequireFigure(s);
            RequireFigure(p);
            addFirst.bind(1, r.value(QStringLiteral("GoodsId")))
                .bind(2, r.value(QStringLiteral("StorageNo")))
                .bind(3, q)
                .bind(4, p)
                .bind(5, s)
                .run();
        }
        set.execute(QStringLiteral("COMMIT"));
        // The stock rows take the same figures from the opening stock, in
        // two statements rather than two for every row; a place without a
        // stock row gets one, in the opening stock's order.
        set.execute(QStringLiteral("UPDATE %1 AS g SET Quantity = f.Quantity, CostPrice = f.Price, CostSum = f.Sums, "
                                   "FirstQty = f.Quantity, FirstPrice = f.Price, FirstSum = f.Sums "
                                   "FROM %2 AS f WHERE g.GoodsId = f.GoodsId AND g.StorageNo = f.StorageNo")
                        .arg(newTable("GoodsStock"), newTable("FirstStock")));
        set.execute(QStringLiteral("INSERT INTO %1 (GoodsId, StorageNo, Quantity, CostPrice, CostSum, FirstQty, "
                                   "FirstPrice, FirstSum) "
                                   "SELECT f.GoodsId, f.StorageNo, f.Quantity, f.Price, f.Sums, f.Quantity, f.Price, f.Sums "
                                   "FROM %2 AS f WHERE NOT EXISTS (SELECT 1 FROM %1 AS g "
                                   "WHERE g.GoodsId = f.GoodsId AND g.StorageNo = f.StorageNo) ORDER BY f.Id")
                        .arg(newTable("GoodsStock"), newTable("FirstStock")));

        // December's balances and debts become the opening ones.
        set.execute(QStringLiteral("INSERT INTO %1 (Id, BalanceSum, FirstSum) "
                                   "SELECT AccountNo, money(LastSum), money(LastSum) FROM %2 "
                                   "WHERE Years = :y AND Months = :m")
                        .arg(newTable("AccountSet"), openTable("MonBalance")),
                    end);
        // Every other account (opened after December was closed, or one
        // whose December row an older program's closing never wrote) opens
        // with its balance of 31 December as the closing works it out: its
        // opening amount and the fund ledger up to that day. The new year's
        // receipts and payments stay behind.
        // The balance query works out every account's balance before the
        // filter: it runs only when some account has no December row.
        const QString withoutDecember =
            QStringLiteral("AccountNo COLLATE NOCASE NOT IN (SELECT AccountNo FROM %1 WHERE Years = :y AND Months = :m)")
                .arg(openTable("MonBalance"));
        if (set.exists(QStringLiteral("SELECT 1 FROM (SELECT Id AS AccountNo FROM AccountSet) WHERE %1 LIMIT 1")
                           .arg(withoutDecember),
                       end)) {
            const QString lastDay = dateText(QDate(year, 12, 31));
            set.execute(QStringLiteral("INSERT INTO %1 (Id, BalanceSum, FirstSum) "
                                       "SELECT AccountNo, money(LastSum), money(LastSum) FROM (%2) WHERE %3")
                            .arg(newTable("AccountSet"), savedQuery(QStringLiteral("StkGetPayTotal")), withoutDecember),
                        {{QStringLiteral("y"), year},
                         {QStringLiteral("m"), 12},
                         {QStringLiteral("StartDate"), lastDay},
                         {QStringLiteral("EndDate"), lastDay}});
        }
        set.execute(QStringLiteral("INSERT INTO %1 (Id, BalanceSum) SELECT Id, BalanceSum FROM %2")
                        .arg(newTable("FirstAccount"), newTable("AccountSet")));
        // Every partner opens with his debt of 31 December: the December
        // row where there is one, else (no debt and no movement when the
        // month was closed, or entered since) the documents up to then.
        // Receipts and payments of the new year stay behind.
        for (const auto& [partner, kind] : kPartners) {
            clearPartnerBalances(set, partner, startDate);
            const QString decemberRows = QStringLiteral("FROM %1 WHERE Years = :y AND Months = :m AND IFNULL(%2, '') <> ''")
                                             .arg(openTable("MonAccount"), QLatin1String(partner));
            set.execute(QStringLiteral("UPDATE %1 SET firstOwe = money(m.Notpay) "
                                       "FROM (SELECT %2 AS Partner, Notpay %3) AS m "
                                       "WHERE Id = m.Partner")
                            .arg(newTable(partner), QLatin1String(partner), decemberRows),
                        end);
            // Only the partners without a December row are read from the
            // documents, and the documents not at all when every partner has
            // one. They are named by bound values: a list of values lets the
            // debt query look up each partner's documents by their partner
            // index, where a list read by a subquery walks every document.
            QVariantList without;
            for (const Row& r : set.rows(QStringLiteral("SELECT Id FROM %1 WHERE Id NOT IN (SELECT %2 %3)")
                                             .arg(newTable(partner), QLatin1String(partner), decemberRows),
                                         end))
                without << r.value(QStringLiteral("Id"));
            for (qsizetype from = 0; from < without.size(); from += kPartnersAtOnce) {
                Params debts{{QStringLiteral("to"), startDate}};
                QStringList marks;
                for (qsizetype i = from; i < qMin(without.size(), from + kPartnersAtOnce); ++i) {
                    const QString key = QStringLiteral("p%1").arg(i - from);
                    marks << QLatin1Char(':') + key;
                    debts.insert(key, without.at(i));
                }
                openPartnerDebts(set, partner, kind, debts,
                                 QStringLiteral("%1 IN (%2)").arg(QLatin1String(partner), marks.join(QStringLiteral(", "))));
            }
        }
        set.execute(QStringLiteral("DELETE FROM %1").arg(newTable("MonBalance")));
        set.execute(QStringLiteral("DELETE FROM %1").arg(newTable("MonAccount")));
    } else {
        // The documents stay behind: the present stock, balances and debts
        // are the new set's opening values.
        set.execute(QStringLiteral("INSERT INTO %1 (GoodsId, StorageNo, Quantity, Price, Sums) "
                                   "SELECT GoodsId, StorageNo, Quantity, CostPrice, CostSum FROM %2")
                        .arg(newTable("FirstStock"), newTable("GoodsStock")));
        set.execute(QStringLiteral("UPDATE %1 SET FirstQty = Quantity, FirstPrice = CostPrice, FirstSum = CostSum")
                        .arg(newTable("GoodsStock")));
        set.execute(QStringLiteral("UPDATE %1 SET FirstSum = BalanceSum").arg(newTable("AccountSet")));
        set.execute(QStringLiteral("DELETE FROM %1").arg(newTable("FirstAccount")));
        set.execute(QStringLiteral("INSERT INTO %1 (Id, BalanceSum) SELECT Id, BalanceSum FROM %2")
                        .arg(newTable("FirstAccount"), newTable("AccountSet")));
    }
    set.execute(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(kNew));
}

}  // namespace qv

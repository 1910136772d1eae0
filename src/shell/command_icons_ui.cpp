/*
 * Finds an icon for a command in two steps: a table keyed by command id, then a list of words
 * looked for in the caption. The resulting theme name is turned into a QIcon, and a generic file
 * icon stands in when there is no name or the theme lacks it. useProgramIconTheme should run
 * before icons are asked for, because the lookups go to whatever theme is current at that moment.
 */
#include "shell/command_icons_ui.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace qv {

namespace {

// The table is built on the first call and handed out by reference afterwards, so lookups do not
// copy it. Keys match exactly, letter case included: "Nin" and "NInT" are separate entries, and an
// id spelt differently from its command falls through to the caption rules without any error.
// Several commands may share one icon name.
const QHash<QString, QString>& namedIcons() {
    static const QHash<QString, QString> icons{
        // System.
        {QStringLiteral("NChangeAccount"), QStringLiteral("system-log-out")},
        {QStringLiteral("NChangePassword"), QStringLiteral("emblem-readonly")},
        {QStringLiteral("NOperatorRight"), QStringLiteral("system-users")},
        {QStringLiteral("NParameter"), QStringLiteral("preferences-system")},
        {QStringLiteral("NPrint"), QStringLiteral("printer")},
        {QStringLiteral("NLog"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("N23"), QStringLiteral("emblem-system")},
        {QStringLiteral("NBackup"), QStringLiteral("document-save-as")},
        {QStringLiteral("NRestore"), QStringLiteral("document-open")},
        {QStringLiteral("NClearData"), QStringLiteral("edit-clear")},
        {QStringLiteral("Nupdata"), QStringLiteral("system-software-update")},
        {QStringLiteral("NMonStat"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("NMonstatT"), QStringLiteral("edit-undo")},
        {QStringLiteral("NYearStat"), QStringLiteral("office-calendar")},
        {QStringLiteral("NDateStat"), QStringLiteral("go-last")},
        {QStringLiteral("NSelectIme"), QStringLiteral("input-keyboard")},
        {QStringLiteral("NExit"), QStringLiteral("system-shutdown")},
        // Master data.
        {QStringLiteral("NGoodsSet"), QStringLiteral("package-x-generic")},
        {QStringLiteral("NClientSet"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("NSupplierSet"), QStringLiteral("address-book-new")},
        {QStringLiteral("NDepartmentData"), QStringLiteral("network-workgroup")},
        {QStringLiteral("NOperationerSet"), QStringLiteral("contact-new")},
        {QStringLiteral("NStorageSet"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("NGoodsSort"), QStringLiteral("folder-open")},
        {QStringLiteral("NClientSort"), QStringLiteral("folder-remote")},
        {QStringLiteral("NFirstStock"), QStringLiteral("document-properties")},
        {QStringLiteral("NAccountSet"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("NFareSet"), QStringLiteral("x-office-document")},
        {QStringLiteral("NOtherTypeSet"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("NPayModeSet"), QStringLiteral("preferences-system")},
        {QStringLiteral("N37"), QStringLiteral("accessories-text-editor")},
        // Stock documents: in downwards, out upwards.
        {QStringLiteral("Nin"), QStringLiteral("go-down")},
        {QStringLiteral("NInT"), QStringLiteral("go-previous")},
        {QStringLiteral("NOut"), QStringLiteral("go-up")},
        {QStringLiteral("NOutT"), QStringLiteral("go-next")},
        {QStringLiteral("NMove"), QStringLiteral("view-refresh")},
        {QStringLiteral("NMatOut"), QStringLiteral("edit-cut")},
        {QStringLiteral("NMatIn"), QStringLiteral("edit-paste")},
        {QStringLiteral("NProdIn"), QStringLiteral("applications-accessories")},
        {QStringLiteral("NBorrIn"), QStringLiteral("mail-reply-sender")},
        {QStringLiteral("NBorrOut"), QStringLiteral("mail-forward")},
        {QStringLiteral("NOtherIn"), QStringLiteral("list-add")},
        {QStringLiteral("NOtherOut"), QStringLiteral("list-remove")},
        {QStringLiteral("NChgPrice"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("NCheck"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("NComb"), QStringLiteral("edit-copy")},
        {QStringLiteral("NBillMix"), QStringLiteral("x-office-document-template")},
        // Queries that the tool bar offers: the icon of their documents.
        {QStringLiteral("N48"), QStringLiteral("edit-find")},
        {QStringLiteral("NQryStockQuick"), QStringLiteral("package-x-generic")},
        {QStringLiteral("NQryOutGoods"), QStringLiteral("go-up")},
        {QStringLiteral("NQryInGoods"), QStringLiteral("go-down")},
        {QStringLiteral("NQryMatOutZ"), QStringLiteral("edit-cut")},
        {QStringLiteral("NQryProdInZ"), QStringLiteral("applications-accessories")},
        // Cash and bank.
        {QStringLiteral("NFundBank"), QStringLiteral("view-refresh")},
        {QStringLiteral("NOtherBank"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("NOtherBankTotal"), QStringLiteral("accessories-calculator")},
        // Assistance, messages, help.
        {QStringLiteral("NChangePrice"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("NStockAlert"), QStringLiteral("dialog-warning")},
        {QStringLiteral("NSmsReg"), QStringLiteral("contact-new")},
        {QStringLiteral("NSmsAdd"), QStringLiteral("list-add")},
        {QStringLiteral("NSmsBls"), QStringLiteral("dialog-information")},
        {QStringLiteral("NSmsChgpsw"), QStringLiteral("emblem-readonly")},
        {QStringLiteral("NSmsSend"), QStringLiteral("mail-message-new")},
        {QStringLiteral("NQrySmsSend"), QStringLiteral("mail-send-receive")},
        {QStringLiteral("MenuItemContents"), QStringLiteral("help-browser")},
        {QStringLiteral("N38"), QStringLiteral("system-lock-screen")},
        {QStringLiteral("N24"), QStringLiteral("go-home")},
    };
    return icons;
}

// Reports, statements and documents without an icon of their own, by what
// their caption says they are.
QString iconByCaption(const QString& caption) {
    // The first word found in the caption wins, so the order of the rows is part of the rule:
    // specific words stand before the short "表" and "单", which occur in many captions. "销售明细表"
    // contains both "明细" and "表" and gets x-office-document from the earlier row; with "表" first
    // it would get x-office-spreadsheet. In the same way "入库单查询" stops at "查询" and gets
    // system-search. A new word has to be placed above those it should beat.
    static const struct {
        const char* word;
        const char* icon;
    } rules[] = {
        {"排行榜", "go-top"},          {"毛利", "x-office-presentation"},  {"分析", "x-office-presentation"},
        {"分布", "x-office-presentation"}, {"金额", "accessories-calculator"}, {"明细", "x-office-document"},
        {"汇总", "x-office-spreadsheet"}, {"统计", "x-office-spreadsheet"},   {"查询", "system-search"},
        {"打印", "document-print"},       {"利润", "x-office-presentation"},  {"表", "x-office-spreadsheet"},
        {"单", "x-office-document"},
    };
    // The words are stored as UTF-8 bytes and must be decoded as such before the comparison; the
    // icon names are plain ASCII, for which Latin-1 is enough.
    for (const auto& r : rules)
        if (caption.contains(QString::fromUtf8(r.word))) return QString::fromLatin1(r.icon);
    // An empty name tells commandIcon to use the fallback.
    return {};
}

}  // namespace

void useProgramIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    const QString system = QStringLiteral("/usr/share/icons");
    // The system folder goes at the end, so folders Qt already searches keep their precedence, and
    // a second call does not add it twice.
    if (!paths.contains(system)) paths << system;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(kProgramIconTheme));
}

// The id takes precedence over the caption. "NQryInGoods" gives go-down even if its caption
// contains "查询", while an id absent from the table, with the caption "利润表", gives
// x-office-presentation, as "利润" is tested before "表". With an unlisted id and no caption the
// result is empty.
QString commandIconName(const QString& commandId, const QString& caption) {
    const QString named = namedIcons().value(commandId);
    return named.isEmpty() ? iconByCaption(caption) : named;
}

QIcon fallbackIcon() {
    // The choice between theme icon and style icon is made once, at the first call, and kept for
    // the rest of the run. A first call made before the theme is set would therefore fix the
    // choice too early. The application object must exist by then, as its style supplies the
    // second choice.
    static const QIcon icon = [] {
        const QIcon themed = QIcon::fromTheme(QStringLiteral("text-x-generic"));
        return themed.isNull() ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : themed;
    }();
    return icon;
}

QIcon commandIcon(const QString& commandId, const QString& caption) {
    const QString name = commandIconName(commandId, caption);
    // The theme is asked first because fromTheme would return a null icon for a missing name,
    // leaving the command with a blank place in the menu or tool bar.
    if (name.isEmpty() || !QIcon::hasThemeIcon(name)) return fallbackIcon();
    return QIcon::fromTheme(name);
}

}  // namespace qv

// Command-line tool: creates an account set the way the program's
// "新建帐套" does, for preparing a program folder without a screen.
//   qv_acctset create <code> <name> [--root <catalogue folder>]
//              [--template <file>] [--corp <company>] [--date yyyy-MM-dd]
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

#include "shell/acct_set.h"
#include "foundation/database.h"
#include "foundation/acct_file_copies.h"
#include "foundation/messages.h"

namespace {

// Prints every box instead of showing it.
class PrintedMessages : public qv::Messages {
public:
    Button show(const QString& text, const QString& caption, Icon, const QList<Button>& buttons,
                Button defaultButton) override {
        QTextStream(stderr) << caption << ": " << text << "\n";
        // A question with several buttons is answered at once with its default button, so the run
        // does not wait for a person; a box with one button or none counts as Ok.
        return buttons.size() > 1 ? defaultButton : Button::Ok;
    }
};

// Gives the argument after the first occurrence of `name`. Index 0, the program itself, does not
// count, and an option that stands last with no value after it gives `fallback`, just as a missing
// one does.
QString option(const QStringList& args, const QString& name, const QString& fallback) {
    const int i = args.indexOf(name);
    return (i > 0 && i + 1 < args.size()) ? args.at(i + 1) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.at(1) != QStringLiteral("create")) {
        QTextStream(stderr) << "usage: qv_acctset create <code> <name> [--root <folder>] [--template <file>] "
                               "[--corp <company>] [--date yyyy-MM-dd]\n";
        return 2;
    }
    qv::setMessages(std::make_shared<PrintedMessages>());
    const QString root = QDir(option(args, QStringLiteral("--root"), QDir::currentPath())).absolutePath();
    // The default template is looked for under root, while a --template path is passed on as
    // given.
    const QString tmpl = option(args, QStringLiteral("--template"), QDir(root).filePath(qv::setFileName()));
    // A missing or malformed date gives an invalid QDate, which the next statement replaces by
    // today.
    const QDate date = QDate::fromString(option(args, QStringLiteral("--date"), QString()), QStringLiteral("yyyy-MM-dd"));
    qv::NewAcctSet input{args.at(2), args.at(3), option(args, QStringLiteral("--corp"), QStringLiteral("XX商贸有限公司")),
                         QString(), QString(), date.isValid() ? date : QDate::currentDate()};
    try {
        qv::Database catalogue;
        catalogue.open(QDir(root).filePath(qv::catalogueFileName()));
        qv::AccountSets sets(catalogue);
        // Exit codes: 0 for a created account set, 1 for another outcome or a database error, 2
        // for wrong usage.
        return sets.create(input, tmpl, root) == qv::AccountSets::Outcome::Created ? 0 : 1;
    } catch (const qv::DbError& e) {
        QTextStream(stderr) << e.fullText() << "\n";
        return 1;
    }
}

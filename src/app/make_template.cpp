// Build-time tool: writes the template account-set database from the schema
// text compiled into the program.
#include <QCoreApplication>
#include <QTextStream>

#include "foundation/schema.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: qv_mktemplate <template file> [--catalogue <file>]\n";
        return 2;
    }
    try {
        qv::createTemplateDatabase(args.at(1));
        const int c = args.indexOf(QStringLiteral("--catalogue"));
        if (c > 0 && c + 1 < args.size()) qv::createCatalogueDatabase(args.at(c + 1));
    } catch (const std::exception& e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}

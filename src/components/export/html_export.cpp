/*
 * Renders a grid as an HTML page, one string per line, and saves it. Saving first asks whether the
 * target may be written, then has the whole page built in memory and writes it in one go. Each
 * cell passes through escaping and then the caller's optional hook, so the hook has the last word
 * on its text and attributes. Failures are thrown as TWZDBToTextError.
 */
#include "components/export/html_export.h"

#include <QLocale>
#include <QSaveFile>

#include "components/export/export_error.h"

namespace qv {

// One pass over the source characters, so the ampersands it adds are not escaped again. Text that
// already holds an entity is escaped once more: "&lt;" becomes "&amp;lt;".
QString TWZDataSetToHTML::escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += ch;
        }
    }
    return out;
}

QString TWZDataSetToHTML::currencyText(double value) {
    // The user's money: currency symbol and thousand separators, even where
    // plain numbers are written without group separators.
    QLocale loc;
    // Changes this local copy only; the program's default locale keeps its options.
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    return loc.toCurrencyString(value, loc.currencySymbol(), 2);
}

QStringList TWZDataSetToHTML::Lines(const ExportSource* grid) const {
    if (!grid) throw TWZDBToTextError(missingGridText());
    if (!grid->isActive()) throw TWZDBToTextError(inactiveDatasetText());
    grid->fetchAll();

    QStringList lines;
    // A caller's header replaces all three opening lines, so it must open the document and body
    // itself. The footer is chosen separately.
    if (!Header.isEmpty())
        lines << Header;
    else
        lines << QStringLiteral("<html>") << QStringLiteral("<head> <title> DataSet </title> </head>")
              << QStringLiteral("<body>");

    const int rows = grid->rowCount();
    lines << QStringLiteral("<table border = \"1\" rows = \"%1\" bordercolor=\"#000000\" cellspacing=\"0\" "
                            "cellpadding=\"2\">")
                 .arg(rows);

    const QList<ExportColumn> cols = grid->visibleColumns();
    lines << QStringLiteral("<tr>");
    for (int c = 0; c < cols.size(); ++c) {
        QString attrs;
        QString text = escaped(cols[c].title);
        // The hook gets text that is already escaped, and its result is not escaped again, so what
        // it puts in must be valid HTML.
        if (OnFormatCell) OnFormatCell(1, c + 1, cols[c].fieldName, attrs, text);
        lines << QStringLiteral("<th ") + attrs + QStringLiteral(" >") + text + QStringLiteral(" </th>");
    }
    lines << QStringLiteral("</tr>");

    for (int r = 0; r < rows; ++r) {
        lines << QStringLiteral("<tr>");
        for (int c = 0; c < cols.size(); ++c) {
            QString text;
            // A null amount takes the other branch, so it is not shown as zero money.
            if (grid->effectiveType(r, cols[c]) == FieldType::Currency && !grid->isNull(r, cols[c]))
                text = currencyText(grid->asDouble(r, cols[c]));
            else
                text = grid->asString(r, cols[c]);
            // The filler is chosen instead of escaping; escaped, its ampersand would show up as
            // text.
            text = text.isEmpty() ? QStringLiteral("&nbsp") : escaped(text);
            QString attrs;
            if (OnFormatCell) OnFormatCell(r + 2, c + 1, cols[c].fieldName, attrs, text);
            lines << QStringLiteral("<td nowrap ") + attrs + QStringLiteral(" >") + text +
                         QStringLiteral(" </td>");
        }
        lines << QStringLiteral("</tr>");
    }

    lines << QStringLiteral("</table>");
    if (!Footer.isEmpty())
        lines << Footer;
    else
        lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

void TWZDataSetToHTML::SaveToFile(const ExportSource* grid, const QString& fileName) const {
    refuseUnwritableTarget(fileName);
    const QStringList lines = Lines(grid);
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    // QSaveFile replaces the target only on commit, so a failed open or write leaves an existing
    // file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TWZDBToTextError(cannotWriteText(fileName, f.errorString()));
}

}  // namespace qv

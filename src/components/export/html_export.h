#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "components/export/export_source.h"

namespace qv {

// Lets the caller change a cell's attributes and text before it is written.
// Row 1 is the caption row, records start at row 2; columns count the
// visible columns from 1.
using THTMLFormatCellEvent = std::function<void(int cellRow, int cellColumn, const QString& fieldName,
                                                QString& customAttrs, QString& cellData)>;

// Writes the visible columns of a grid as an HTML table. Cell texts are
// escaped; an empty cell is written "&nbsp". The header and footer lines are
// the caller's own HTML and are written as given.
class TWZDataSetToHTML {
public:
    QStringList Header;
    QStringList Footer;
    THTMLFormatCellEvent OnFormatCell;

    // The lines of the page, as SaveToFile writes them.
    QStringList Lines(const ExportSource* grid) const;
    // Throws TWZDBToTextError, also for a file the program may not write
    // (refuseUnwritableTarget). The file name is used as given. The file is
    // UTF-8 with a byte-order mark, so browsers show Chinese text right.
    void SaveToFile(const ExportSource* grid, const QString& fileName) const;

    // & < > " as entities.
    static QString escaped(const QString& text);
    // A currency value as the user's locale writes money, with 2 decimals.
    static QString currencyText(double value);
};

}  // namespace qv

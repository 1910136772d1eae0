#pragma once

#include <QChar>
#include <QString>

#include "components/export/export_source.h"

namespace qv {

// Writes the visible columns of a grid as delimited text: one line per
// record, every value in double quotes (quotes inside doubled), no header
// line, CR LF line ends, UTF-8. Blob and memo values go byte for byte into a
// companion ".mem" file and the text holds their byte counts.
class TWZDatasetToText {
public:
    QChar Delimiter = QLatin1Char('\t');

    // Throws TWZDBToTextError, also for a file the program may not write
    // (refuseUnwritableTarget). A name without extension gets ".txt".
    // Returns the name of the text file written.
    QString SaveToFile(const ExportSource* grid, const QString& fileName) const;

    // The name SaveToFile writes to, and the name of its blob file.
    static QString textFileName(const QString& fileName);
    static QString blobFileName(const QString& textFileName);
};

}  // namespace qv

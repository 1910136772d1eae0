/*
 * Saves a grid as delimited text, one line per record with every value in quotes. Binary values go
 * to a companion file, and the text holds only their lengths. Both contents are collected in
 * memory first, and the name actually used is returned to the caller.
 */
#include "components/export/text_export.h"

#include <QFileInfo>
#include <QSaveFile>

#include "components/export/export_error.h"

namespace qv {

// "out.v1/list" becomes "out.v1/list.txt", while "list.csv" is kept.
QString TWZDatasetToText::textFileName(const QString& fileName) {
    // The extension is whatever follows a dot in the file's own name, not in
    // a folder above it.
    if (QFileInfo(fileName).fileName().contains(QLatin1Char('.'))) return fileName;
    return fileName + QStringLiteral(".txt");
}

QString TWZDatasetToText::blobFileName(const QString& textFileName) {
    // A name from textFileName has a dot in its last part, so a folder's dot is not taken:
    // "list.txt" gives "list.mem".
    const int dot = textFileName.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? textFileName.left(dot) : textFileName) + QStringLiteral(".mem");
}

namespace {

QString quoted(QString v) {
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Leaves the file uncommitted; the caller must commit it, or the target stays unchanged.
void writeAll(QSaveFile& f, const QByteArray& bytes) {
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw TWZDBToTextError(cannotWriteText(f.fileName(), f.errorString()));
}

}  // namespace

QString TWZDatasetToText::SaveToFile(const ExportSource* grid, const QString& fileName) const {
    if (!grid) throw TWZDBToTextError(missingGridText());
    if (!grid->isActive()) throw TWZDBToTextError(inactiveDatasetText());
    const QString name = textFileName(fileName);
    refuseUnwritableTarget(name);

    grid->fetchAll();
    const QList<ExportColumn> cols = grid->visibleColumns();
    QByteArray text;
    QByteArray blobs;
    const int rows = grid->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        values.reserve(cols.size());
        for (const ExportColumn& c : cols) {
            // The binary data is joined without separators in row, then column order, so the
            // lengths are the only way to split it: 5 then 3 means bytes 0 to 4, then 5 to 7.
            if (isBlobType(grid->effectiveType(r, c))) {
                const QByteArray bytes = grid->asBytes(r, c);
                blobs += bytes;
                values << quoted(QString::number(bytes.size()));
            } else {
                values << quoted(grid->asString(r, c));
            }
        }
        text += values.join(Delimiter).toUtf8();
        text += "\r\n";
    }

    // Asked before either file is opened, so a refusal leaves both targets alone.
    if (!blobs.isEmpty()) refuseUnwritableTarget(blobFileName(name));
    QSaveFile textFile(name);
    writeAll(textFile, text);
    if (!blobs.isEmpty()) {
        QSaveFile blobFile(blobFileName(name));
        writeAll(blobFile, blobs);
        if (!blobFile.commit())
            throw TWZDBToTextError(cannotWriteText(blobFile.fileName(), blobFile.errorString()));
    }
    // The text is committed last, so a failure with the binary file leaves an existing text file
    // unreplaced.
    if (!textFile.commit()) throw TWZDBToTextError(cannotWriteText(name, textFile.errorString()));
    return name;
}

}  // namespace qv

#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "components/data/table_import.h"
#include "masterdata/import_field_map.h"

namespace qv {

class DataSet;
class TWzMemTable;

// What an import wizard works on: the preview of the source (tblImportData)
// and the field map (tblSetFields), both memory tables.
class ImportWorkspace {
public:
    ImportWorkspace();
    ~ImportWorkspace();
    ImportWorkspace(const ImportWorkspace&) = delete;
    ImportWorkspace& operator=(const ImportWorkspace&) = delete;

    DataSet& preview();
    DataSet& fieldMap();

    ImportReadResult readSheet(const QString& file, int firstRow, int firstCol, int cols, int rows);
    ImportReadResult readTable(const QString& file);
    // The file's number of each preview row, from the last read.
    const QList<int>& rowNumbers() const { return rowNumbers_; }
    // What the preview page says when the last sheet read holds data rows
    // below the rows read (its row count left them out), with the row count
    // that reads them all; empty otherwise.
    QString unreadRowsText() const;
    // The same, as the closing figures of an import name it; empty when no
    // data row was left unread.
    QString unreadRowsNote() const;
    // The row count ("估计行数") that reads every data row of the last
    // sheet read from its first row; 0 when the rows read held them all.
    int rowsToRead() const;

    // Loads a stored field map (memory-table text format); false, with the
    // map left empty, when the file is missing or is no field map.
    bool loadFieldMap(const QString& file);
    void saveFieldMap(const QString& file);
    // A map row for each field that `captionOf` gives a caption.
    void fillFieldMap(const QStringList& fields, const std::function<QString(const QString&)>& captionOf);
    QList<ImportFieldMap> mapRows() const;

private:
    std::unique_ptr<TWzMemTable> preview_;
    std::unique_ptr<TWzMemTable> map_;
    QList<int> rowNumbers_;
    int rowsBeyond_ = 0;
    int lastRowRead_ = 0;
    int firstRow_ = 0;
    int lastRowBeyond_ = 0;
};

}  // namespace qv

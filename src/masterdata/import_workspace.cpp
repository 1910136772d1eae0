/*
 * Holds the two memory tables an import works on, the source preview and the field map, and
 * remembers what the last read left out. A read fills the preview and stores row numbers and sheet
 * extent; the unread-row texts and the suggested row count are worked out from those stored
 * figures. The field map is independent of the reads and can be loaded, filled, saved or listed by
 * itself.
 */
#include "masterdata/import_workspace.h"

#include <QFileInfo>

#include "components/memtable/mem_table.h"

namespace qv {

ImportWorkspace::ImportWorkspace() : preview_(std::make_unique<TWzMemTable>()), map_(std::make_unique<TWzMemTable>()) {
    defineFieldMapTable(*map_);
}

// Defaulted here because the header only forward-declares TWzMemTable, and unique_ptr needs the
// complete type to delete it.
ImportWorkspace::~ImportWorkspace() = default;

DataSet& ImportWorkspace::preview() { return *preview_; }
DataSet& ImportWorkspace::fieldMap() { return *map_; }

ImportReadResult ImportWorkspace::readSheet(const QString& file, int firstRow, int firstCol, int cols, int rows) {
    ImportReadResult r = ImportExcelSheet(file, firstRow, firstCol, cols, rows, *preview_);
    rowNumbers_ = r.rowNumbers;
    rowsBeyond_ = r.ok ? r.rowsBeyond : 0;
    lastRowBeyond_ = r.ok ? r.lastRowBeyond : 0;
    // firstRow itself is not counted among the rows: firstRow 1 with 100 rows ends at sheet row
    // 101.
    lastRowRead_ = firstRow + rows;
    firstRow_ = firstRow;
    return r;
}

ImportReadResult ImportWorkspace::readTable(const QString& file) {
    ImportReadResult r = ImportTableFile(file, *preview_);
    rowNumbers_ = r.rowNumbers;
    rowsBeyond_ = 0;
    lastRowBeyond_ = 0;
    return r;
}

// Solves the lastRowRead_ sum for the row count: with firstRow 1 and data down to row 151 it gives
// 150.
int ImportWorkspace::rowsToRead() const { return rowsBeyond_ > 0 ? lastRowBeyond_ - firstRow_ : 0; }

QString ImportWorkspace::unreadRowsText() const {
    if (rowsBeyond_ <= 0) return {};
    return QStringLiteral("注意：工作表第%1行之后还有%2行数据没有读入，如需导入，请返回上一步将\"估计行数\"设为%3！")
        .arg(lastRowRead_)
        .arg(rowsBeyond_)
        .arg(rowsToRead());
}

QString ImportWorkspace::unreadRowsNote() const {
    if (rowsBeyond_ <= 0) return {};
    return QStringLiteral("工作表第%1行之后还有%2行数据没有读入(\"估计行数\"设为%3可全部读入)。")
        .arg(lastRowRead_)
        .arg(rowsBeyond_)
        .arg(rowsToRead());
}

bool ImportWorkspace::loadFieldMap(const QString& file) {
    if (!QFileInfo(file).isFile()) return false;
    try {
        map_->close();
        map_->LoadFromFile(file);
        if (!map_->isActive()) map_->open();
        if (map_->hasField(QStringLiteral("FieldName")) && map_->hasField(QStringLiteral("SFieldName"))) {
            map_->first();
            return true;
        }
    } catch (const std::exception&) {
    }
    // Reached both when loading threw and when the loaded table lacks one of the two required
    // fields.
    defineFieldMapTable(*map_);
    return false;
}

void ImportWorkspace::saveFieldMap(const QString& file) {
    map_->checkBrowseMode();
    map_->SaveToFile(file, TWzMemTableSaveFlags(mtfSaveData) | mtfSaveDef);
}

void ImportWorkspace::fillFieldMap(const QStringList& fields,
                                   const std::function<QString(const QString&)>& captionOf) {
    qv::fillFieldMap(*map_, fields, captionOf);
}

QList<ImportFieldMap> ImportWorkspace::mapRows() const { return fieldMapRows(*map_); }

}  // namespace qv

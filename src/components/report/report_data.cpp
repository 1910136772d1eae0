/*
 * Holds the tables a report prints from and finds sets and columns by name, ignoring letter case.
 * A table either owns its rows or reads them through a row source, and value() hides the
 * difference from its callers. fromQuery() copies a whole statement result into an owning table,
 * and ReportData keeps one table per name for the report to look up.
 */
#include "components/report/report_data.h"

#include <QSqlRecord>

namespace qv::report {

ReportDataset::ReportDataset(QString name, QStringList columns, QList<QVariantList> rows)
    : name_(std::move(name)), columns_(std::move(columns)), rows_(std::move(rows)) {}

ReportDataset::ReportDataset(QString name, QStringList columns, std::shared_ptr<const ReportRowSource> source)
    : name_(std::move(name)), columns_(std::move(columns)), source_(std::move(source)) {}

int ReportDataset::columnIndex(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The -1 that columnIndex() gives for an unknown column ends here as null. A source is asked only
// for cells inside its range; an owned row shorter than the column list gives null for the columns
// it lacks.
QVariant ReportDataset::value(int row, int column) const {
    if (source_) {
        if (row < 0 || column < 0 || column >= columns_.size() || row >= source_->rowCount()) return {};
        return source_->value(row, column);
    }
    if (row < 0 || row >= rows_.size() || column < 0) return {};
    const QVariantList& r = rows_[row];
    return column < r.size() ? r[column] : QVariant();
}

void ReportDataset::addRow(const QVariantList& row) { rows_.append(row); }

ReportDataset ReportDataset::fromQuery(Database& db, const QString& name, const QString& sql, const Params& params) {
    QSqlQuery q = db.exec(sql, params);
    const QSqlRecord rec = q.record();
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i);
    ReportDataset ds(name, cols);
    while (q.next()) {
        QVariantList row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) row << q.value(i);
        ds.addRow(row);
    }
    return ds;
}

void ReportData::add(const ReportDataset& ds) {
    for (auto& s : sets_)
        if (s.name().compare(ds.name(), Qt::CaseInsensitive) == 0) {
            // Assigned in place, so the replaced set keeps its position in datasets().
            s = ds;
            return;
        }
    sets_.append(ds);
}

const ReportDataset* ReportData::dataset(const QString& name) const {
    for (const auto& s : sets_)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

ReportDataset* ReportData::dataset(const QString& name) {
    for (auto& s : sets_)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

}  // namespace qv::report

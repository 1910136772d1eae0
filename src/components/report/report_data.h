#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "foundation/database.h"

namespace qv::report {

// Rows a dataset reads where they are kept (a grid's model) instead of
// holding a copy of them.
class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;
    virtual int rowCount() const = 0;
    // Null for a row or column it does not have.
    virtual QVariant value(int row, int column) const = 0;
};

// One named table of values a report reads: column names and rows. Column
// names are matched without regard to letter case, as the database does.
class ReportDataset {
public:
    ReportDataset() = default;
    ReportDataset(QString name, QStringList columns, QList<QVariantList> rows = {});
    // Rows read from `source` when asked for; rows() stays empty.
    ReportDataset(QString name, QStringList columns, std::shared_ptr<const ReportRowSource> source);

    const QString& name() const { return name_; }
    const QStringList& columns() const { return columns_; }
    const QList<QVariantList>& rows() const { return rows_; }
    int rowCount() const { return source_ ? source_->rowCount() : static_cast<int>(rows_.size()); }
    int columnIndex(const QString& column) const;  // -1 when absent
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
    // Null for an unknown column or a row out of range.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }

    void addRow(const QVariantList& row);
    // The row read by bands that do not iterate this dataset.
    int currentRow() const { return current_; }
    void setCurrentRow(int row) { current_ = row; }

    // The rows of a statement (values bound by name), with the column names
    // the statement gives them. Throws DbError like every statement.
    static ReportDataset fromQuery(Database& db, const QString& name, const QString& sql, const Params& params = {});

private:
    QString name_;
    QStringList columns_;
    QList<QVariantList> rows_;
    std::shared_ptr<const ReportRowSource> source_;
    int current_ = 0;
};

// The datasets one report is printed from, by name.
class ReportData {
public:
    void add(const ReportDataset& ds);  // replaces a dataset of the same name
    const ReportDataset* dataset(const QString& name) const;
    ReportDataset* dataset(const QString& name);
    const QList<ReportDataset>& datasets() const { return sets_; }

    // Detail rows belong to a master row when both carry the same value in
    // these columns; without a link every detail row belongs to every
    // master row (a document: one header, all its lines).
    void setLink(const QString& masterColumn, const QString& detailColumn) {
        masterLink_ = masterColumn;
        detailLink_ = detailColumn;
    }
    const QString& masterLink() const { return masterLink_; }
    const QString& detailLink() const { return detailLink_; }

private:
    QList<ReportDataset> sets_;
    QString masterLink_;
    QString detailLink_;
};

}  // namespace qv::report

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "foundation/dataset.h"

namespace qv {

// Totals of a dataset for footer rows and total boxes.

// The static text of the first footer cell of a query grid.
QString footerSumCaption();  // "合计:"

enum class FooterKind { None, Sum, Text };

// What one footer cell shows.
struct FooterCell {
    FooterKind kind = FooterKind::None;
    QString field;  // Sum: the field totalled
    QString text;   // Text: the static text
    bool operator==(const FooterCell&) const = default;
};

// The footer of a query grid whose columns show `fields`, in column order:
// a sum under every column of a field the window metadata names for footer
// sums (the name exactly, letter case included), and "合计:" in the first
// column (in place of a sum when that column is summed too). No columns,
// no cells.
QList<FooterCell> queryFooterCells(const QStringList& fields);

// Sum of a field over the rows the dataset shows (a pending edit included);
// nulls add nothing, 0 for a missing field or an inactive dataset.
double fieldSum(const DataSet& ds, const QString& field);

// What a footer cell shows for the dataset: the sum written as the field
// writes its numbers (its display format, else the plain number form),
// the static text, or nothing.
QString footerText(const DataSet& ds, const FooterCell& cell);

// Sums of some fields of a dataset, kept up to date while rows are loaded,
// changed, added or removed. Inactive, it reports nothing and does no work.
class SumList : public QObject {
    Q_OBJECT
public:
    explicit SumList(QObject* parent = nullptr);

    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }
    void setFields(const QStringList& fields);
    const QStringList& fields() const { return fields_; }

    void setActive(bool active);
    bool isActive() const { return active_; }

    // The last computed sum of a listed field; 0 otherwise.
    double sum(const QString& field) const;
    // Computes the sums again now.
    void recalc();

signals:
    void sumsChanged();

private:
    QPointer<DataSet> ds_;
    QStringList fields_;
    QList<double> sums_;
    bool active_ = true;
};

}  // namespace qv

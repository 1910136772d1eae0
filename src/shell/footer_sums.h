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

// How a total is written: money with the set's amount decimals ("金额小数");
// quantities by the quantity rule (the decimals a stored quantity keeps,
// trailing zeros dropped), as the grid writes a quantity.
enum class TotalKind { Money, Quantity };
// The kind of a column's total by its field: the set's quantity columns and
// any field whose name ends in "Qty" or "Quantity" hold quantities,
// everything else summed holds money.
TotalKind totalKindOf(const QString& field);

// A column's total added up exactly: each figure counts as a whole number
// of millionths (the decimal it was written as, however large), so hundreds
// of thousands of rows leave no residue of binary fractions in the total. Nulls, texts that are no number and
// values that are not finite add nothing. Rows read in steps add up step
// by step (add(const ColumnTotal&)) to the same total as all at once.
class ColumnTotal {
public:
    void add(double value);
    void add(const QVariant& value);
    void add(const ColumnTotal& other) { units_ += other.units_; }
    double value() const;
    bool operator==(const ColumnTotal&) const = default;

private:
    friend QString totalText(const ColumnTotal&, TotalKind);
    friend QString formattedTotalText(const ColumnTotal&, const QString&);
    __int128 units_ = 0;
};

// A total written out: every digit, never an exponent, money with the
// set's amount decimals (halves away from zero), quantities by the quantity
// rule. The one place totals are written.
QString totalText(const ColumnTotal& total, TotalKind kind);
// A total written out whole in a field's display format ("#,##0.00").
QString formattedTotalText(const ColumnTotal& total, const QString& format);
// The one way a footer (and the printed total under it) writes the total of
// a dataset's field: the exact total in the field's own display format when
// it has one ("#,##0.00"), else by totalText for the field's kind.
QString footerTotalText(const DataSet& ds, const QString& field, const ColumnTotal& total);

// Totals of some fields over the rows a dataset shows, kept as rows come:
// rows just inserted are added alone, so rows read in many steps cost what
// the rows cost rather than the steps times the rows. Anything else (a
// reset, an edit, a removal) counts every row again.
class RunningTotals {
public:
    // Counts the rows of `ds` afresh (nothing for an inactive dataset or a
    // field it lacks).
    void recount(const DataSet* ds, const QStringList& fields);
    // Rows first..last were just inserted: adds them, or counts again when
    // the rows counted before and these do not make up the dataset's rows.
    void addRows(const DataSet* ds, const QStringList& fields, int first, int last);
    // The total of fields[i] at the last count; an empty total otherwise.
    ColumnTotal total(qsizetype i) const { return i >= 0 && i < totals_.size() ? totals_.at(i) : ColumnTotal{}; }

private:
    void add(const DataSet* ds, int first, int last);

    QStringList fields_;
    QList<ColumnTotal> totals_;
    int rows_ = -1;  // the rows counted; -1: nothing to count
};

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
    void rowsAdded(int first, int last);

    QPointer<DataSet> ds_;
    QStringList fields_;
    RunningTotals totals_;
    bool active_ = true;
};

}  // namespace qv

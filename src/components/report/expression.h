#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "components/report/report_functions.h"

namespace qv::report {

struct ExprNode;
enum class AggregateKind { Sum, Count, Average, Min, Max };

// What an expression reads while it is evaluated: fields of the datasets,
// the page variables and the totals of the band's rows.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // `dataset` empty: the column of the band's own dataset (then the other
    // datasets). Sets *found to false when there is no such column.
    virtual QVariant field(const QString& dataset, const QString& column, bool* found) const = 0;
    // PAGE, PAGES, LINE; *found false for other names.
    virtual QVariant variable(const QString& name, bool* found) const;
    // `arg` evaluated over every row the band totals (null arg: COUNT()).
    virtual QVariant aggregate(AggregateKind kind, const ExprNode* arg) const;
    virtual FunctionContext functionContext() const;
};

// A parsed expression. Syntax:
//   numbers 12, 3.5; texts '单号: ' (a quote inside doubled: 'it''s');
//   fields  单号, Rprintdlt.数量, RPrintmst."票 号" (double quotes around names
//           that are not plain words);
//   operators + - * / (+ joins texts when either side is text),
//             = <> < > <= >=, AND OR NOT, parentheses;
//   calls   IF(c, a, b), SUM(数量), COUNT(), UPPER(x), any registered function;
//           a function without arguments may be written without parentheses.
class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // On a syntax error: isValid() false and error() says where.
    static Expression parse(const QString& text);
    bool isValid() const { return root_ != nullptr; }
    const QString& error() const { return error_; }
    const QString& text() const { return text_; }
    // True when any total (SUM ...) appears in it.
    bool hasAggregate() const;

    QVariant evaluate(const EvalContext& ctx) const;

private:
    std::unique_ptr<ExprNode> root_;
    QString error_;
    QString text_;
};

QVariant evaluateNode(const ExprNode* node, const EvalContext& ctx);

// A total over rows: `valueAt(i)` is its argument evaluated on the i-th
// row (not called for COUNT() without argument). Nulls are skipped; a text
// that is no number fails SUM and AVERAGE.
QVariant aggregateOver(AggregateKind kind, const ExprNode* arg, int rowCount,
                       const std::function<QVariant(int)>& valueAt);

// The same total taken a row at a time (for totals worked out in steps):
// add() each row's value (addRow() for COUNT() without argument), then
// result(). add() is false once the total is settled (an error).
class AggregateRun {
public:
    explicit AggregateRun(AggregateKind kind) : kind_(kind) {}
    bool add(const QVariant& v);
    void addRow() { ++count_; }
    bool settled() const { return error_.isValid(); }
    QVariant result() const;

private:
    AggregateKind kind_;
    qlonglong count_ = 0;
    double sum_ = 0;
    bool whole_ = true;
    QVariant best_;
    double bestNum_ = 0;
    QVariant error_;
};

// Kinds of values as expressions see them.
bool isNumeric(const QVariant& v);
bool toNumber(const QVariant& v, double* out);  // numbers and numeric texts
QString valueText(const QVariant& v);           // the plain text of a value

}  // namespace qv::report

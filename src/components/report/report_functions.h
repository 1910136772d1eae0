#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace qv::report {

// The failed result of an expression or function: shown as "#错误" where it
// is printed, and carried through every operator that meets it.
struct EvalError {
    QString message;
};
QVariant makeError(const QString& message);
bool isError(const QVariant& v);
QString errorMessage(const QVariant& v);

// What a function may know about the page being printed.
struct FunctionContext {
    int pageNumber = 1;     // 1-based page of the report
    int pageCount = 1;      // pages of the whole report
    int spanPageNumber = 1;  // part of a page too wide for one sheet (1 when not split)
    int spanPageCount = 1;
    QDateTime now;
};

// Arguments arrive evaluated: qlonglong for whole numbers, double, QString,
// bool, or null. The result uses the same kinds, or makeError(...).
using ReportFunctionImpl = std::function<QVariant(const QVariantList& args, const FunctionContext& ctx)>;

struct ReportFunctionInfo {
    QString name;         // called by this name, without regard to letter case
    QString description;  // "CALL(<X>)|what it does", shown by the designer
    QString vendor;
    QString argList;      // group digit and one letter per argument ("N", "S")
    ReportFunctionImpl impl;
};

// The functions every report expression can call. Registration keeps the
// first function of a name, so a later registration never replaces one
// that reports already rely on.
class FunctionRegistry {
public:
    static FunctionRegistry& instance();

    // False (and nothing changed) when the name is taken or the entry has no
    // name or no implementation.
    bool registerFunction(const ReportFunctionInfo& info);
    const ReportFunctionInfo* find(const QString& name) const;
    QList<ReportFunctionInfo> functions() const { return functions_; }

private:
    FunctionRegistry();
    QList<ReportFunctionInfo> functions_;
};

bool registerReportFunction(const QString& name, const QString& description, const QString& vendor,
                            const QString& argList, ReportFunctionImpl impl);

// Names the evaluator handles itself, before any registered function:
// IF(cond, a, b) (only the chosen branch is evaluated), the totals SUM,
// COUNT, AVERAGE, MIN and MAX over the rows of the band's scope, and the
// variables PAGE (page number), PAGES (page count) and LINE (row number).
bool isAggregateName(const QString& name);

}  // namespace qv::report

Q_DECLARE_METATYPE(qv::report::EvalError)

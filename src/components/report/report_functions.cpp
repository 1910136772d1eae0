/*
 * Holds the named functions that report expressions call and the error value they give back on
 * failure. One shared registry is filled in two steps: its constructor adds the built-in text,
 * number and clock functions, then the first call of instance() brings in the controls library's.
 * Lookup and the check for a taken name go through the same search, which ignores letter case. The
 * built-ins check their own arguments and return a wrong count as an error value, since the
 * registry does not look at them.
 */
#include "components/report/report_functions.h"

#include "components/report/expression.h"
#include "components/report/library_functions.h"

#include <cmath>

#include "foundation/common.h"

namespace qv::report {

QVariant makeError(const QString& message) { return QVariant::fromValue(EvalError{message}); }

bool isError(const QVariant& v) { return v.userType() == qMetaTypeId<EvalError>(); }

QString errorMessage(const QVariant& v) { return isError(v) ? v.value<EvalError>().message : QString(); }

namespace {

// Text form shared by STR, COPY, UPPER and LOWER. A null becomes an empty text, so these functions
// accept an empty value instead of failing. Floating values and booleans are taken out first,
// because toString() would write them in its own way.
QString asText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return formatNumber(v.toDouble());
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

QVariant argCountError(const QString& name) { return makeError(name + QStringLiteral(": 参数个数不对")); }

}  // namespace

FunctionRegistry& FunctionRegistry::instance() {
    static FunctionRegistry r;
    // The controls library's functions join once, after the built-in ones,
    // so every report and the designer can call them.
    static bool libraryRegistered = false;
    if (!libraryRegistered) {
        // Set before the call: registerReportFunction comes back through instance(), which would
        // otherwise start this step again without end. By now r is fully constructed, so that
        // inner call can use it.
        libraryRegistered = true;
        RegisterReportFunctions();
    }
    return r;
}

FunctionRegistry::FunctionRegistry() {
    const QString vendor = QStringLiteral("Quorvant");
    auto add = [&](const char* name, const char* desc, const char* args, ReportFunctionImpl impl) {
        registerFunction({QString::fromLatin1(name), QString::fromUtf8(desc), vendor, QString::fromLatin1(args),
                          std::move(impl)});
    };
    add("STR", "STR(<X>)|将数字转换成文本", "7N", [](const QVariantList& a, const FunctionContext&) -> QVariant {
        if (a.size() != 1) return argCountError(QStringLiteral("STR"));
        return asText(a[0]);
    });
    add("COPY", "COPY(<S>,<开始>,<长度>)|取文本<S>从第<开始>个字符起的<长度>个字符", "7SNN",
        [](const QVariantList& a, const FunctionContext&) -> QVariant {
            if (a.size() != 3) return argCountError(QStringLiteral("COPY"));
            if (!isNumeric(a[1]) || !isNumeric(a[2])) return makeError(QStringLiteral("COPY: 参数类型不对"));
            const QString s = asText(a[0]);
            const qlonglong start = a[1].toLongLong(), len = a[2].toLongLong();
            // Positions count from 1. A start outside the text or a length below 1 gives an empty
            // text, not an error.
            if (start < 1 || len <= 0 || start > s.size()) return QString();
            // The length is capped before it is narrowed to int, so a huge count cannot wrap.
            // COPY("ABCDE", 4, 10) caps 10 to 5, and mid(3, 5) gives "DE".
            return s.mid(static_cast<int>(start - 1), static_cast<int>(std::min<qlonglong>(len, s.size())));
        });
    add("UPPER", "UPPER(<S>)|转换为大写", "7S", [](const QVariantList& a, const FunctionContext&) -> QVariant {
        if (a.size() != 1) return argCountError(QStringLiteral("UPPER"));
        return asText(a[0]).toUpper();
    });
    add("LOWER", "LOWER(<S>)|转换为小写", "7S", [](const QVariantList& a, const FunctionContext&) -> QVariant {
        if (a.size() != 1) return argCountError(QStringLiteral("LOWER"));
        return asText(a[0]).toLower();
    });
    add("INT", "INT(<X>)|取整数部分", "2N", [](const QVariantList& a, const FunctionContext&) -> QVariant {
        if (a.size() != 1) return argCountError(QStringLiteral("INT"));
        if (!isNumeric(a[0])) return makeError(QStringLiteral("INT: 参数类型不对"));
        // Cuts toward zero, so INT(-2.75) is -2 and not -3.
        return static_cast<qlonglong>(std::trunc(a[0].toDouble()));
    });
    add("FRAC", "FRAC(<X>)|取小数部分", "2N", [](const QVariantList& a, const FunctionContext&) -> QVariant {
        if (a.size() != 1) return argCountError(QStringLiteral("FRAC"));
        if (!isNumeric(a[0])) return makeError(QStringLiteral("FRAC: 参数类型不对"));
        const double d = a[0].toDouble();
        // Keeps the sign of X: FRAC(-2.75) is -0.75, which together with INT gives X again.
        return d - std::trunc(d);
    });
    add("DATE", "DATE|当前日期", "1", [](const QVariantList& a, const FunctionContext& c) -> QVariant {
        if (!a.isEmpty()) return argCountError(QStringLiteral("DATE"));
        // Taken from the context and not from the clock, so calls given the same context agree.
        return dateText(c.now.date());
    });
    add("TIME", "TIME|当前时间", "1", [](const QVariantList& a, const FunctionContext& c) -> QVariant {
        if (!a.isEmpty()) return argCountError(QStringLiteral("TIME"));
        return c.now.time().toString(QStringLiteral("HH:mm:ss"));
    });
}

bool FunctionRegistry::registerFunction(const ReportFunctionInfo& info) {
    if (info.name.trimmed().isEmpty() || !info.impl) return false;
    // The search ignores case, so "str" is refused once "STR" is there.
    if (find(info.name)) return false;
    functions_.append(info);
    return true;
}

// The pointer leads into functions_, whose storage may move when an entry is appended: do not keep
// it across a registration.
const ReportFunctionInfo* FunctionRegistry::find(const QString& name) const {
    for (const auto& f : functions_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

bool registerReportFunction(const QString& name, const QString& description, const QString& vendor,
                            const QString& argList, ReportFunctionImpl impl) {
    return FunctionRegistry::instance().registerFunction({name, description, vendor, argList, std::move(impl)});
}

bool isAggregateName(const QString& name) {
    static const char* names[] = {"SUM", "COUNT", "AVERAGE", "MIN", "MAX"};
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace qv::report

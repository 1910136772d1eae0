/*
 * Turns the text of a report expression into a tree of ExprNode and computes a QVariant from it.
 * Expression::parse runs a recursive descent Parser once and keeps either the tree or an error
 * message, and Expression::evaluate then walks the tree through evaluateNode as often as needed.
 * Fields, variables, aggregates and page data come from the EvalContext passed in, so the tree
 * holds no row data. Failures during evaluation travel as error values made by makeError; each
 * step tests its operands with isError and hands the first error upwards. AggregateRun and
 * aggregateOver do the row by row part of aggregates for a context that supports them.
 */
#include "components/report/expression.h"

#include <QList>
#include <cmath>
#include <vector>

#include "foundation/common.h"

namespace qv::report {

// One struct serves all node kinds, and kind decides which members mean something. The parser
// guarantees the size of args that evaluateNode relies on when it indexes without a check: one for
// Unary, two for Binary, and at most one for Aggregate, where none means COUNT().
struct ExprNode {
    enum class Kind { Literal, Field, Name, Call, Aggregate, Unary, Binary };
    Kind kind = Kind::Literal;
    QVariant value;    // Literal
    QString dataset;   // Field
    QString name;      // Field column, Name, Call function, Unary/Binary operator
    AggregateKind agg = AggregateKind::Sum;
    std::vector<std::unique_ptr<ExprNode>> args;  // Call args, Aggregate arg, operands
};

namespace {

// ---- values ---------------------------------------------------------------

bool isTextValue(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// Null is false, a number is true unless it is 0, and other values are true when their text is not
// empty, so the strings '0' and 'False' both count as true. Callers test isError first, because an
// error has empty text and would pass as false here.
bool truthy(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    double d = 0;
    if (isNumeric(v)) return toNumber(v, &d) && d != 0;
    return !valueText(v).isEmpty();
}

bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return true;
        default: return false;
    }
}

// Null counts as 0 beside a number, but two nulls give null. Booleans are not numbers, so TRUE + 1
// yields the error value.
QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b) {
    // Text on either side makes + a concatenation, so '2' + 3 gives "23", and a null operand adds
    // nothing. This has to come before the numeric path, which would read '2' as a number. The
    // other operators do convert text: '5' - 3 is 2.
    if (op == QLatin1String("+") && (isTextValue(a) || isTextValue(b))) return valueText(a) + valueText(b);
    if (a.isNull() && b.isNull()) return {};
    double x = 0, y = 0;
    if ((!a.isNull() && !toNumber(a, &x)) || (!b.isNull() && !toNumber(b, &y)))
        return makeError(QStringLiteral("运算 %1 的值不是数字").arg(op));
    // Integer arithmetic is used only when both sides are integers or null. Numeric text does not
    // qualify, so '5' - 3 is computed in double.
    const bool whole = (a.isNull() || isWholeNumber(a)) && (b.isNull() || isWholeNumber(b));
    // Division is handled before the integer branch so that it yields a double: 7 / 2 is 3.5. A
    // null divisor left y at 0 and therefore reports division by zero as well.
    if (op == QLatin1String("/")) {
        if (y == 0) return makeError(QStringLiteral("除数为零"));
        return x / y;
    }
    if (whole) {
        const qlonglong i = a.isNull() ? 0 : a.toLongLong(), j = b.isNull() ? 0 : b.toLongLong();
        if (op == QLatin1String("+")) return i + j;
        if (op == QLatin1String("-")) return i - j;
        if (op == QLatin1String("*")) return i * j;
    }
    if (op == QLatin1String("+")) return x + y;
    if (op == QLatin1String("-")) return x - y;
    return x * y;
}

// Yields a boolean from a three-way result c, taken from numbers if possible and otherwise from
// case-sensitive text. For example '10' = 10 compares numerically and is true, while '10' < '9'
// compares two strings and is also true.
QVariant comparison(const QString& op, const QVariant& a, const QVariant& b) {
    int c = 0;
    double x = 0, y = 0;
    // A null against a non-null value is tried as 0, so null = 0 is true. If the other side does
    // not convert, the text comparison takes over: null against '' compares two empty texts and is
    // equal, as are two nulls.
    const bool numeric = (isNumeric(a) || isNumeric(b) || (a.isNull() != b.isNull())) &&
                         (a.isNull() || toNumber(a, &x)) && (b.isNull() || toNumber(b, &y)) &&
                         !(isTextValue(a) && isTextValue(b));
    if (numeric)
        c = x < y ? -1 : (x > y ? 1 : 0);
    else
        c = valueText(a).compare(valueText(b));
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String(">")) return c > 0;
    if (op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
}

// ---- parser ---------------------------------------------------------------

struct Token {
    enum class Type { End, Number, String, Ident, QuotedIdent, Op };
    Type type = Type::End;
    QString text;
    QVariant value;
    int pos = 0;
};

// Each parse method handles one precedence level and calls the next tighter one: OR, AND, NOT,
// comparison, + and -, * and /, sign, primary. A method starts with tok_ as its first unconsumed
// token and leaves tok_ just behind what it took. A null result means failure, with the reason in
// error, and callers must pass it on at once.
class Parser {
public:
    // The first token has to be loaded here because the parse methods look at tok_ before they
    // call next().
    explicit Parser(const QString& s) : s_(s) { next(); }

    std::unique_ptr<ExprNode> parseAll() {
        auto n = parseOr();
        if (!n) return nullptr;
        // The grammar stops at the first token it cannot use, so leftovers such as the second 2 in
        // "1 2" are only noticed here.
        if (tok_.type != Token::Type::End) return fail(QStringLiteral("多余的内容 \"%1\"").arg(tok_.text));
        return n;
    }
    QString error;

private:
    std::unique_ptr<ExprNode> fail(const QString& msg) {
        // Only the first failure is kept. The position is that of the current token, counted from
        // 1: for "1 +" the end token sits at index 3 and is reported as position 4.
        if (error.isEmpty()) error = QStringLiteral("表达式错误(位置 %1): %2").arg(tok_.pos + 1).arg(msg);
        return nullptr;
    }

    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // Replaces tok_ with the token that starts at pos_ and moves pos_ behind it. At the end of the
    // text the fresh Token keeps its default type End, and further calls give End again.
    void next() {
        int i = pos_;
        while (i < s_.size() && s_[i].isSpace()) ++i;
        tok_ = Token();
        tok_.pos = i;
        if (i >= s_.size()) {
            pos_ = i;
            return;
        }
        const QChar c = s_[i];
        // A dot starts a number only when a digit follows; otherwise it becomes the operator that
        // joins dataset and field.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s_.size() && s_[i + 1].isDigit())) {
            int j = i;
            bool dot = false;
            // Only one dot is taken, so "1.2.3" splits into 1.2 and .3, and the parser then
            // rejects the second number.
            while (j < s_.size() && (s_[j].isDigit() || (s_[j] == QLatin1Char('.') && !dot))) {
                if (s_[j] == QLatin1Char('.')) dot = true;
                ++j;
            }
            tok_.type = Token::Type::Number;
            tok_.text = s_.mid(i, j - i);
            // The dot decides the type: 12 becomes a qlonglong and takes part in integer
            // arithmetic, 12.0 becomes a double. Digits that do not fit a qlonglong fall back to
            // double.
            if (dot)
                tok_.value = tok_.text.toDouble();
            else {
                bool ok = false;
                const qlonglong v = tok_.text.toLongLong(&ok);
                tok_.value = ok ? QVariant(v) : QVariant(tok_.text.toDouble());
            }
            pos_ = j;
            return;
        }
        // Single quotes give a string literal and double quotes a name. Inside either, the same
        // quote written twice stands for one, so 'it''s' reads as it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString out;
            int j = i + 1;
            bool closed = false;
            while (j < s_.size()) {
                if (s_[j] == c) {
                    if (j + 1 < s_.size() && s_[j + 1] == c) {
                        out += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                out += s_[j++];
            }
            // The lexer cannot fail by itself, so it emits an Op token that no grammar rule
            // matches, and parsePrimary turns the flag into a message. Moving pos_ to the end
            // stops the rest from being read as tokens.
            if (!closed) {
                tok_.type = Token::Type::Op;
                tok_.text = QStringLiteral("<未结束的引号>");
                unterminated_ = true;
                pos_ = s_.size();
                return;
            }
            tok_.type = c == QLatin1Char('\'') ? Token::Type::String : Token::Type::QuotedIdent;
            tok_.text = out;
            tok_.value = out;
            pos_ = j;
            return;
        }
        if (identStart(c)) {
            int j = i;
            while (j < s_.size() && identPart(s_[j])) ++j;
            tok_.type = Token::Type::Ident;
            tok_.text = s_.mid(i, j - i);
            pos_ = j;
            return;
        }
        // Pairs must be tried before single characters, or <= would arrive as < followed by =.
        static const char* twoChar[] = {"<>", "<=", ">=", "!="};
        for (const char* op : twoChar)
            if (s_.mid(i, 2) == QLatin1String(op)) {
                tok_.type = Token::Type::Op;
                // != is stored as <>, so the parser and comparison() need to know just one
                // spelling.
                tok_.text = QString::fromLatin1(op) == QLatin1String("!=") ? QStringLiteral("<>") : QString::fromLatin1(op);
                pos_ = i + 2;
                return;
            }
        // Any other character becomes a one-character operator; if no rule accepts it, parsing
        // fails when it is reached.
        tok_.type = Token::Type::Op;
        tok_.text = QString(c);
        pos_ = i + 1;
    }

    bool isOp(const char* op) const { return tok_.type == Token::Type::Op && tok_.text == QLatin1String(op); }
    // Keywords are plain Ident tokens matched without regard to case. A name in double quotes has
    // another token type and is never taken for a keyword.
    bool isWord(const char* w) const {
        return tok_.type == Token::Type::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    static std::unique_ptr<ExprNode> binary(const QString& op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->name = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<ExprNode> parseOr() {
        auto left = parseAnd();
        while (left && isWord("OR")) {
            next();
            auto right = parseAnd();
            if (!right) return nullptr;
            left = binary(QStringLiteral("OR"), std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<ExprNode> parseAnd() {
        auto left = parseNot();
        while (left && isWord("AND")) {
            next();
            auto right = parseNot();
            if (!right) return nullptr;
            left = binary(QStringLiteral("AND"), std::move(left), std::move(right));
        }
        return left;
    }

    // NOT sits above comparison, so NOT a = b means NOT (a = b). The recursion allows NOT NOT a.
    std::unique_ptr<ExprNode> parseNot() {
        if (isWord("NOT")) {
            next();
            auto a = parseNot();
            if (!a) return nullptr;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->name = QStringLiteral("NOT");
            n->args.push_back(std::move(a));
            return n;
        }
        return parseCompare();
    }

    // Takes at most one comparison, so a < b < c is not chained: the second < is left over and
    // reported by parseAll. The order of the operators in the list does not matter, since isOp
    // compares the whole token.
    std::unique_ptr<ExprNode> parseCompare() {
        auto left = parseAdd();
        if (!left) return nullptr;
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="})
            if (isOp(op)) {
                next();
                auto right = parseAdd();
                if (!right) return nullptr;
                return binary(QString::fromLatin1(op), std::move(left), std::move(right));
            }
        return left;
    }

    std::unique_ptr<ExprNode> parseAdd() {
        auto left = parseMul();
        // Looping instead of recursing on the right makes the operators group from the left: 10 -
        // 4 - 3 becomes (10 - 4) - 3, which is 3.
        while (left && (isOp("+") || isOp("-"))) {
            const QString op = tok_.text;
            next();
            auto right = parseMul();
            if (!right) return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<ExprNode> parseMul() {
        auto left = parseUnary();
        while (left && (isOp("*") || isOp("/"))) {
            const QString op = tok_.text;
            next();
            auto right = parseUnary();
            if (!right) return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    // The sign binds tighter than * and /, so -2 * 3 is (-2) * 3, and 2 * -3 needs no brackets. A
    // plus sign leaves no node, so it does not check that its operand is a number.
    std::unique_ptr<ExprNode> parseUnary() {
        if (isOp("-") || isOp("+")) {
            const QString op = tok_.text;
            next();
            auto a = parseUnary();
            if (!a) return nullptr;
            if (op == QLatin1String("+")) return a;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->name = op;
            n->args.push_back(std::move(a));
            return n;
        }
        return parsePrimary();
    }

    std::unique_ptr<ExprNode> parsePrimary() {
        // Must precede the switch, which would otherwise report the placeholder token as an
        // unexpected operator.
        if (unterminated_) return fail(QStringLiteral("引号没有结束"));
        auto n = std::make_unique<ExprNode>();
        switch (tok_.type) {
            case Token::Type::End: return fail(QStringLiteral("表达式不完整"));
            case Token::Type::Number:
            case Token::Type::String:
                n->kind = ExprNode::Kind::Literal;
                n->value = tok_.value;
                next();
                return n;
            case Token::Type::Op:
                if (isOp("(")) {
                    next();
                    // Brackets restart at the loosest level and leave no node of their own; the
                    // shape of the tree alone carries the grouping.
                    auto inner = parseOr();
                    if (!inner) return nullptr;
                    if (!isOp(")")) return fail(QStringLiteral("缺少 \")\""));
                    next();
                    return inner;
                }
                return fail(QStringLiteral("不应出现 \"%1\"").arg(tok_.text));
            case Token::Type::Ident:
            case Token::Type::QuotedIdent: break;
        }
        const bool quoted = tok_.type == Token::Type::QuotedIdent;
        const QString first = tok_.text;
        // The name is consumed before its role is known; the token behind it decides between
        // dataset.field, a call and a plain name.
        next();
        if (!quoted && (first.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                        first.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)) {
            n->kind = ExprNode::Kind::Literal;
            n->value = first.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            return n;
        }
        if (isOp(".")) {
            next();
            // Any identifier is accepted after the dot, so a column named like a keyword, as in
            // t.and, needs no quotes there.
            if (tok_.type != Token::Type::Ident && tok_.type != Token::Type::QuotedIdent)
                return fail(QStringLiteral("\".\" 后缺少字段名"));
            n->kind = ExprNode::Kind::Field;
            n->dataset = first;
            n->name = tok_.text;
            next();
            return n;
        }
        if (!quoted && isOp("(")) {
            next();
            std::vector<std::unique_ptr<ExprNode>> args;
            // An empty list is allowed, but after a comma another argument must follow: in f(1,)
            // the bracket reaches parsePrimary and fails.
            if (!isOp(")")) {
                for (;;) {
                    auto a = parseOr();
                    if (!a) return nullptr;
                    args.push_back(std::move(a));
                    if (isOp(",")) {
                        next();
                        continue;
                    }
                    break;
                }
            }
            if (!isOp(")")) return fail(QStringLiteral("缺少 \")\""));
            next();
            if (isAggregateName(first)) {
                if (args.size() > 1) return fail(first.toUpper() + QStringLiteral(" 只有一个参数"));
                // COUNT alone may stand without an argument; it then counts rows instead of
                // values, see aggregateOver.
                if (args.empty() && first.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) != 0)
                    return fail(first.toUpper() + QStringLiteral(" 缺少参数"));
                n->kind = ExprNode::Kind::Aggregate;
                const QString u = first.toUpper();
                // Max is the fallback for whatever name isAggregateName accepts beyond the four
                // tested here. A new aggregate needs its own branch, or it would be computed as a
                // maximum.
                n->agg = u == QLatin1String("SUM")       ? AggregateKind::Sum
                         : u == QLatin1String("COUNT")   ? AggregateKind::Count
                         : u == QLatin1String("AVERAGE") ? AggregateKind::Average
                         : u == QLatin1String("MIN")     ? AggregateKind::Min
                                                         : AggregateKind::Max;
                n->args = std::move(args);
                return n;
            }
            n->kind = ExprNode::Kind::Call;
            n->name = first;
            n->args = std::move(args);
            return n;
        }
        // A quoted name can only be a field, while a bare one may also turn out to be a variable
        // or a function when it is evaluated.
        n->kind = quoted ? ExprNode::Kind::Field : ExprNode::Kind::Name;
        n->name = first;
        return n;
    }

    // A reference, not a copy: the string given to the constructor must outlive the parser.
    const QString& s_;
    int pos_ = 0;
    Token tok_;
    bool unterminated_ = false;
};

// Searches the arguments too, so an aggregate nested in a call or an operator, such as 1 + SUM(x),
// is found.
bool containsAggregate(const ExprNode* n) {
    if (!n) return false;
    if (n->kind == ExprNode::Kind::Aggregate) return true;
    for (const auto& a : n->args)
        if (containsAggregate(a.get())) return true;
    return false;
}

QVariant callFunction(const ExprNode* n, const EvalContext& ctx) {
    // IF is handled here and not through the registry because it must evaluate only the chosen
    // branch. IF(q = 0, 0, a / q) therefore gives 0 for q = 0 without running into the division
    // error.
    if (n->name.compare(QLatin1String("IF"), Qt::CaseInsensitive) == 0 ||
        n->name.compare(QLatin1String("IIF"), Qt::CaseInsensitive) == 0) {
        if (n->args.size() != 3) return makeError(QStringLiteral("IF 需要三个参数"));
        const QVariant c = evaluateNode(n->args[0].get(), ctx);
        if (isError(c)) return c;
        return evaluateNode(n->args[truthy(c) ? 1 : 2].get(), ctx);
    }
    const ReportFunctionInfo* f = FunctionRegistry::instance().find(n->name);
    if (!f) return makeError(QStringLiteral("未知的函数 %1").arg(n->name));
    QVariantList args;
    for (const auto& a : n->args) {
        QVariant v = evaluateNode(a.get(), ctx);
        // The first failing argument ends the call, so functions are not run with error values
        // among their arguments.
        if (isError(v)) return v;
        // Int and UInt are widened so that function implementations need not handle the 32-bit
        // types.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt) v = v.toLongLong();
        args << v;
    }
    return f->impl(args, ctx.functionContext());
}

}  // namespace

// ---- values (public) ------------------------------------------------------

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: return true;
        default: return false;
    }
}

// Writes *out only on success. Text is trimmed first, so ' 12 ' gives 12; null, booleans and dates
// return false, and callers that want null as 0 must check for it themselves.
bool toNumber(const QVariant& v, double* out) {
    if (isNumeric(v)) {
        *out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) *out = d;
        return ok;
    }
    return false;
}

// Null and error values both become empty text, so the text alone cannot tell them from an empty
// string.
QString valueText(const QVariant& v) {
    if (v.isNull() || isError(v)) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return formatNumber(v.toDouble());
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate: return dateText(v.toDate());
        case QMetaType::QDateTime: return dateTimeText(v.toDateTime());
        default: return v.toString();
    }
}

// ---- context defaults -----------------------------------------------------

QVariant EvalContext::variable(const QString& name, bool* found) const {
    const FunctionContext fc = functionContext();
    *found = true;
    if (name.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0) return static_cast<qlonglong>(fc.pageNumber);
    if (name.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0) return static_cast<qlonglong>(fc.pageCount);
    *found = false;
    return {};
}

// Without a set of rows there is nothing to aggregate, so this default answers with an error
// value.
QVariant EvalContext::aggregate(AggregateKind, const ExprNode*) const {
    return makeError(QStringLiteral("此处不能使用合计"));
}

// Fills in only the time and leaves the other members at their defaults. The clock is read at each
// call, so two functions in one expression can see slightly different times.
FunctionContext EvalContext::functionContext() const {
    FunctionContext fc;
    fc.now = QDateTime::currentDateTime();
    return fc;
}

// ---- evaluation -----------------------------------------------------------

bool AggregateRun::add(const QVariant& v) {
    if (error_.isValid()) return false;
    if (isError(v)) {
        error_ = v;
        return false;
    }
    if (v.isNull()) return true;
    ++count_;
    // COUNT stops here, so its values need not be numbers.
    if (kind_ == AggregateKind::Count) return true;
    double d = 0;
    if (!toNumber(v, &d)) {
        // Minimum and maximum also work on text that is not a number, ordered as strings; for a
        // sum or an average such text is an error.
        if (kind_ == AggregateKind::Min || kind_ == AggregateKind::Max) {
            const QString s = valueText(v);
            if (best_.isNull() || (kind_ == AggregateKind::Min ? s < valueText(best_) : s > valueText(best_))) best_ = s;
            return true;
        }
        error_ = makeError(QStringLiteral("合计的值不是数字"));
        return false;
    }
    // One value of another type, numeric text included, makes the whole sum a double.
    if (!(v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)) whole_ = false;
    sum_ += d;
    if (best_.isNull() || (kind_ == AggregateKind::Min ? d < bestNum_ : d > bestNum_)) {
        // best_ keeps the value in its original type for the result, while bestNum_ holds the
        // number used for comparing.
        best_ = v;
        bestNum_ = d;
    }
    return true;
}

QVariant AggregateRun::result() const {
    if (error_.isValid()) return error_;
    switch (kind_) {
        case AggregateKind::Count: return count_;
        case AggregateKind::Sum: return whole_ ? QVariant(static_cast<qlonglong>(sum_)) : QVariant(sum_);
        // With no values counted the average is null, which also avoids dividing by zero.
        case AggregateKind::Average: return count_ ? QVariant(sum_ / count_) : QVariant();
        case AggregateKind::Min:
        case AggregateKind::Max: return best_;
    }
    return {};
}

// Runs one aggregate over rows 0 to rowCount - 1. arg is only tested for null, which means COUNT()
// and counts rows without asking for values; otherwise valueAt must supply the argument's value
// for the given row.
QVariant aggregateOver(AggregateKind kind, const ExprNode* arg, int rowCount,
                       const std::function<QVariant(int)>& valueAt) {
    AggregateRun run(kind);
    for (int i = 0; i < rowCount; ++i) {
        if (!arg) {
            run.addRow();
            continue;
        }
        if (!run.add(valueAt(i))) break;
    }
    return run.result();
}

QVariant evaluateNode(const ExprNode* n, const EvalContext& ctx) {
    if (!n) return makeError(QStringLiteral("空表达式"));
    switch (n->kind) {
        case ExprNode::Kind::Literal: return n->value;
        case ExprNode::Kind::Field: {
            bool found = false;
            const QVariant v = ctx.field(n->dataset, n->name, &found);
            if (!found)
                return makeError(n->dataset.isEmpty() ? QStringLiteral("没有字段 %1").arg(n->name)
                                                      : QStringLiteral("没有字段 %1.%2").arg(n->dataset, n->name));
            return v;
        }
        // The lookup order is field, variable, then function without brackets, so a field named
        // PAGE hides the page number. args is empty for a Name node, so the function is called
        // without arguments.
        case ExprNode::Kind::Name: {
            bool found = false;
            QVariant v = ctx.field(QString(), n->name, &found);
            if (found) return v;
            v = ctx.variable(n->name, &found);
            if (found) return v;
            if (FunctionRegistry::instance().find(n->name)) return callFunction(n, ctx);
            return makeError(QStringLiteral("没有字段 %1").arg(n->name));
        }
        case ExprNode::Kind::Call: return callFunction(n, ctx);
        // The argument is passed as a node, not a value, because it has to be evaluated once for
        // each row the context covers.
        case ExprNode::Kind::Aggregate: return ctx.aggregate(n->agg, n->args.empty() ? nullptr : n->args[0].get());
        case ExprNode::Kind::Unary: {
            const QVariant a = evaluateNode(n->args[0].get(), ctx);
            if (isError(a)) return a;
            if (n->name == QLatin1String("NOT")) return !truthy(a);
            if (a.isNull()) return {};
            // Integers are negated as integers to keep their type; numeric text goes through
            // toNumber and gives a double.
            if (isWholeNumber(a)) return -a.toLongLong();
            double d = 0;
            if (!toNumber(a, &d)) return makeError(QStringLiteral("负号后的值不是数字"));
            return -d;
        }
        case ExprNode::Kind::Binary: {
            const QString& op = n->name;
            const QVariant a = evaluateNode(n->args[0].get(), ctx);
            if (isError(a)) return a;
            // AND and OR stop when the left side decides, so an error on the right then goes
            // unseen. An error on the left is returned before this point. The result is a boolean,
            // not one of the operands.
            if (op == QLatin1String("AND") && !truthy(a)) return false;
            if (op == QLatin1String("OR") && truthy(a)) return true;
            const QVariant b = evaluateNode(n->args[1].get(), ctx);
            if (isError(b)) return b;
            if (op == QLatin1String("AND") || op == QLatin1String("OR")) return truthy(b);
            if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
                op == QLatin1String("/"))
                return arithmetic(op, a, b);
            return comparison(op, a, b);
        }
    }
    return {};
}

// These members are defaulted here and not in the header because destroying the owned tree needs
// the complete ExprNode, which is defined in this file.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(const QString& text) {
    Expression e;
    e.text_ = text;
    // The parser refers to e.text_, not to the argument, and is gone before e is moved or
    // destroyed by the caller. The tree holds its own strings and keeps no link to the text.
    Parser p(e.text_);
    e.root_ = p.parseAll();
    if (!e.root_) e.error_ = p.error.isEmpty() ? QStringLiteral("表达式错误") : p.error;
    return e;
}

bool Expression::hasAggregate() const { return containsAggregate(root_.get()); }

QVariant Expression::evaluate(const EvalContext& ctx) const {
    // A failed parse shows up as an error value on evaluation, so callers can treat it like any
    // runtime error.
    if (!root_) return makeError(error_);
    return evaluateNode(root_.get(), ctx);
}

}  // namespace qv::report

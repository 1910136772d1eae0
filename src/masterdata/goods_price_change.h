#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

// Changing the five reference prices of goods: one goods at a time, or the
// goods of the price list's last search in one statement where each chosen
// price becomes another price of the same goods times a factor. Nothing is
// rounded and nothing else is touched.
class GoodsPriceChange {
public:
    // The price columns in their dialog order: purchase, retail,
    // wholesale, sales 1, sales 2.
    static const QStringList& priceColumns();
    // The source items of the batch rows ("进货价", ...), in the same order.
    static const QStringList& sourceItems();
    // The targets' labels ("进货价", "零售价", "批发价", "销价1", "销价2").
    static const QStringList& targetLabels();

    // The price list's condition from the first filled criterion: the code
    // or the name holding the text, or the category and its
    // sub-categories (a category name typed without choosing gives every
    // goods that has a category); none: every goods.
    static Condition listCondition(const QString& code, const QString& name, const QString& categoryText,
                                   const QString& categoryKey);
    // The list statement for a condition, in code order.
    static QString listStatement(const Condition& cond);

    // A typed price or factor: nullopt when it is empty or not a number
    // (`refusal` then holds the message to show).
    static std::optional<double> readNumber(const QString& text, const QString& label, QString* refusal);

    explicit GoodsPriceChange(Database& db) : db_(db) {}

    // The five prices of one goods (zeros when it is gone).
    std::array<double, 5> prices(const QString& goodsCode) const;
    void changeSingle(const QString& goodsCode, const std::array<double, 5>& prices);

    // One batch row: the chosen source (index into sourceItems, -1 none)
    // and the factor.
    struct BatchRow {
        int source = -1;
        double factor = 0;
    };
    // One statement over the goods of `cond` (every goods when empty) with
    // an assignment per given row; false when no row was given.
    bool changeBatch(const Condition& cond, const std::array<std::optional<BatchRow>, 5>& rows);

private:
    Database& db_;
};

}  // namespace qv

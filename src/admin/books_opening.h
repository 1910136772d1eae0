#pragma once

#include <QStringList>

#include "foundation/database.h"

namespace qv {

// Opening the books once the opening balances are entered, and reversing
// that while the set holds no business documents. The parameter row keeps
// the state (IsStart) and the books start date (StartDate).
class BooksOpening {
public:
    explicit BooksOpening(Database& database) : db_(database) {}

    // IsStart := 1 and StartDate := the business date on the parameter row
    // of the open set; BooksStarted follows. Shows "开帐成功!".
    void open();
    // Refused with "已经有业务数据,不能反开帐" while a business table holds
    // a row; otherwise IsStart := 0 (StartDate kept), BooksStarted false and
    // "反开帐成功!". Returns whether the opening was reversed.
    bool reverse();

    // The tables whose rows make a reversal impossible, in the order they
    // are tested.
    static const QStringList& businessTables();

private:
    // The parameter row of the set: the one named like the open set
    // (letter case ignored), else the first. Throws DbError when the set has
    // no parameter row.
    qint64 parameterRow();

    Database& db_;
};

}  // namespace qv

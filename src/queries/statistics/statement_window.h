#pragma once

#include <QDate>

#include "queries/query_cond_base_window.h"
#include "queries/statistics/statement_lines.h"

class QDateEdit;
class QGroupBox;
class QPushButton;
class QToolButton;

namespace qv {

// A statement of a period written into the working table TmpMonstat and
// shown line by line: "日期从：" and "到" above the grid with "查询", and a
// drill-down from the current line (the tool button and a double click).
// The window builds its statement for the business month up to the
// business date when it is first shown, and again on "查询" after the
// browse right on its module. A build that fails shows the error and keeps
// the lines shown before; the please-wait window goes whatever happens.
class TQryStatementWindow : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TQryStatementWindow(const QString& lookText, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // "查询条件"
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QPushButton* BitBtn1;  // "查询"
    QToolButton* BtLook;

    QDate from() const;
    QDate to() const;

    // "查询": the browse right, then the statement of the dates on screen.
    bool BtFindClick() override;
    // The drill-down of the current line.
    virtual bool BtLookClick() = 0;

    // The caption of the current line (empty without rows).
    QString currentItem() const;

protected:
    void InitForm() override;
    // Builds the lines into TmpMonstat; `asked` tells "查询" from the first
    // build. Throws DbError.
    virtual QList<StatementLine> buildLines(const QDate& from, const QDate& to, bool asked) = 0;
    // One turn of the event loop without user input, between two steps of a
    // build's read of the ledger: the windows paint meanwhile.
    static void keepPainting();

private:
    bool build(bool asked);
};

}  // namespace qv

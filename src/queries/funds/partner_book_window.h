#pragma once

#include "queries/query_cond_base_window.h"

class QRadioButton;
class QToolButton;

namespace qv {

// The client book ("客户对帐单") and the supplier book ("供应商对帐单"): the
// bills, returns and receipts or payments of a period, one row per document
// ("按单据") or per goods line ("按商品明细", where a warehouse may be asked
// for); "查看单据" and a double click open the document of the row.
class TFrmPartnerBook : public TQryCondWindow {
    Q_OBJECT
public:
    QRadioButton* Rb1;   // "按单据"
    QRadioButton* Rb2;   // "按商品明细"
    QToolButton* BtLook; // "查看单据(&L)"

    // The book's own search: its dialog (with the warehouse in the
    // per-line view), then the rows.
    bool BtFindClick() override;
    // Either radio: the chosen view's layout and rows under the present
    // condition.
    bool Rb1Click();
    bool BtLookClick();

protected:
    TFrmPartnerBook(QWidget* parent, bool clients);
    void InitForm() override;
    // A warehouse asked for in the per-line view reaches the per-document
    // view through the lines: the documents with a line in that warehouse.
    QString statementText() const override;

private:
    // The per-line view's name (QueryClientAcctdlt / QuerySupplierAcctdlt).
    QString linesView() const;

    bool clients_;
};

class TFrmClientAcct : public TFrmPartnerBook {
    Q_OBJECT
public:
    explicit TFrmClientAcct(QWidget* parent = nullptr);
};

class TFrmSupplierAcct : public TFrmPartnerBook {
    Q_OBJECT
public:
    explicit TFrmSupplierAcct(QWidget* parent = nullptr);
};

}  // namespace qv

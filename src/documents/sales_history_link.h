#pragma once

#include <QString>
#include <functional>

namespace qv {

// The sales history of one goods, asked for by the sales issue window's
// button "查销售历史(&Z)": the goods sales detail window of the queries on
// the goods of the current line and the client. The queries sit
// above the documents, so they install the opener at start-up and the
// issue window only calls through here:
//
//   SalesHistoryRequest r;
//   r.goodsId = line GoodsId; r.goodsName = line GoodsName;
//   r.clientCode = EditClient->Hint(); r.clientText = EditClient->text();
//   openSalesHistory(r);
//
// The opener checks the browse right of the detail window itself and
// shows its refusal; the button may stay disabled while
// canOpenSalesHistory() is false.
struct SalesHistoryRequest {
    QString goodsId;
    QString goodsName;
    QString clientCode;  // the held code of the client edit (may be empty)
    QString clientText;  // the client edit's text (empty: no client)
};

using SalesHistoryOpener = std::function<bool(const SalesHistoryRequest&)>;

// Installs the opener (an empty one removes it).
void setSalesHistoryOpener(SalesHistoryOpener opener);
bool canOpenSalesHistory();
// Opens the history; false when refused, failed or no opener is installed.
bool openSalesHistory(const SalesHistoryRequest& request);

}  // namespace qv

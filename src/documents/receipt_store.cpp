#include "documents/receipt_store.h"

namespace qv {

bool ReceiptStore::SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) {
    const QString storageNo = QStringLiteral("StorageNo");
    for (Row& line : lines)
        if (rowValue(line, storageNo).toString().isEmpty()) setRowValue(line, storageNo, CurrentStorageNo);
    ReceiptSql::Batch batch(sql_);
    return Save(state, editNo, master, lines);
}

bool ReceiptStore::DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines) {
    ReceiptSql::Batch batch(sql_);
    return Delete(editNo, loadedMaster, loadedLines);
}

}  // namespace qv

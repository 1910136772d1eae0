#include "documents/return_source.h"

#include <QStringList>

#include "foundation/common.h"
#include "foundation/sql_dataset.h"

namespace qv {

QString ReturnSourceQuery::view() const {
    return kind_ == ReturnSourceKind::PurchaseReceipts ? QStringLiteral("QueryInDlt") : QStringLiteral("QueryOutDlt");
}

QString ReturnSourceQuery::partnerField() const {
    return kind_ == ReturnSourceKind::PurchaseReceipts ? QStringLiteral("Supplier") : QStringLiteral("Client");
}

QString ReturnSourceQuery::partnerNameField() const { return partnerField() + QStringLiteral("Name"); }

ReturnSourceQuery::Statement ReturnSourceQuery::billStatement(const ReturnSourceSearch& s, bool exactPartner) const {
    // A bill a row: the masters of the period that have a line (of the goods
    // searched for), with the master's columns the lines' view shows. One
    // row a document in the order of its number, so a long period is read
    // in short steps. Table and column names are the program's own; every
    // value is bound.
    const bool purchase = kind_ == ReturnSourceKind::PurchaseReceipts;
    const QString master = purchase ? QStringLiteral("GoodsIn") : QStringLiteral("GoodsOut");
    const QString lines = purchase ? QStringLiteral("DetailGsIn") : QStringLiteral("DetailGsO");
    const QString partner = QStringLiteral("m.") + partnerField();
    // The dates are compared without their index (the unary plus), so that
    // the number's index gives the order and each step reads on from where
    // the last ended instead of sorting the whole period again.
    QStringList where{QStringLiteral("+m.Dates >= :from"), QStringLiteral("+m.Dates <= :to")};
    Params p{{QStringLiteral("from"), dateText(s.from)}, {QStringLiteral("to"), dateText(s.to)}};
    const QString like = QStringLiteral(" LIKE :%1 ESCAPE '\\'");
    if (!s.billText.isEmpty()) {
        where << QStringLiteral("(m.BillNo") + like.arg(QStringLiteral("bill")) + QStringLiteral(" OR m.OriginalNo") +
                     like.arg(QStringLiteral("bill")) + QLatin1Char(')');
        p.insert(QStringLiteral("bill"), likeContains(s.billText));
    }
    if (exactPartner) {
        where << partner + QStringLiteral(" = :pcode");
        p.insert(QStringLiteral("pcode"), s.partnerCode);
    } else if (!s.partnerText.isEmpty()) {
        where << QLatin1Char('(') + partner + QStringLiteral(" = :pcode OR ") + partner +
                     like.arg(QStringLiteral("ptext")) + QLatin1Char(')');
        p.insert(QStringLiteral("pcode"), s.partnerCode);
        p.insert(QStringLiteral("ptext"), likeContains(s.partnerText));
    }
    QString line = QStringLiteral("EXISTS (SELECT 1 FROM %1 a WHERE a.BillNo = m.BillNo").arg(lines);
    if (!s.goodsText.isEmpty()) {
        line += QStringLiteral(" AND (a.GoodsId = :gcode OR a.GoodsId") + like.arg(QStringLiteral("gtext")) +
                QLatin1Char(')');
        p.insert(QStringLiteral("gcode"), s.goodsCode);
        p.insert(QStringLiteral("gtext"), likeContains(s.goodsText));
    }
    where << line + QLatin1Char(')');
    return {QStringLiteral("SELECT m.Dates AS Dates, m.BillNo AS BillNo, %1 AS %2, p.Name AS %3, "
                           "m.TotalSum AS TotalSum, m.OriginalNo AS OriginalNo FROM %4 m "
                           "LEFT JOIN Client p ON p.Id = %1")
                .arg(partner, partnerField(), partnerNameField(), master),
            QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), QStringLiteral(" ORDER BY BillNo DESC"), p};
}

QList<Row> ReturnSourceQuery::bills(const ReturnSourceSearch& s, bool exactPartner) const {
    const Statement st = billStatement(s, exactPartner);
    return db_.rows(st.select + st.where + st.tail, st.params);
}

void ReturnSourceQuery::openBills(SqlDataSet& list, const ReturnSourceSearch& s, bool exactPartner) const {
    const Statement st = billStatement(s, exactPartner);
    list.openInSteps(db_, st.select + st.where, st.tail, st.params);
}

QList<Row> ReturnSourceQuery::billRows(const SqlDataSet& list) {
    QList<Row> out;
    if (!list.isActive()) return out;
    out.reserve(list.recordCount());
    for (int r = 0; r < list.recordCount(); ++r) {
        Row row;
        for (int f = 0; f < list.fieldCount(); ++f) {
            // Dates as the stored text, as a plain read gives them.
            QVariant v = list.valueAt(r, f);
            if (v.typeId() == QMetaType::QDate) v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::QDateTime)
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            row.insert(list.fieldDef(f).name, v);
        }
        out << row;
    }
    return out;
}

QList<Row> ReturnSourceQuery::lines(const QString& billNo) const {
    return db_.rows(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :b ORDER BY ItemIndex, Id").arg(view()),
                    {{QStringLiteral("b"), billNo}});
}

}  // namespace qv

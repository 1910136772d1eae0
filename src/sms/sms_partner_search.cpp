#include "sms/sms_partner_search.h"

namespace qv {

MatchRule smsPickSearchRule(PartnerRole role, int searchColumn) {
    const bool supplier = role == PartnerRole::Supplier;
    switch (partnerMode(searchColumn)) {
    case 1: return {{QStringLiteral("Contact"), MatchKind::Contains}};
    case 2: return {{QStringLiteral("Tel"), MatchKind::Contains}};
    case 3: return {{QStringLiteral("Addr"), supplier ? MatchKind::BeginsWith : MatchKind::Contains}};
    default:
        if (supplier)
            return {{QStringLiteral("Id"), MatchKind::Contains},
                    {QStringLiteral("Name"), MatchKind::Contains},
                    {QStringLiteral("PY"), MatchKind::Contains},
                    {QStringLiteral("WB"), MatchKind::Contains}};
        return {{QStringLiteral("Id"), MatchKind::BeginsWith},
                {QStringLiteral("Name"), MatchKind::Contains},
                {QStringLiteral("PY"), MatchKind::Contains},
                {QStringLiteral("WB"), MatchKind::Contains},
                {QStringLiteral("WBH"), MatchKind::Contains}};
    }
}

QString smsPickOrderField(int searchColumn) { return partnerSortField(searchColumn); }

PickerQuery smsPickListQuery(PartnerRole role, int searchColumn, const QString& typed, const QString& categoryKey) {
    PickerQuery q;
    // Jet stored true as -1: any non-zero flag counts as set.
    q.sql = role == PartnerRole::Supplier
                ? QStringLiteral("SELECT * FROM Client WHERE IsSupplier <> 0 AND IFNULL(IsStop, 0) = 0")
                : QStringLiteral("SELECT * FROM Client WHERE IsClient <> 0 AND IFNULL(IsStop, 0) = 0");
    if (!categoryKey.isEmpty() && categoryKey != QStringLiteral("00")) {
        q.sql += QStringLiteral(" AND SortCode LIKE :k ESCAPE '\\'");
        q.params.insert(QStringLiteral("k"), likeBeginsWith(categoryKey));
    }
    if (!typed.isEmpty()) {
        const SqlCondition c = matchCondition(smsPickSearchRule(role, searchColumn), typed);
        q.sql += QStringLiteral(" AND ") + c.text;
        for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) q.params.insert(it.key(), it.value());
    }
    q.sql += QStringLiteral(" ORDER BY ") + smsPickOrderField(searchColumn);
    return q;
}

QString smsPickModeModule(PartnerRole role) {
    return role == PartnerRole::Supplier ? QStringLiteral("FrmFindSupplier") : QStringLiteral("FrmFindClient");
}

}  // namespace qv

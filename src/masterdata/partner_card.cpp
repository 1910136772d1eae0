#include "masterdata/partner_card.h"

#include "foundation/data_modules.h"
#include "foundation/record_code.h"
#include "foundation/session.h"
#include "foundation/supplier_register.h"

namespace qv {

Row partnerCardRow(Database& db, const QString& typedText, const QString& chosenCode) {
    // A typed code is found by its folded form, in either stored form.
    return db.row(QStringLiteral("SELECT * FROM Client WHERE Id = :typed OR Id = :chosen ORDER BY AutoId LIMIT 1"),
                  {{QStringLiteral("typed"), storedCodeOf(db, QStringLiteral("Client"), typedText)},
                   {QStringLiteral("chosen"), chosenCode}});
}

bool savePartnerCardRemarks(Database& db, const QString& partnerCode, const QString& remarks) {
    if (!CheckRight(db, session().CurrentUserCode, QStringLiteral("FrmClientData"), QStringLiteral("Redit"), true))
        return false;
    Transaction t(db);
    db.execute(QStringLiteral("UPDATE Client SET Remarks = :remarks WHERE Id = :id"),
               {{QStringLiteral("remarks"), remarks}, {QStringLiteral("id"), partnerCode}});
    // The remarks are among what the supplier register keeps of a supplier.
    SupplierRegister::takePartner(db, partnerCode);
    t.commit();
    return true;
}

}  // namespace qv

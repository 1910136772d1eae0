// A set whose supplier partners lack their row in the supplier register (as
// an import of an earlier release left them) is mended by the data upgrade
// and by "修复数据", as by opening it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "admin/acct_file_maintenance.h"
#include "admin/data_upgrade.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class SupplierRegisterMendTest : public qvtest::AcctSetFixture {
protected:
    // Two supplier partners, one only a client, written without their
    // supplier rows; and a row that is only in the supplier register.
    static void writeUnmended(Database& d) {
        d.execute("INSERT INTO Client (Id, Name, Tel, IsSupplier, FirstDate) VALUES "
                  "('G01', '五金一厂', '0571-1', 1, '2026-01-01'), ('G02', '五金二厂', NULL, 1, NULL), "
                  "('K01', '门市客户', NULL, 0, NULL)");
        d.execute("INSERT INTO Supplier (Id, Name, FirstOwe) VALUES ('Z01', '只在供应商资料', 40)");
    }
    QStringList suppliers() {
        QStringList out;
        for (const Row& r : db().rows("SELECT Id || '/' || Name || '/' || IFNULL(FirstDate, '') || '/' || FirstOwe "
                                      "FROM Supplier ORDER BY Id"))
            out << r.first().toString();
        return out;
    }
    const QStringList mended_{"G01/五金一厂/2026-01-01/0.0", "G02/五金二厂//0.0", "Z01/只在供应商资料//40.0"};
};

TEST_F(SupplierRegisterMendTest, TheDataUpgradeAddsTheRowsTheOlderFileLacks) {
    const QString file = QDir(folder()).filePath("old.mdb");
    ASSERT_TRUE(QFile::copy(QDir(qvtest::programDir()).filePath("ZevodAvuzod.mdb"), file));
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    {
        Database old;
        old.open(file);
        writeUnmended(old);
    }
    for (DataUpgrade::Mode mode : {DataUpgrade::Mode::MasterData, DataUpgrade::Mode::AllData})
        ASSERT_TRUE(DataUpgrade(db()).run(file, mode));
    EXPECT_EQ(suppliers(), mended_);
}

TEST_F(SupplierRegisterMendTest, RepairingTheSetAddsTheMissingRows) {
    writeUnmended(db());
    EXPECT_TRUE(repairGoodsStock(db(), 2).isEmpty());
    EXPECT_EQ(suppliers(), mended_);
    // Mended once: a second repair adds nothing.
    repairGoodsStock(db(), 2);
    EXPECT_EQ(suppliers(), mended_);
}

}  // namespace

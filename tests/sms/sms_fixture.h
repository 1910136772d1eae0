/*
 * Gives the SMS tests an account set in which both gateway addresses lead to one fake gateway.
 * Setup builds the account set first, then points the settings at the gateway and stores the same
 * credentials in the NtAcct table and in the session. Tear-down undoes this in reverse order, and
 * the helpers write rows through the connection the base fixture opened.
 */
#pragma once

#include <memory>

#include "fake_gateway.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "sms/sms_gateway.h"
#include "support/fixture.h"

namespace qvtest {

// A fresh account set with a fake gateway as both gateway addresses and a
// registered account (corp "E01", user "u1", password "pw").
class SmsFixture : public AcctSetFixture {
protected:
    void SetUp() override {
        // Has to run first: it resets the session, which would wipe the SMS fields set below, and
        // opens the database the insert needs.
        AcctSetFixture::SetUp();
        gateway = std::make_unique<FakeGateway>();
        qv::SmsGatewaySettings s;
        s.mainGateway = gateway->baseUrl();
        s.passwordGateway = gateway->baseUrl();
        s.timeoutMs = 5000;
        qv::setSmsGatewaySettings(s);
        db().execute("INSERT INTO NtAcct (CorpCode, UserName, Password) VALUES ('E01', 'u1', 'pw')");
        auto& ss = qv::session();
        ss.SmsCorpCode = "E01";
        ss.SmsUserName = "u1";
        ss.SmsPassword = "pw";
    }
    void TearDown() override {
        // The settings go before the gateway, so they never hold the address of one already
        // destroyed.
        qv::setSmsGatewaySettings(std::nullopt);
        gateway.reset();
        AcctSetFixture::TearDown();
    }

    // Adds a recipient row.
    void addRecipient(const QString& tel, const QString& name = QStringLiteral("张三")) {
        db().execute("INSERT INTO NtClientTel (HandTel, UserName, ClientName) VALUES (:t, :n, :n)",
                     {{"t", tel}, {"n", name}});
    }
    // Adds a partner row of Client.
    void addPartner(const QString& id, const QString& name, const QString& mobile, bool client, bool supplier,
                    const QString& sortCode = {}, const QString& extra = {}) {
        // `extra` fills Addr, Contact and Tel alike.
        db().execute("INSERT INTO Client (Id, Name, HTel, IsClient, IsSupplier, SortCode, Addr, Contact, Tel) "
                     "VALUES (:i, :n, :h, :c, :s, :k, :a, :a, :a)",
                     {{"i", id}, {"n", name}, {"h", mobile}, {"c", client ? 1 : 0}, {"s", supplier ? 1 : 0},
                      {"k", sortCode}, {"a", extra}});
    }
    int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }

    std::unique_ptr<FakeGateway> gateway;
};

}  // namespace qvtest

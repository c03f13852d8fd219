#pragma once

// A session signed into embedded common and company databases built from the suite's SQL:
// company "01", branch "HQ", user "CLERK" of group "SALES", suite "VELMORA". A test adds its
// own rows with commonRows / companyRows.

#include "CoreFixture.h"

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "support/SuiteDatabases.h"

#include <memory>

class SuiteFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        databases = testsupport::createSuiteDatabases(appFolder() + "/");
        Session.CommonConnector = QStringLiteral("SQLite");
        Session.CommonDB.DBName = QString::fromLatin1(testsupport::kCommonDBFile);
        oldCommon = cData;
        oldCompany = gData;
        common = std::make_unique<TcData>();
        common->ConnectDB_Common();
        cData = common.get();
        company = std::make_unique<TgData>();
        company->ConnectDB_VEL(QStringLiteral("SQLite"), QString(), QString::fromLatin1(testsupport::kCompanyDBFile),
                               QString(), QString(), QStringLiteral("N"));
        gData = company.get();
        Session.Suite = QStringLiteral("VELMORA");
        Session.CO = QStringLiteral("01");
        Session.Branch = QStringLiteral("HQ");
        Session.UserCode = QStringLiteral("CLERK");
        Session.UserGroup = QStringLiteral("SALES");
    }
    void TearDown() override {
        cData = oldCommon;
        gData = oldCompany;
        company.reset();
        common.reset();
        databases = {};
        CoreFixture::TearDown();
    }

    // A new start for the next case of a table: clean session, new database files.
    void restart() {
        TearDown();
        QDir(appFolder()).removeRecursively();
        recorder.clear();
        SetUp();
    }

    void commonRows(const QString& sql) { testsupport::runFixture(*databases.common, sql); }
    void companyRows(const QString& sql) { testsupport::runFixture(*databases.company, sql); }

    testsupport::SuiteDatabases databases;
    std::unique_ptr<TcData> common;
    std::unique_ptr<TgData> company;

private:
    TcData* oldCommon = nullptr;
    TgData* oldCompany = nullptr;
};

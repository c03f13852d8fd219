#pragma once

// A session on an embedded company database built from the suite's SQL and opened by the data
// module: company "01", branch "001". A test adds its own rows to company.

#include "CoreFixture.h"

#include "core/DataUVEL.h"
#include "platform/WindowsPaths.h"
#include "support/SuiteDatabases.h"

#include <memory>

class CompanyFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        company = testsupport::createCompanyDatabase(appFolder());
        ASSERT_TRUE(data.ConnectDB_VEL("SQLite", "", testsupport::kCompanyDBFile, "", "", ""));
        gData = &data;
        Session.AppFolder = platform::programFolder();
        Session.CO = "01";
        Session.Branch = "001";
    }
    void TearDown() override {
        gData = nullptr;
        data.CloseDB_VEL();
        CoreFixture::TearDown();
    }

    std::unique_ptr<db::Connection> company;
    TgData data;
};

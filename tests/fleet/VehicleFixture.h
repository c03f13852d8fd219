#pragma once

// A signed-in session on the embedded suite databases with the fleet code tables filled and
// three vehicles: two of company 01 (one with transactions, one whose fuel type is no longer a
// code) and one of company 02.

#include "core/SuiteFixture.h"

#include "core/SysGlobals.h"
#include "platform/Launcher.h"

#include <QApplication>

class VehicleFixture : public SuiteFixture {
protected:
    void SetUp() override {
        SuiteFixture::SetUp();
        Session.MacID = QStringLiteral("WS01");
        Session.BRName = QStringLiteral("Head Office");
        Session.EXEVersion = QStringLiteral("14.47.0");
        Session.AppFolder = appFolder() + "/";
        platform::setFileOpener(&opener);
        companyRows(
            "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
            " ('01','FLTVHT','TRK','TRUCK'), ('01','FLTVHT','CAR','CAR'),"
            " ('01','FLTFUL','DSL','DIESEL'), ('01','FLTFUL','PET','PETROL'),"
            " ('01','FLTTRT','MAN','MANUAL'), ('01','FLTTRT','AUT','AUTOMATIC') ;\n"
            "INSERT INTO GLGCostCenterMaster (CO, CostCenter, Description) VALUES ('01','CC1','DEPOT') ;\n"
            "INSERT INTO FLTVehicles (CO, RegisterNo, LicenseNo, Description, VehicleType, Make, Year, FuelType,"
            " FuelCapacity, Tonnage, AssetValue, LicenseRenewal, Status) VALUES"
            " ('01','R100','CA 200','Delivery truck','TRK','ISUZU','2019','DSL',120,3.5,250000.5,'2024/06/30','A'),"
            " ('01','R200','CA 100','Pool car','CAR','TOYOTA','2021','LPG',45,0,180000,'','A'),"
            " ('02','R900','GP 1','Other company','CAR','VW','2020','PET',50,0,0,'','A') ;\n"
            "INSERT INTO FLTVehicleTxans (CO, Branch, RegisterNo, TranDate) VALUES ('01','HQ','R100','2024/02/01') ;");
    }
    void TearDown() override {
        platform::setFileOpener(nullptr);
        SuiteFixture::TearDown();
    }

    // One column of a company table by a WHERE clause, as text.
    QString stored(const QString& table, const QString& column, const QString& where) {
        const db::ResultSet rows = databases.company->query("SELECT " + column + " FROM " + table + " WHERE " + where);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.text(0, column);
    }
    int count(const QString& table, const QString& where = "1 = 1") {
        return int(databases.company->query("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where).integer(0, "N"));
    }
    QString statusText() const { return Session.StatusTexts[1].Text; }

    platform::FakeFileOpener opener;
};

#pragma once

// A workstation before sign-in on embedded common and company databases: module "FLT" with
// access number 1, the till's session name "01-HQ", and one database (zcSettings RecID 1,
// "Main Company", default company "01" and branch "HQ") holding a signable user: "CLERK" with
// password "secret" in group "SALES", allowed at 01/HQ, granted FLT 1, with an open and active
// period for the server date (2024/03/01). A test changes or adds rows with commonRows /
// companyRows.

#include "core/SuiteFixture.h"

#include "core/DataUTIL.h"
#include "core/SysGlobals.h"
#include "localdb/SysTillDBMods.h"
#include "platform/WindowsPaths.h"
#include "signin/CMN999A.h"
#include "support/TempProgram.h"

#include <QLineEdit>

#include <functional>
#include <memory>

class SignInFixture : public SuiteFixture {
protected:
    static constexpr int kDBIndex = 1;
    static constexpr const char* kDisplayName = "Main Company";
    static constexpr const char* kUser = "CLERK";
    static constexpr const char* kPassword = "secret";

    void SetUp() override {
        SuiteFixture::SetUp();
        Session.AppFolder = platform::programFolder();
        QDir(appFolder()).mkpath(QStringLiteral("Session"));  // made at start-up
        Session.ModCode = QStringLiteral("FLT");
        Session.ModuleAccessNo = 1;
        // Before a sign-in the session is named after the till's company and branch.
        Session.SessionName = QStringLiteral("01-HQ");
        Session.UserCode.clear();
        Session.UserGroup.clear();
        seedDatabase();
    }

    // The next forced password change of CLERK answers: OK stores "NEWPW1" through the form, else
    // Cancel.
    void forcedChangeAnswers(bool change) {
        recorder.formScripts.push_back([change](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmCMN999A&>(dialog);
            form.show();
            EXPECT_EQ(form.xUserCode, kUser);
            if (change) {
                form.edPswd1->setText("NEWPW1");
                form.edPswd2->setText("NEWPW1");
                form.btnOKClick();
            } else {
                form.btnCancelClick();
            }
            return form.result();
        });
    }
    // How many forms of the class were shown.
    int formsOf(const char* formClass) const {
        int n = 0;
        for (const auto& call : recorder.calls)
            n += call.kind == RecordingDialogs::Kind::Form && call.formClass == QLatin1String(formClass);
        return n;
    }
    // The message of panel 1 of the sign-in forms and its kind.
    QString status() const { return Session.StatusTexts[1].Text; }
    QString statusKind() const { return Session.StatusTexts[1].Kind; }

    void seedDatabase() {
        commonRows(
            "INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode], [DBConnector], [DBHost],"
            " [DBDBase], [DBUser], [DBPswd], [DBOnAzure], [DefCO], [DefBranch], [DefHQBranch], [ZReportPath]) VALUES"
            " ('VELMORA', 'Main Company', 1, 'LIVE', 'SQLite', '', '" +
            QString::fromLatin1(testsupport::kCompanyDBFile) +
            "', 'sa', 'dbpass', 'N', '01', 'HQ', 'HQ', 'C:\\Reports\\') ;"
            "INSERT INTO zcSysAccess ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES"
            " ('VELMORA', 'FLT', 1, 'Fleet module') ;"
            "INSERT INTO zcMainMenu ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES"
            " ('VELMORA', 'M', 'velSTK', 'Stock'), ('VELMORA', 'M', 'velDEB', 'Debtors') ;");
        companyRows(
            "INSERT INTO SysUser ([UserCode], [UserPswd], [UserName], [Status], [DefCO], [DefBranch], [UserGroup],"
            " [UserID], [DefTillNo], [DefaultPrinter]) VALUES"
            " ('CLERK', 'secret', 'Clerk One', 'A', '01', 'HQ', 'SALES', 7, '12', 'Office Laser') ;"
            "INSERT INTO SysUserGroup ([CO], [UserGroup], [GroupDesc], [PswdExp], [PswdExpDays]) VALUES"
            " ('01', 'SALES', 'Sales', 'N', 30) ;"
            "INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('CLERK', '01', 'HQ') ;"
            "INSERT INTO SysCompany ([CO], [COName]) VALUES ('01', 'Main Trading') ;"
            "INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName]) VALUES ('01', 'HQ', 'Head Office', 'HO') ;"
            "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
            " ('01', 202403, '2024/03/01', '2024/03/31', 'Y', 'Y') ;"
            "INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
            " ('01', 'SALES', 'FLT', 1, 'Y') ;"
            "INSERT INTO SysTax ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate]) VALUES"
            " (1, 'S', 'Standard', 15, '2000/01/01', '2099/12/31') ;");
    }
};

// The same on workstation "WS01" with its local till database (embedded, in the program folder)
// in a data module of its own, not connected yet, and the upgrade's later steps present, each
// doing nothing unless a test says so.
class LocalTillFixture : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        QDir().mkpath(appFolder() + "/SQL");
        Session.SQLFolder = Session.AppFolder + "SQL\\";
        Session.MacID = QStringLiteral("WS01");
        Session.LocalConnector = QStringLiteral("SQLite");
        Session.LocalDB.Host = appFolder() + "/";
        Session.LocalDB.DBName = QString::fromLatin1(testsupport::kLocalDBFile);
        previousLocal = tData;
        local = std::make_unique<TtData>();
        tData = local.get();
        previousSteps = tb_UpgradeSteps();
        tb_SetUpgradeSteps(steps());
    }
    void TearDown() override {
        tb_SetUpgradeSteps(previousSteps);
        tData = previousLocal;
        local.reset();
        SignInFixture::TearDown();
    }

    // Every later step present; Extra runs as the column upgrades.
    static TillUpgradeSteps steps(std::function<void()> Extra = [] {}) {
        TillUpgradeSteps s;
        s.ColumnUpgrades = std::move(Extra);
        s.CompanyBranchWidths = s.DescriptionWidths = s.NarrowDescriptionWidths = s.Indexes = s.StoredProcedure =
            [] {};
        return s;
    }

    db::Connection& till() { return local->VelmoraTILL(); }

    std::unique_ptr<TtData> local;

private:
    TtData* previousLocal = nullptr;
    TillUpgradeSteps previousSteps;
};

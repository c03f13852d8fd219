#pragma once

// A workstation ready to start the main window: a program folder with its machine configuration,
// embedded common and company databases with a signable user, fixed clocks and identity,
// recording dialogs, a recording program launcher and fresh data modules.
//
// Database 1 "Main Company" (category LIVE, company "01", branch "HQ" of category "T"): user
// "CLERK" with password "secret" in group "SALES", granted FLT 1 to 11; the program's version
// recorded as its own; the server date 2024/03/01 in the open period 202403.

#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysGlobals.h"
#include "core/SysMDI.h"
#include "core/SysMachine.h"
#include "fleet/MAIN000.h"
#include "fleet/MAIN000Screens.h"
#include "platform/Identity.h"
#include "platform/Launcher.h"
#include "signin/SysLogIn.h"
#include "support/FixedClocks.h"
#include "support/Pictures.h"
#include "support/RecordingDialogs.h"
#include "support/SuiteDatabases.h"
#include "support/TempProgram.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Registers a screen for the lifetime of the object (before the window is made, which enables
// its menu items from the table).
class ScopedScreen {
public:
    explicit ScopedScreen(TScreenEntry entry) : keyword_(entry.Keyword) {
        if (const TScreenEntry* own = main_FindScreen(keyword_)) previous_ = *own;
        main_RegisterScreen(entry);
    }
    ~ScopedScreen() {
        main_UnregisterScreen(keyword_);
        if (previous_) main_RegisterScreen(*previous_);
    }

private:
    QString keyword_;
    std::optional<TScreenEntry> previous_;
};

class MainWindowFixture : public ::testing::Test {
protected:
    static constexpr const char* kSecondCompanyFile = "VelmoraCompany2.db";

    void SetUp() override {
        Session = TSession{};
        SignInState = TSignInState{};
        program.emplace();
        identity.host = QStringLiteral("WS01");
        platform::setIdentity(&identity);
        platform::setLauncher(&launcher);
        mdi_SetCloseWait([](int) {});
        databases = testsupport::createSuiteDatabases(program->programFolder());
        common = std::make_unique<TcData>();
        company = std::make_unique<TgData>();
        local = std::make_unique<TtData>();
        seed();
    }

    void TearDown() override {
        window.reset();
        local.reset();
        company.reset();
        common.reset();
        databases = {};
        mdi_SetCloseWait({});
        platform::setLauncher(nullptr);
        platform::setIdentity(nullptr);
        sg_ResetApplicationTerminating();
        Session = TSession{};
        SignInState = TSignInState{};
        program.reset();
    }

    // A main window on this command line, shown, with its start-up run by the message loop.
    TfrmMAIN000& start(const QStringList& arguments = {"CLERK", "secret", "1"}) {
        window = std::make_unique<TfrmMAIN000>(arguments);
        QDir().mkpath(program->programFolder() + "modules");
        window->ModuleFolder = program->programFolder() + "modules";
        window->CtrlHeld = [this] { return ctrlHeld; };
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }

    void commonRows(const QString& sql) { testsupport::runFixture(*databases.common, sql); }
    void companyRows(const QString& sql) { testsupport::runFixture(*databases.company, sql); }

    void picture(const QString& code, const QByteArray& bytes) {
        databases.company->exec("INSERT INTO SysRepImages ([CO], [ImageCode], [ImageName], [ImageData])"
                                " VALUES ('01', :code, :code, :data)",
                                {{"code", code}, {"data", bytes}});
    }

    // The user's rows of a company database, for company co with branch "HQ" (or B2 for "02").
    static QString userRows(const QString& co, const QString& branch, const QString& category,
                            const QString& password = QStringLiteral("secret")) {
        QString grants;
        for (int n = 1; n <= 11; ++n)
            grants += QStringLiteral("%1('%2', 'SALES', 'FLT', %3, 'Y')").arg(n > 1 ? ", " : "").arg(co).arg(n);
        return "INSERT INTO SysUser ([UserCode], [UserPswd], [UserName], [Status], [DefCO], [DefBranch], [UserGroup],"
               " [UserID]) VALUES ('CLERK', '" + password + "', 'Clerk One', 'A', '" + co + "', '" + branch +
               "', 'SALES', 7) ;"
               "INSERT INTO SysUserGroup ([CO], [UserGroup], [GroupDesc], [PswdExp], [PswdExpDays]) VALUES"
               " ('" + co + "', 'SALES', 'Sales', 'N', 30) ;"
               "INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('CLERK', '" + co + "', '" + branch +
               "') ;"
               "INSERT INTO SysCompany ([CO], [COName]) VALUES ('" + co + "', 'Trading " + co + "') ;"
               "INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName], [TradingBranch], [BranchCategory])"
               " VALUES ('" + co + "', '" + branch + "', 'Branch " + branch + "', '" + branch + "', 'Y', '" +
               category + "') ;"
               "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
               " ('" + co + "', 202403, '2024/03/01', '2024/03/31', 'Y', 'Y') ;"
               "INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES " +
               grants +
               " ;"
               "INSERT INTO SysTax ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate]) VALUES"
               " (1, 'S', 'Standard', 15, '2000/01/01', '2099/12/31') ;";
    }

    // A second database "Second Company" (category BRANCHES) with company "02", branch "B2".
    void secondDatabase(const QString& password = QStringLiteral("secret")) {
        second = testsupport::createCompanyDatabase(program->programFolder(), kSecondCompanyFile);
        testsupport::runFixture(*second, userRows("02", "B2", "H", password));
        commonRows(
            "INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode], [DBConnector], [DBHost],"
            " [DBDBase], [DBUser], [DBPswd], [DBOnAzure], [DefCO], [DefBranch], [DefHQBranch], [ZReportPath]) VALUES"
            " ('VELMORA', 'Second Company', 2, 'BRANCHES', 'SQLite', '', '" +
            QString::fromLatin1(kSecondCompanyFile) + "', '', '', 'N', '02', 'B2', 'B2', '') ;");
    }

    void seed() {
        QString access;
        for (int n = 1; n <= 11; ++n)
            access += QStringLiteral("%1('VELMORA', 'FLT', %2, 'Access %2')").arg(n > 1 ? ", " : "").arg(n);
        commonRows(
            "INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode], [DBConnector], [DBHost],"
            " [DBDBase], [DBUser], [DBPswd], [DBOnAzure], [DefCO], [DefBranch], [DefHQBranch], [ZReportPath]) VALUES"
            " ('VELMORA', 'Main Company', 1, 'LIVE', 'SQLite', '', '" +
            QString::fromLatin1(testsupport::kCompanyDBFile) + "', '', '', 'N', '01', 'HQ', 'HQ', '') ;"
            "INSERT INTO zcMainMenu ([Suite], [MenuCode], [PgmName], [DisplayName]) VALUES"
            " ('VELMORA', 'FLT', 'velFLT', 'Velmora Fleet Management') ;"
            "INSERT INTO zcVersions ([Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]) VALUES"
            " ('VELMORA', 'velFLT', 'Velmora Fleet Management', '" + sm_GetEXEVersion() + "', '2024/02/01', 'WS01') ;"
            "INSERT INTO zcSysAccess ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES " + access + " ;");
        companyRows(userRows("01", "HQ", "T"));
    }

    std::optional<testsupport::TempProgram> program;
    testsupport::SuiteDatabases databases;
    std::unique_ptr<db::Connection> second;
    testsupport::FixedClocks clocks{testsupport::localTime("2024/03/01 08:30:00")};
    platform::FakeIdentity identity;
    platform::FakeLauncher launcher;
    RecordingDialogs recorder;
    std::unique_ptr<TcData> common;
    std::unique_ptr<TgData> company;
    std::unique_ptr<TtData> local;
    std::unique_ptr<TfrmMAIN000> window;
    bool ctrlHeld = false;
};

#include "SignInFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "signin/SysLogIn.h"
#include "support/FixedClocks.h"

#include <functional>
#include <vector>

namespace {

using Kind = RecordingDialogs::Kind;

void expectCompanyBankAndPhone(const TSession& s, const char* bank, const char* phone) {
    EXPECT_EQ(s.CODetails.COBankName, bank);
    EXPECT_EQ(s.CODetails.COPhone, phone);
}

class SignIn : public SignInFixture {
protected:
    bool signIn(const QString& user = kUser, const QString& password = kPassword, int dbIndex = kDBIndex,
                const QString& co = QString(), const QString& branch = QString()) {
        return sli_LogIn(user, password, dbIndex, co, branch);
    }
    // A second company "02" with branch "B2" in the same database, open for CLERK.
    void secondCompany() {
        companyRows(
            "INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('CLERK', '02', 'B2') ;"
            "INSERT INTO SysCompany ([CO], [COName]) VALUES ('02', 'Second Trading') ;"
            "INSERT INTO SysBranch ([CO], [Branch], [BRName]) VALUES ('02', 'B2', 'Branch Two') ;"
            "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
            " ('02', 202403, '2024/03/01', '2024/03/31', 'Y', 'Y') ;"
            "INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
            " ('02', 'SALES', 'FLT', 1, 'Y') ;");
    }
    QString periodFlags(int ap) {
        const db::ResultSet rows = databases.company->query(
            "SELECT [APActive], [APOpen] FROM SYSAP WHERE [CO] = '01' AND [AP] = " + QString::number(ap));
        return rows.isEmpty() ? QString() : rows.text(0, "APActive") + rows.text(0, "APOpen");
    }
    bool shown(const QString& text) const {
        for (const auto& call : recorder.calls)
            if (call.message.contains(text)) return true;
        return false;
    }
};

TEST_F(SignIn, LoadsTheSessionAndRecordsTheDatabaseUnderThePreviousSessionName) {
    companyRows(
        "INSERT INTO POSCOFTillMst ([CO], [Branch], [COFTillNo], [Name], [ZorUser]) VALUES"
        " ('01', 'HQ', 'C1', 'Cash Office One', 'CLERK') ;"
        "INSERT INTO SysBRShare ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP]) VALUES"
        " ('01', 'HQ', 'S1', 'C1', 'D1', 'G1', '', 'V1') ;"
        "UPDATE SysUser SET [DefWH] = 'W1', [Supervisor] = 'Y', [AllowViewCost] = 'Y' WHERE [UserCode] = 'CLERK' ;"
        "UPDATE SysUserGroup SET [AllowViewCost] = 'N', [PswdExp] = 'Y' ;");

    // The user code as typed finds the stored one; the password is kept as typed.
    ASSERT_TRUE(signIn("clerk", " secret ")) << Session.LastError.toStdString();
    EXPECT_EQ(Session.LogInResult, "0");
    EXPECT_EQ(Session.LastError, "");
    EXPECT_FALSE(Session.SPID.isEmpty());

    EXPECT_EQ(Session.DBIndex, 1);
    EXPECT_EQ(Session.DBDisplayName, "Main Company");
    EXPECT_EQ(Session.DBName, testsupport::kCompanyDBFile);
    EXPECT_EQ(Session.DBUser, "sa");
    EXPECT_EQ(Session.DBPswd, "dbpass");
    EXPECT_EQ(Session.DefHQBranch, "HQ");

    EXPECT_EQ(Session.UserCode, "CLERK");
    EXPECT_EQ(Session.UserPswd, " secret ");
    EXPECT_EQ(Session.UserName, "Clerk One");
    EXPECT_EQ(Session.UserGroup, "SALES");
    EXPECT_EQ(Session.UserID, 7);
    EXPECT_EQ(Session.DefWH, "W1");
    EXPECT_EQ(Session.Supervisor, "Y");
    EXPECT_EQ(Session.AllowViewCost, "Y");  // the user's value over the group's
    EXPECT_EQ(Session.PswdExp, "Y");
    EXPECT_EQ(Session.PswdExpDays, 30);
    EXPECT_EQ(Session.COFTillNo, "C1");
    EXPECT_EQ(Session.COFTillName, "Cash Office One");

    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.LookupCO, "01");
    EXPECT_EQ(Session.Branch, "HQ");
    EXPECT_EQ(Session.LookupBranch, "HQ");
    EXPECT_EQ(Session.COName, "Main Trading");
    EXPECT_EQ(Session.BRName, "Head Office");
    EXPECT_EQ(Session.ShortName, "HO");
    EXPECT_EQ(Session.AP, 202403);
    EXPECT_EQ(Session.APFromDate, "2024/03/01");
    EXPECT_EQ(Session.APToDate, "2024/03/31");
    EXPECT_EQ((QStringList{Session.SHSTK, Session.SHCRD, Session.SHDEB, Session.SHGLG, Session.SHPUR, Session.SHVIP}),
              (QStringList{"S1", "C1", "D1", "G1", "", "V1"}));

    EXPECT_EQ(Session.VatRates.count(), 1);
    EXPECT_EQ(sfvel_GetAccess("FLT", 1), "Y");
    EXPECT_EQ(Session.ProgramList, (QStringList{"Debtors", "Stock"}));

    EXPECT_EQ(readFile("app/Session/velSSN-01-HQ.ini"), "[velFLT]\r\nDBDisplayName=Main Company\r\n");
    EXPECT_EQ(Session.SessionName, "01-HQ-CLERK");
    EXPECT_TRUE(recorder.calls.empty());
}

// Every refusal of the sequence: what Session.LastError says and what the step showed.
TEST_F(SignIn, EveryRefusalSetsTheResultCodeAndItsReason) {
    struct Case {
        const char* name;
        const char* companySql;  // what the company database lacks or holds otherwise
        int dbIndex;
        const char* user;
        const char* password;
        QString lastError;
        QString boxText;  // empty: nothing shown
    };
    const Case cases[] = {
        {"no database row", "", 9, kUser, kPassword,
         "Database Settings NOT FOUND for : velOld", ""},
        {"unknown user", "", kDBIndex, "NOBODY", kPassword, "The User Code is INVALID", ""},
        {"no group", "DELETE FROM SysUserGroup ;", kDBIndex, kUser, kPassword,
         "User Group : [01] SALES for User : CLERK WAS NOT FOUND", ""},
        {"wrong password", "", kDBIndex, kUser, "secrets", "Password INVALID", "Password is INVALID"},
        {"password in other letter case", "", kDBIndex, kUser, "SECRET", "Password INVALID", "Password is INVALID"},
        {"inactive user", "UPDATE SysUser SET [Status] = 'I' ;", kDBIndex, kUser, kPassword, "",
         "The User as marked as INACTIVE"},
        {"not allowed at the company", "DELETE FROM SysUserComp ;", kDBIndex, kUser, kPassword,
         "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : HQ", ""},
        {"no company", "DELETE FROM SysCompany ;", kDBIndex, kUser, kPassword,
         "Company Data NOT FOUND for Company: 01", ""},
        {"no branch", "DELETE FROM SysBranch ;", kDBIndex, kUser, kPassword,
         "Branch Data NOT FOUND for Branch : [01] - HQ", ""},
        {"closed period without an earlier one", "UPDATE SYSAP SET [APOpen] = 'N' ;", kDBIndex, kUser,
         kPassword, "Accounting Period for : 2024/03/01 is NOT OPEN",
         "Accounting Periods NOT Defined for : 202403 and After"},
        {"inactive period", "UPDATE SYSAP SET [APActive] = 'N' ;", kDBIndex, kUser, kPassword,
         "Accounting Period for : 2024/03/01 is NOT ACTIVE", ""},
        {"no period", "DELETE FROM SYSAP ;", kDBIndex, kUser, kPassword,
         "Accounting Period NOT Defined for Date : 2024/03/01", ""},
        {"module access refused", "UPDATE SYSGrpAccess SET [Options] = 'N' ;", kDBIndex, kUser, kPassword,
         "Access DENIED to this Module", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Session.DBName = "velOld";  // the database chosen before
        if (*c.companySql) companyRows(c.companySql);
        EXPECT_FALSE(signIn(c.user, c.password, c.dbIndex));
        EXPECT_EQ(Session.LogInResult, "1");
        EXPECT_EQ(Session.LastError, c.lastError);
        if (c.boxText.isEmpty()) {
            EXPECT_TRUE(recorder.calls.empty());
        } else {
            ASSERT_EQ(recorder.calls.size(), 1u);
            EXPECT_EQ(recorder.last().kind, Kind::MessageBox);
            EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
            EXPECT_EQ(recorder.last().message, c.boxText);
        }
        EXPECT_FALSE(shown(c.password));
        EXPECT_EQ(Session.SessionName, "01-HQ");
        EXPECT_TRUE(readFile("app/Session/velSSN-01-HQ.ini").isEmpty());
    }
}

TEST_F(SignIn, TypedPasswordIsTrimmedAndTheStoredOneIsNot) {
    struct Case {
        const char* stored;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"secret", "  secret\t", true},
                          {"secret", "secret", true},
                          {" secret", " secret", false},
                          {"secret ", "secret ", false},
                          {"secret", "secre", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "' typed '" + c.typed + "'");
        restart();
        companyRows(QString("UPDATE SysUser SET [UserPswd] = '%1' ;").arg(c.stored));
        EXPECT_EQ(signIn(kUser, c.typed), c.accepted) << Session.LastError.toStdString();
        if (c.accepted) {
            EXPECT_EQ(Session.UserPswd, c.typed);
        }
    }
}

// A company and a branch replace the database's defaults only together; the user group stays
// the one of the database's default company either way.
TEST_F(SignIn, CompanyAndBranchCountOnlyTogether) {
    struct Case {
        const char* co;
        const char* branch;
        const char* signedCO;
        const char* signedBranch;
    };
    const Case cases[] = {{"02", "", "01", "HQ"},    {"", "B2", "01", "HQ"},   {"02", "  ", "01", "HQ"},
                          {"02", "B2", "02", "B2"}, {"", "", "01", "HQ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.co) + "/" + c.branch);
        restart();
        secondCompany();
        ASSERT_TRUE(signIn(kUser, kPassword, kDBIndex, c.co, c.branch)) << Session.LastError.toStdString();
        EXPECT_EQ(Session.CO, c.signedCO);
        EXPECT_EQ(Session.Branch, c.signedBranch);
        EXPECT_EQ(Session.SessionName, QString("%1-%2-CLERK").arg(c.signedCO, c.signedBranch));
    }
}

// What each module skips: UTL the company check and the period, MNU the period and the access
// check, SYS and TSH the access check.
TEST_F(SignIn, ModulesSkipTheirSteps) {
    struct Case {
        const char* module;
        const char* removed;
    };
    const Case cases[] = {
        {"UTL", "DELETE FROM SysUserComp ; DELETE FROM SYSAP ;"},
        {"MNU", "DELETE FROM SYSAP ; DELETE FROM SYSGrpAccess ;"},
        {"SYS", "DELETE FROM SYSGrpAccess ;"},
        {"TSH", "DELETE FROM SYSGrpAccess ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        restart();
        Session.ModCode = c.module;
        Session.LookupCO = "XX";
        commonRows("INSERT INTO zcSysAccess ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES"
                   " ('VELMORA', 'UTL', 1, 'Utilities') ;");
        companyRows(QString("INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
                            " ('01', 'SALES', 'UTL', 1, 'Y') ;") +
                    c.removed);
        ASSERT_TRUE(signIn()) << Session.LastError.toStdString();
        EXPECT_EQ(Session.AP, 202403);
        EXPECT_EQ(Session.APFromDate, "2024/03/01");
        EXPECT_EQ(Session.APToDate, "2024/03/31");
        EXPECT_EQ(Session.LookupCO, QString(c.module) == "UTL" ? "XX" : "01");
    }
}

TEST_F(SignIn, PeriodOfTheServerDate) {
    struct Case {
        const char* name;
        const char* module;
        const char* serverDate;
        const char* rows;  // periods of company 01
        bool result;
        int ap;
        const char* from;
        const char* to;
        const char* flagsAfter;  // APActive + APOpen of 202403 afterwards
        const char* lastError;
    };
    const Case cases[] = {
        {"closed and inactive, earlier period exists", "FLT", "2024/03/15",
         "('01', 202402, '2024/02/01', '2024/02/29', 'Y', 'Y'), ('01', 202403, '2024/03/01', '2024/03/31', 'N', 'N')",
         true, 202403, "2024/03/01", "2024/03/31", "YY", ""},
        {"closed, no earlier period", "FLT", "2024/03/15", "('01', 202403, '2024/03/01', '2024/03/31', 'Y', 'N')",
         false, 0, "", "", "YN", "Accounting Period for : 2024/03/15 is NOT OPEN"},
        {"open and inactive", "FLT", "2024/03/31", "('01', 202403, '2024/03/01', '2024/03/31', 'N', 'Y')", false, 0,
         "", "", "NY", "Accounting Period for : 2024/03/31 is NOT ACTIVE"},
        {"none in FLT", "FLT", "2024/04/01", "('01', 202403, '2024/03/01', '2024/03/31', 'Y', 'Y')", false, 0, "", "",
         "YY", "Accounting Period NOT Defined for Date : 2024/04/01"},
        {"closed is taken as it is in MNU", "MNU", "2024/03/01", "('01', 202403, '2024/03/01', '2024/03/31', 'N', 'N')",
         true, 202403, "2024/03/01", "2024/03/31", "NN", ""},
        {"calendar month in UTL", "UTL", "2024/02/10", "('01', 202403, '2024/03/01', '2024/03/31', 'Y', 'Y')", true,
         202402, "2024/02/01", "2024/02/29", "YY", ""},
        {"calendar month in MNU", "MNU", "2023/12/31", "('02', 202312, '2023/12/01', '2023/12/31', 'Y', 'Y')", true,
         202312, "2023/12/01", "2023/12/31", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        companyRows(QString("DELETE FROM SYSAP ; INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive],"
                            " [APOpen]) VALUES %1 ;")
                        .arg(c.rows));
        serverClock.set(testsupport::localTime(QString(c.serverDate) + " 09:00:00"));
        Session.ModCode = c.module;
        Session.CO = "01";
        EXPECT_EQ(sli_GetPeriod(), c.result);
        EXPECT_EQ(Session.AP, c.ap);
        EXPECT_EQ(Session.APFromDate, c.from);
        EXPECT_EQ(Session.APToDate, c.to);
        EXPECT_EQ(Session.LastError, c.lastError);
        EXPECT_EQ(periodFlags(202403), c.flagsAfter);
    }
}

TEST_F(SignIn, BlankTillAndPrinterGetTheirDefaults) {
    struct Case {
        const char* tillNo;
        const char* printer;
        const char* sessionTill;
        const char* sessionPrinter;
    };
    const Case cases[] = {{"", "", "999", "Generic / Text Only"},
                          {"  ", "Laser", "999", "Laser"},
                          {"12", "", "12", "Generic / Text Only"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.tillNo + "' / '" + c.printer + "'");
        restart();
        companyRows(QString("UPDATE SysUser SET [DefTillNo] = '%1', [DefaultPrinter] = '%2' ;").arg(c.tillNo, c.printer));
        ASSERT_TRUE(signIn()) << Session.LastError.toStdString();
        EXPECT_EQ(Session.DefTillNo, c.sessionTill);
        EXPECT_EQ(Session.DefaultPrinter, c.sessionPrinter);
    }
}

// The cash-office till belongs to the user's own default company and branch.
TEST_F(SignIn, CashOfficeTillOfTheUsersOwnDefaults) {
    secondCompany();
    companyRows(
        "UPDATE SysUser SET [DefCO] = '02', [DefBranch] = 'B2' ;"
        "INSERT INTO POSCOFTillMst ([CO], [Branch], [COFTillNo], [Name], [ZorUser]) VALUES"
        " ('01', 'HQ', 'C1', 'Head Office Till', 'CLERK'), ('02', 'B2', 'C2', 'Branch Two Till', 'CLERK') ;");
    Session.COFTillNo = "OLD";
    ASSERT_TRUE(signIn()) << Session.LastError.toStdString();
    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.COFTillNo, "C2");
    EXPECT_EQ(Session.COFTillName, "Branch Two Till");
    EXPECT_EQ(SignInState.UserDefCO, "02");

    companyRows("DELETE FROM POSCOFTillMst ;");
    ASSERT_TRUE(signIn());
    EXPECT_EQ(Session.COFTillNo, "");
    EXPECT_EQ(Session.COFTillName, "");
}

// Company parameter 69 names the bank; branch parameter 149 then puts the branch's details in
// place of the company's, the bank's included.
TEST_F(SignIn, DefaultBankThenBranchDetails) {
    struct Case {
        const char* bankCode;
        const char* branchDetails;
        const char* coName;
        const char* bank;
        const char* phone;
    };
    const Case cases[] = {{"", "N", "Main Trading", "Own Bank", "011"},
                          {"B1", "N", "Main Trading", "First Bank", "011"},
                          {"B1", "Y", "Head Office", "Branch Bank", "021"},
                          {"", "Y", "Head Office", "Branch Bank", "021"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bankCode) + " / " + c.branchDetails);
        restart();
        commonRows("INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
                   " VALUES ('VELMORA', 'C', '', 69, 'Default bank', ''), ('VELMORA', 'B', '', 149, 'Branch details', 'N') ;");
        companyRows(QString("INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], [ParamValue])"
                            " VALUES ('01', '', '', '', 69, '%1'), ('01', 'HQ', '', '', 149, '%2') ;"
                            "INSERT INTO GLGBankMaster ([CO], [BankCode], [BankName], [BranchCode], [BankAccNo]) VALUES"
                            " ('01', 'B1', 'First Bank', '250655', '62000') ;"
                            "UPDATE SysCompany SET [COBankName] = 'Own Bank', [COPhone] = '011' ;"
                            "UPDATE SysBranch SET [BRBankName] = 'Branch Bank', [BRTel] = '021' ;")
                        .arg(c.bankCode, c.branchDetails));
        ASSERT_TRUE(signIn()) << Session.LastError.toStdString();
        EXPECT_EQ(Session.COName, c.coName);
        EXPECT_EQ(Session.BRName, "Head Office");
        expectCompanyBankAndPhone(Session, c.bank, c.phone);
    }
}

TEST_F(SignIn, SharedBranchesDefaultToTheBranch) {
    Session.CO = "01";
    Session.Branch = "HQ";
    ASSERT_TRUE(sli_SharedBranches());
    EXPECT_EQ((QStringList{Session.SHSTK, Session.SHCRD, Session.SHDEB, Session.SHGLG, Session.SHPUR, Session.SHVIP}),
              QStringList(6, "HQ"));
}

// The database switch: the second sign-in records the new database under the first user's
// session name, and a refused one leaves the company connection on the new database.
TEST_F(SignIn, SecondSignInOfTheRun) {
    auto second = testsupport::createCompanyDatabase(appFolder() + "/", "Second.db");
    commonRows("INSERT INTO zcSettings ([Suite], [DisplayName], [DBConnector], [DBHost], [DBDBase], [DBOnAzure],"
               " [DefCO], [DefBranch]) VALUES ('VELMORA', 'Second Company', 'SQLite', '', 'Second.db', 'N', '07', 'B7') ;");
    testsupport::runFixture(*second, "INSERT INTO SysCompany ([CO], [COName]) VALUES ('07', 'Seventh') ;");

    ASSERT_TRUE(signIn());
    EXPECT_FALSE(signIn(kUser, kPassword, 2));
    EXPECT_EQ(Session.LastError, "The User Code is INVALID");
    EXPECT_EQ(gData->Velmora().query("SELECT [COName] FROM SysCompany").text(0, "COName"), "Seventh");
    EXPECT_EQ(Session.DBDisplayName, "Second Company");

    testsupport::runFixture(
        *second,
        "INSERT INTO SysUser ([UserCode], [UserPswd], [Status], [UserGroup]) VALUES ('ANNA', 'pw', 'A', 'G') ;"
        "INSERT INTO SysUserGroup ([CO], [UserGroup]) VALUES ('07', 'G') ;"
        "INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('ANNA', '07', 'B7') ;"
        "INSERT INTO SysBranch ([CO], [Branch], [BRName]) VALUES ('07', 'B7', 'Seven') ;"
        "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
        " ('07', 202403, '2024/03/01', '2024/03/31', 'Y', 'Y') ;"
        "INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
        " ('07', 'G', 'FLT', 1, 'Y') ;");
    ASSERT_TRUE(signIn("ANNA", "pw", 2)) << Session.LastError.toStdString();
    EXPECT_EQ(readFile("app/Session/velSSN-01-HQ.ini"), "[velFLT]\r\nDBDisplayName=Main Company\r\n");
    EXPECT_EQ(readFile("app/Session/velSSN-01-HQ-CLERK.ini"), "[velFLT]\r\nDBDisplayName=Second Company\r\n");
    EXPECT_EQ(Session.SessionName, "07-B7-ANNA");
}

TEST_F(SignIn, VerifyDatabaseByDisplayName) {
    EXPECT_FALSE(VerifyDatabase("Main"));
    EXPECT_FALSE(VerifyDatabase("x' OR '1' = '1"));
    ASSERT_TRUE(VerifyDatabase("Main Company"));
    EXPECT_EQ(Session.DBIndex, 1);
    EXPECT_EQ(Session.DBDisplayName, "Main Company");
    EXPECT_EQ(Session.DBName, testsupport::kCompanyDBFile);
    EXPECT_EQ(Session.DBConnector, "SQLite");
    EXPECT_EQ(Session.ReportFolder, "C:\\Reports\\");
    EXPECT_EQ(Session.SvrCat, "LIVE");
}

// A quote in a user code stays a value.
TEST_F(SignIn, QuotesInTheUserCodeStayInTheValue) {
    companyRows("UPDATE SysUser SET [UserCode] = 'O''NEIL' ; UPDATE SysUserComp SET [UserCode] = 'O''NEIL' ;");
    EXPECT_FALSE(signIn("X' OR '1' = '1", kPassword));
    EXPECT_EQ(Session.LastError, "The User Code is INVALID");
    ASSERT_TRUE(signIn("O'NEIL", kPassword)) << Session.LastError.toStdString();
    EXPECT_EQ(Session.UserCode, "O'NEIL");
}

// A failed read shows the system error and then either refuses the sign-in or ends the caller's
// action with the error.
TEST_F(SignIn, DatabaseErrorsAreShownThenRefuseOrRaise) {
    struct Case {
        const char* table;
        bool common;
        const char* errorNo;
        const char* prefix;
        const char* program;
        const char* routine;
        bool raises;
    };
    const Case cases[] = {
        {"zcSettings", true, "500004", "SQL Error on Table: zcSettings\r", "SysLogIn", "sli_GetCompanySettings", true},
        {"SysUser", false, "999999", "SQL Error reading Table: SysUser\r", "Uni", "sli_VerifyUser", false},
        {"SysUserGroup", false, "999999", "SQL Error reading Table: SysUserGroup\r", "Uni", "sli_VerifyUser", false},
        {"POSCOFTillMst", false, "999999", "SQL Error on Table: POSCOFTillMst :-\r", "MAIN000", "Get_CashOffice_Data",
         false},
        {"SysUserComp", false, "999999", "SQL Error reading Table: SysUserComp\r", "Uni", "sli_VerifyUserCompany",
         true},
        {"SysCompany", false, "999999", "SQL Error on Table: SysCompany:\r", "Uni", "sli_LoadCompany", true},
        {"SysBranch", false, "999999", "SQL Error on Table: SysBranch:\r", "Uni", "sli_LoadBranch", true},
        {"SYSAP", false, "500009", "SQL Error on Table: SYSAP :-\r", "SysLogIn", "sli_GetPeriod", true},
        {"SysBRShare", false, "500007", "SQL Error on Table: SysBRShare\r", "SysLogIn", "sli_SharedBranches", true},
        {"GLGBankMaster", false, "999999", "SQL Error on Table: GLGBankMaster :-\r", "Uni", "sli_LoadDefaultBank",
         true},
        {"zcMainMenu", true, "500008", "SQL Error on Table: zcMainMenu\r", "SysLogIn", "sli_LoadZorProgs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        restart();
        commonRows("INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
                   " VALUES ('VELMORA', 'C', '', 69, 'Default bank', 'B1') ;");
        const QString drop = QString("DROP TABLE %1 ;").arg(c.table);
        c.common ? commonRows(drop) : companyRows(drop);

        bool raised = false;
        bool result = true;
        try {
            result = signIn();
        } catch (const db::Error&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raises);
        if (!raised) {
            EXPECT_FALSE(result);
            EXPECT_EQ(Session.LogInResult, "1");
            EXPECT_EQ(Session.LastError, "");
        }
        ASSERT_EQ(recorder.count(Kind::SystemError), 1);
        const auto shownError = recorder.of(Kind::SystemError).front();
        EXPECT_EQ(shownError.errorNo, c.errorNo);
        EXPECT_TRUE(shownError.message.startsWith("\r" + QString(c.prefix))) << shownError.message.toStdString();
        EXPECT_TRUE(shownError.message.contains("no such table"));
        EXPECT_EQ(shownError.prgName, c.program);
        EXPECT_EQ(shownError.routine, c.routine);
        if (QString(c.table) == "zcSettings") {
            EXPECT_TRUE(Session.LastError.startsWith("SQL Error read table : zcSettings\r"));
        }
    }

    restart();
    commonRows("DROP TABLE zcSettings ;");
    EXPECT_THROW(VerifyDatabase("Main Company"), db::Error);
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "900002");
    EXPECT_EQ(recorder.last().prgName, "CMN999");
    EXPECT_EQ(recorder.last().routine, "VerifyDatabase");
}

}  // namespace

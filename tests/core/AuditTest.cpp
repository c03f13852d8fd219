// Audit-trail entries: their validation and the INSERT they become, run on the suite's SYSAUDIT
// table of the embedded engine.

#include "core/SysAudit.h"
#include "core/ztSysAudit.h"
#include "support/SuiteDatabases.h"

#include "CoreFixture.h"

namespace {

class AuditTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        company = testsupport::createCompanyDatabase(appFolder());
        Session.CO = "01";
        Session.ModCode = "FLT";
        Session.UserCode = "ANNA";
        Session.MacID = "TILL-07";
        saud_Clear_Request();
    }
    // Writes the statement and reads the row back.
    db::ResultSet written(const QString& sql) {
        company->execBatch(sql);
        return company->query("SELECT * FROM SYSAUDIT");
    }
    std::unique_ptr<db::Connection> company;
};

TSysAudit validEntry() {
    TSysAudit a;
    a.zCO = "01";
    a.zBranch = "001";
    a.zMODCode = "FLT";
    a.zDTODate = "2024/03/01";
    a.zDTOTime = "08:30:05";
    a.zDTOUser = "ANNA";
    a.zDTOMacID = "TILL-07";
    return a;
}

TEST_F(AuditTest, GenerateSQLReportsTheLastBlankField) {
    struct Case {
        std::vector<QString TSysAudit::*> blank;
        const char* result;
    };
    const Case cases[] = {
        {{}, "0"},
        {{&TSysAudit::zCO}, "1 - Company Code is Blank"},
        {{&TSysAudit::zCO, &TSysAudit::zBranch}, "2 - Branch Code is Blank"},
        {{&TSysAudit::zMODCode}, "3 - Module Code is Blank"},
        {{&TSysAudit::zDTODate, &TSysAudit::zCO}, "4 - TimeStamp DATE is Blank"},
        {{&TSysAudit::zDTOTime}, "5 - TimeStamp TIME is Blank"},
        {{&TSysAudit::zDTOUser}, "6 - TimeStamp User is Blank"},
        {{&TSysAudit::zCO, &TSysAudit::zDTOMacID, &TSysAudit::zDTOUser}, "7 - TimeStamp MacID is Blank"},
    };
    for (const Case& c : cases) {
        TSysAudit a = validEntry();
        a.zReturnSQL = "earlier";
        for (auto field : c.blank) a.*field = "  ";
        const QString result = a.GenerateSQL();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(a.zErrorCode, QString(c.result).left(1));
        if (result != "0") {
            EXPECT_EQ(a.zReturnSQL, "earlier");  // left as it was
        }
    }
}

TEST_F(AuditTest, PrepareKeepsTheLastValidation) {
    TSysAudit a = validEntry();
    a.zCO.clear();
    a.GenerateSQL();
    a.zOldValue = 5;
    a.zFoundRecID = 3;
    a.zReturnSQL = "earlier";
    a.Prepare();
    EXPECT_EQ(a.zErrorCode, "1");
    EXPECT_EQ(a.zErrorMessage, "Company Code is Blank");
    EXPECT_EQ(a.zBranch + a.zDTOMacID + a.zReturnSQL, "");
    EXPECT_EQ(a.zOldValue, 0);
    EXPECT_EQ(a.zFoundRecID, 0);
}

TEST_F(AuditTest, TheRequestBecomesOneRowCutToItsLimits) {
    AuditRequest.Branch = "001";
    AuditRequest.FormCode = "CMN013";
    AuditRequest.Account = "ACC01";
    AuditRequest.FieldName = QString(40, 'F');
    AuditRequest.FieldDesc = QString(80, 'D');
    AuditRequest.StockCode = QString(30, 'S');
    AuditRequest.Description1 = QString(60, '1');
    AuditRequest.OldText = "O'Brien's";
    AuditRequest.NewText = QString(70, 'N');
    AuditRequest.NewValue = 12.5;
    ASSERT_TRUE(saud_Build_AuditSQL()) << AuditRequest.ErrorText.toStdString();
    EXPECT_EQ(AuditRequest.ErrorText, "");
    EXPECT_TRUE(AuditRequest.ResultSQL.contains("'0','12.5'"));  // amounts as quoted number texts

    const db::ResultSet rows = written(AuditRequest.ResultSQL);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "CO"), "01");
    EXPECT_EQ(rows.text(0, "ModCode"), "FLT");  // from the session, through saud_Clear_Request
    EXPECT_EQ(rows.text(0, "FormCode"), "CMN013");
    EXPECT_EQ(rows.text(0, "Account"), "ACC01");
    EXPECT_EQ(rows.text(0, "FieldName"), QString(30, 'F'));
    EXPECT_EQ(rows.text(0, "FieldDesc"), QString(50, 'D'));
    EXPECT_EQ(rows.text(0, "StockCode"), QString(25, 'S'));
    EXPECT_EQ(rows.text(0, "Description1"), QString(50, '1'));
    EXPECT_EQ(rows.text(0, "OldText"), "O'Brien's");
    EXPECT_EQ(rows.text(0, "NewText"), QString(50, 'N'));
    EXPECT_EQ(rows.number(0, "OldValue"), 0);
    EXPECT_EQ(rows.number(0, "NewValue"), 12.5);
    EXPECT_EQ(rows.text(0, "DTODate"), "2024/03/01");  // the server's date
    EXPECT_EQ(rows.text(0, "DTOTime"), "08:30:05");    // the workstation's time
    EXPECT_EQ(rows.text(0, "DTOUser"), "ANNA");
    EXPECT_EQ(rows.text(0, "DTOMacID"), "TILL-07");
}

TEST_F(AuditTest, ARefusedRequestLeavesNoStatement) {
    struct Case {
        const char* branch;
        const char* modCode;
        const char* formCode;
        const char* userCode;
        const char* reason;
    };
    const Case cases[] = {
        {"", "FLT", "CMN013", "ANNA", "Branch Code Blank"},
        {"001", " ", "CMN013", "ANNA", "Module Code Blank"},
        {"001", "FLT", "", "ANNA", "Form Code Blank"},
        {"001", "FLT", "CMN013", "", "6 - TimeStamp User is Blank"},
    };
    for (const Case& c : cases) {
        saud_Clear_Request();
        AuditRequest.ResultSQL = "INSERT INTO SYSAUDIT ([CO]) VALUES ('earlier')";
        AuditRequest.Branch = c.branch;
        AuditRequest.ModCode = c.modCode;
        AuditRequest.FormCode = c.formCode;
        Session.UserCode = c.userCode;
        EXPECT_FALSE(saud_Build_AuditSQL());
        EXPECT_EQ(AuditRequest.ErrorText, c.reason);
        EXPECT_EQ(AuditRequest.ResultSQL, "") << c.reason;
    }
}

TEST_F(AuditTest, ClearingTheRequestEmptiesEverything) {
    AuditRequest.Branch = "001";
    AuditRequest.FormCode = "CMN013";
    AuditRequest.OldText = "x";
    AuditRequest.OldValue = 4;
    AuditRequest.ErrorText = "Form Code Blank";
    AuditRequest.ResultSQL = "INSERT …";
    Session.ModCode = "UTL";
    saud_Clear_Request();
    EXPECT_EQ(AuditRequest.Branch + AuditRequest.FormCode + AuditRequest.OldText + AuditRequest.ErrorText +
                  AuditRequest.ResultSQL,
              "");
    EXPECT_EQ(AuditRequest.OldValue, 0);
    EXPECT_EQ(AuditRequest.ModCode, "UTL");
}

}  // namespace

/*
 * Checks how otltrig_Queue_Triggers turns the shared OTLTrigRequest into SVRTrig rows, one per
 * offline till. Each test fills the request, calls the queueing and then checks three things: the
 * request's result fields (ErrorText, RowsWritten, ErrorShown), the rows read back in write order,
 * and the dialogs the recorder caught. A refused request returns false. An empty result, a failed
 * insert or a failed read still returns true and is reported through the result fields and the
 * dialogs. The fixture seeds branches and tills before every test and clears the request on setup
 * and teardown.
 */
#include "localdb/SysOTLTriggers.h"

#include "core/SuiteFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>

namespace {

// Company 01: the head office HQ (category "H") and the branches B1, B2 and B3; B1 has the
// offline tills 03, 01 and 02 and the online till 04, B2 the offline till 07, B3 none. Company 02
// has an offline till at B1 too.
class OTLTriggers : public SuiteFixture {
protected:
    // The machine ID set here comes back as CreateMacID "WS01" in the written rows. The SQL folder
    // has to exist before a failing batch can be saved to the company error file.
    void SetUp() override {
        SuiteFixture::SetUp();
        Session.MacID = QStringLiteral("WS01");
        Session.AppFolder = appFolder() + "/";
        QDir(appFolder()).mkpath("SQL");  // where the company executor keeps its error file
        // Company 02 reuses branch B1 with a till 01, so a read not limited by CO would write
        // extra rows. HQ's till 09 is offline, but every-branch requests skip HQ as the head
        // office. The tills of B1 are inserted out of order.
        companyRows(
            "INSERT INTO SysBranch ([CO], [Branch], [BRName], [BranchCategory], [BranchType]) VALUES"
            " ('01','HQ','Head Office','H','A'), ('01','B2','Second','B','A'), ('01','B1','First','T','A'),"
            " ('01','B3','Third','B','A'), ('02','B1','Other','B','A') ;\n"
            "INSERT INTO POSTillMaster ([CO], [Branch], [TillNo], [OfflineTill]) VALUES"
            " ('01','B1','03','Y'), ('01','B1','01','Y'), ('01','B1','04','N'), ('01','B1','02','Y'),"
            " ('01','B2','07','Y'), ('01','HQ','09','Y'), ('02','B1','01','Y') ;");
        // OTLTrigRequest is global, so it is cleared here and again in TearDown to keep one test's
        // request out of the next.
        otltrig_Clear_Request();
    }
    void TearDown() override {
        otltrig_Clear_Request();
        SuiteFixture::TearDown();
    }

    // The request as the code tables fill it, for one branch.
    static void codeTablesRequest(const QString& branch) {
        // Clearing first also resets the result fields a previous call in the same test left
        // behind.
        otltrig_Clear_Request();
        OTLTrigRequest.CO = QStringLiteral("01");
        OTLTrigRequest.Branch = branch;
        OTLTrigRequest.SubAccount = QStringLiteral("SYSCCM");
    }

    // Branch and till of every SVRTrig row, in the order written.
    QStringList written() {
        // Ordering by RecID gives insertion order, so order checks test the order the queueing
        // wrote.
        const db::ResultSet rows = databases.company->query("SELECT Branch, TillNo FROM SVRTrig ORDER BY RecID");
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) out << rows.text(r, "Branch") + "/" + rows.text(r, "TillNo");
        return out;
    }
    // Counts only SystemError dialogs. The executor's SQL message boxes are counted separately, as
    // in the failing-insert test.
    int shownErrors() const { return recorder.count(RecordingDialogs::Kind::SystemError); }
};

// The checks run in a fixed order: company, branch (skipped only when AllBranches is exactly "Y"),
// transaction type, then sub-account. Each case must report the first one it fails. "no action"
// leaves TxTp unset, which shows the cleared request's default transaction type passes.
TEST_F(OTLTriggers, AnIncompleteRequestIsRefusedWithItsFirstReasonAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(TOTLTrigRequest&)> fill;
        const char* reason;
    };
    const Case cases[] = {
        {"nothing set", [](TOTLTrigRequest&) {}, "Company Code is Blank"},
        {"blank company", [](TOTLTrigRequest& r) { r.CO = "  "; r.Branch = "B1"; r.SubAccount = "SYSCCM"; },
         "Company Code is Blank"},
        {"no branch", [](TOTLTrigRequest& r) { r.CO = "01"; r.SubAccount = "SYSCCM"; }, "Branch Code is Blank"},
        // Only "Y" serves every branch; any other flag needs the branch.
        {"no branch, flag y",
         [](TOTLTrigRequest& r) { r.CO = "01"; r.AllBranches = "y"; r.SubAccount = "SYSCCM"; },
         "Branch Code is Blank"},
        {"no branch, flag empty",
         [](TOTLTrigRequest& r) { r.CO = "01"; r.AllBranches = ""; r.SubAccount = "SYSCCM"; },
         "Branch Code is Blank"},
        {"no transaction type",
         [](TOTLTrigRequest& r) { r.CO = "01"; r.Branch = "B1"; r.TxTp = " "; r.SubAccount = "SYSCCM"; },
         "Transaction Type is Blank"},
        {"no action", [](TOTLTrigRequest& r) { r.CO = "01"; r.Branch = "B1"; },
         "Sub-Account Transaction Action CANNOT be Blank"},
        {"every branch, no action", [](TOTLTrigRequest& r) { r.CO = "01"; r.AllBranches = "Y"; },
         "Sub-Account Transaction Action CANNOT be Blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        otltrig_Clear_Request();
        c.fill(OTLTrigRequest);
        // Clearing LastError proves that this call set it, not an earlier case.
        Session.LastError.clear();
        EXPECT_FALSE(otltrig_Queue_Triggers());
        EXPECT_EQ(OTLTrigRequest.ErrorText, c.reason);
        EXPECT_EQ(Session.LastError, c.reason);
        EXPECT_EQ(OTLTrigRequest.RowsWritten, 0);
    }
    // Refusals are reported only through ErrorText and LastError: nothing is written and no dialog
    // is shown.
    EXPECT_EQ(written(), QStringList());
    EXPECT_EQ(shownErrors(), 0);
}

// B1's offline tills were inserted as 03, 01, 02 and online till 04 is excluded. Rows come out in
// till order 01, 02, 03.
TEST_F(OTLTriggers, EachOfflineTillOfTheBranchGetsOneRowInTillOrder) {
    codeTablesRequest("B1");
    OTLTrigRequest.Description1 = "O'Brien's codes";
    OTLTrigRequest.RetryCnt = 2;
    EXPECT_TRUE(otltrig_Queue_Triggers());
    EXPECT_EQ(OTLTrigRequest.RowsWritten, 3);
    EXPECT_EQ(written(), (QStringList{"B1/01", "B1/02", "B1/03"}));

    const QStringList columns = {"Status", "CO", "Branch", "TxTp", "StockCode", "LinkCode", "Description1",
                                 "PriceCode", "Account", "SubAccount", "DocNo", "TillNo", "Text1", "Text2",
                                 "Text3", "CreateDate", "CreateTime", "CreateUser", "CreateMacID", "ProcessDate",
                                 "ProcessTime", "ProcessUser", "ProcessMacID", "ReturnMsg", "SAPRetnCode",
                                 "SAPRetnMsg", "SAPKey", "RetryCnt"};
    const db::ResultSet rows =
        databases.company->query("SELECT " + columns.join(", ") + " FROM SVRTrig ORDER BY RecID");
    ASSERT_EQ(rows.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        // Row r holds till "0" followed by r+1, so "01" to "03".
        const QString till = QStringLiteral("0%1").arg(r + 1);
        // TxTp "OTLSVR" comes from the cleared request's default. Text3 repeats the till number
        // and Status starts at "0". The create fields come from the session clock, user and
        // machine, the process fields stay empty, and RetryCnt carries the request's 2. The
        // apostrophes in Description1 survive the insert.
        const QStringList expected = {"0", "01", "B1", "OTLSVR", "", "", "O'Brien's codes", "", "", "SYSCCM", "",
                                      till, "", "", till, "2024/03/01", "08:30:05", "CLERK", "WS01",
                                      "", "", "", "", "", "", "", "", "2"};
        QStringList got;
        for (const QString& c : columns) got << rows.text(r, c);
        EXPECT_EQ(got, expected) << "row " << r;
    }
    EXPECT_EQ(shownErrors(), 0);
}

// Finding no till is not a failure: the call returns true and ErrorText holds the message, but
// ErrorShown stays false and no dialog appears.
TEST_F(OTLTriggers, NothingToWriteIsNoFailureOfTheQueueing) {
    codeTablesRequest("B3");  // no offline till
    EXPECT_TRUE(otltrig_Queue_Triggers());
    EXPECT_EQ(OTLTrigRequest.ErrorText, "NO Offline TILLS FOUND ");
    EXPECT_EQ(OTLTrigRequest.RowsWritten, 0);
    EXPECT_FALSE(OTLTrigRequest.ErrorShown);

    // Company 03 has no SysBranch rows, so the every-branch read finds nothing to serve.
    codeTablesRequest("");
    OTLTrigRequest.CO = "03";  // a company without branches
    OTLTrigRequest.AllBranches = "Y";
    EXPECT_TRUE(otltrig_Queue_Triggers());
    EXPECT_EQ(OTLTrigRequest.ErrorText, "NO Branch Records FOUND");
    EXPECT_EQ(written(), QStringList());
    EXPECT_EQ(shownErrors(), 0);
}

// HQ (category "H") is skipped, so its till 09 is never written. The branches are served in code
// order B1, B2, B3, although they were inserted HQ, B2, B1, B3. ErrorText keeps the message of the
// last branch served.
TEST_F(OTLTriggers, EveryBranchServesTheBranchesThatAreNoHeadOfficeInBranchOrder) {
    codeTablesRequest("");
    OTLTrigRequest.AllBranches = "Y";
    EXPECT_TRUE(otltrig_Queue_Triggers());
    EXPECT_EQ(written(), (QStringList{"B1/01", "B1/02", "B1/03", "B2/07"}));
    EXPECT_EQ(OTLTrigRequest.RowsWritten, 4);
    // B3, served last, had no offline till.
    EXPECT_EQ(OTLTrigRequest.ErrorText, "NO Offline TILLS FOUND ");
}

// B1's four inserts form one batch, so its three valid tills are lost with "010203", while B2's
// single row is still written and counted.
TEST_F(OTLTriggers, AFailingInsertLeavesNoRowOfItsBranchAndTheNextBranchFollows) {
    // B1's till "010203" does not fit SVRTrig's TillNo: that branch's batch fails as a whole.
    companyRows("ALTER TABLE POSTillMaster ALTER COLUMN TillNo nvarchar(10) ;\n"
                "INSERT INTO POSTillMaster ([CO], [Branch], [TillNo], [OfflineTill]) VALUES ('01','B1','010203','Y') ;");
    codeTablesRequest("");
    OTLTrigRequest.AllBranches = "Y";
    EXPECT_TRUE(otltrig_Queue_Triggers());
    EXPECT_EQ(written(), (QStringList{"B2/07"}));
    EXPECT_EQ(OTLTrigRequest.RowsWritten, 1);
    EXPECT_TRUE(OTLTrigRequest.ErrorShown);
    // The executor showed the failure and kept the batch in the company error file.
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
    EXPECT_TRUE(recorder.last().message.startsWith("SQL Error\r"));
    QFile errorFile(appFolder() + "/SQL/SQLError-Velmora.TXT");
    ASSERT_TRUE(errorFile.open(QIODevice::ReadOnly));
    const QString batch = QString::fromUtf8(errorFile.readAll());
    // The saved batch holds all four of B1's inserts: 01, 02, 03 and 010203.
    EXPECT_EQ(batch.count("INSERT INTO SVRTrig ( "), 4);
    EXPECT_TRUE(batch.contains("'010203'"));
}

// The quote in Text1 is stored as plain text: the value reads back unchanged and POSTillMaster
// keeps all its 7 seeded rows.
TEST_F(OTLTriggers, AQuoteInAValueStaysAValue) {
    codeTablesRequest("B2");
    OTLTrigRequest.Text1 = "x'); DELETE FROM POSTillMaster; --";
    EXPECT_TRUE(otltrig_Queue_Triggers());
    EXPECT_EQ(written(), (QStringList{"B2/07"}));
    EXPECT_EQ(databases.company->query("SELECT Text1 FROM SVRTrig").text(0, "Text1"), OTLTrigRequest.Text1);
    EXPECT_EQ(databases.company->query("SELECT COUNT(*) AS N FROM POSTillMaster").integer(0, "N"), 7);
}

// With POSTillMaster gone, the till read fails separately for each of B1, B2 and B3. Each failure
// shows its own SystemError and the loop goes on, yet the call still returns true.
TEST_F(OTLTriggers, AFailingReadIsShownAndWritesNothing) {
    companyRows("DROP TABLE POSTillMaster ;");
    codeTablesRequest("");
    OTLTrigRequest.AllBranches = "Y";
    EXPECT_TRUE(otltrig_Queue_Triggers());
    // One error for each of the three branches, the next branch following each.
    ASSERT_EQ(shownErrors(), 3);
    const auto& error = recorder.of(RecordingDialogs::Kind::SystemError).front();
    EXPECT_EQ(error.errorNo, "999999");
    EXPECT_TRUE(error.message.startsWith("\rSQL Error on Table: POSTillMaster :-\r"));
    EXPECT_EQ(error.routine, "otltrig_Read_Offline_Tills");
    EXPECT_TRUE(OTLTrigRequest.ErrorShown);
    EXPECT_EQ(OTLTrigRequest.ErrorText, "");  // a failed till read leaves it

    recorder.clear();
    // Without SysBranch the run stops at the branch read with a single error. ErrorText takes the
    // message without its carriage returns.
    companyRows("DROP TABLE SysBranch ;");
    codeTablesRequest("");
    OTLTrigRequest.AllBranches = "Y";
    EXPECT_TRUE(otltrig_Queue_Triggers());
    ASSERT_EQ(shownErrors(), 1);
    EXPECT_TRUE(recorder.last().message.startsWith("\rSQL Error on Table: SYSBranch :-\r"));
    EXPECT_EQ(recorder.last().routine, "otltrig_Read_Branches");
    EXPECT_EQ(recorder.last().prgName, "Uni");
    EXPECT_TRUE(OTLTrigRequest.ErrorText.startsWith("SQL Error on Table: SYSBranch :-"));
    EXPECT_FALSE(OTLTrigRequest.ErrorText.contains('\r'));
    EXPECT_EQ(written(), QStringList());
}

}  // namespace

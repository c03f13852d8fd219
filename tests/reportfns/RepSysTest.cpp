/*
 * Tests the first report-function family (RepSys) against the fixture's session and company
 * database. Functions that read the session are called through `first` so that the first family
 * answers them. Functions that read tables get rows inserted by each test and are called through
 * `registry`, with blank arguments falling back to the session's company, branch and branch
 * parameters. The last test drops the tables and then clears gData, and checks that every function
 * still answers with its empty value or an "ERROR : " text and that the fixture's recorder logs no
 * calls.
 */
#include "ReportFixture.h"

namespace {

// Adds nothing to ReportFixture, so each test starts from its signed-in session and both
// registries.
class RepSysTest : public ReportFixture {};

// The first family's session values, with RepCompanyMode empty and "W".
TEST_F(RepSysTest, SessionValuesOfTheFirstFamily) {
    // Each row is checked once per RepCompanyMode, so a row with a null alternative pins a value
    // that the mode must not change.
    const struct {
        const char* name;
        QVariant plain;
        QVariant alternative;  // null: as plain
    } cases[] = {
        {"CompanyName", "01 - Velmora Trading", "01 - Alt Holdings"},
        {"CompanyNameOnly", "Velmora Trading", "Alt Holdings"},
        {"CompanyAddress", "1 Main Road\r\nNewtown\r\nCape Town\r\n8001", "9 Side St\r\nOldtown\r\nDurban\r\n4001"},
        {"CompanyAddress01", "1 Main Road", "9 Side St"},
        {"CompanyAddress02", "Newtown", "Oldtown"},
        {"CompanyAddress03", "Cape Town", "Durban"},
        {"CompanyAddress04", "8001", "4001"},
        {"CompanyPhone", "021 555 0100", "031 555 0200"},
        {"CompanyFax", "021 555 0101", "031 555 0201"},
        {"CompanyEMail", "info@velmora.test", "alt@holdings.test"},
        {"CompanyVATNo", "4123456789", {}},
        {"CompanyRegNo", "2001/123456/07", {}},
        {"CompanyWebSite", "www.velmora.test", {}},
        {"CompanyBankDetails", "Bank Name   : First Bank\r\nBranch Code : 250655\r\nAccount No. : 62000000001", {}},
        {"CompanyBankName", "First Bank", {}},
        {"CompanyBankBranchName", "Newtown", {}},
        {"CompanyBankBranchCode", "250655", {}},
        {"CompanyBankAccNo", "62000000001", {}},
        {"CompanyBankAccName", "Velmora Trading Acc", {}},
        {"BranchName", "001-Head Office", {}},
        {"BranchNameOnly", "Head Office", {}},
        {"BranchShortName", "HO", {}},
        {"BranchSpecificAddress", "5 Shop Lane\r\nMall\r\nPaarl\r\n7646", {}},
        {"BranchAddress01", "5 Shop Lane", {}},
        {"BranchAddress02", "Mall", {}},
        {"BranchAddress03", "Paarl", {}},
        {"BranchAddress04", "7646", {}},
        {"BranchTelephone", "021 555 0300", {}},
        {"BranchFax", "021 555 0301", {}},
        {"BranchEMail", "shop@velmora.test", {}},
        {"BranchWebSite", "shop.velmora.test", {}},
        {"BranchBankName", "Second Bank", {}},
        {"BranchBankBranchName", "Paarl", {}},
        {"BranchBankBranchCode", "632005", {}},
        {"BranchBankAccNo", "4050000001", {}},
        {"BranchBankAccName", "Velmora Paarl", {}},
        {"BranchVATNo", "4999999999", {}},
        {"BranchRegNo", "2005/1/07", {}},
        {"UserName", "[ANNA] - Anna Smith", {}},
        {"Version", "14.47.00", {}},
        {"ReportName", "(DEB101) - Statements", {}},
        {"GetSmallImage", "C:\\Velmora\\Images\\01001-LOGO-SMALL-1.jpg", {}},
        {"GetLargeImage", "C:\\Velmora\\Images\\LOGO-FULL-01.jpg", {}},
        {"GetLblType", "NORMAL", {}},
        {"RePrint", false, {}},
        {"SelectionCriteriaLines", 0, {}},
        {"DefaultCashAccount", "CASH01", {}},
    };
    // Lower-case "w" is included to pin that only an exact "W" switches to the alternative values;
    // with "" and "w" every row expects plain.
    for (const char* mode : {"", "w", "W"}) {
        // Session is shared state read by the functions on each call, so the mode set here holds
        // for every case in this pass.
        Session.RepCompanyMode = mode;
        for (const auto& c : cases) {
            // For example, CompanyPhone expects "031 555 0200" in mode "W" and "021 555 0100"
            // otherwise, while CompanyVATNo, whose alternative is null, expects "4123456789" in
            // all three modes.
            const QVariant& expected = QString(mode) == "W" && !c.alternative.isNull() ? c.alternative : c.plain;
            // Calls `first` rather than `registry` because in `registry` the second family
            // replaces CompanyName, BranchName, UserName, Version and ReportName with its own
            // answers.
            EXPECT_EQ(first.Call(c.name), expected) << c.name << " mode " << mode;
        }
    }
}

TEST_F(RepSysTest, WarehouseNameTakesTheSessionDefaultsForBlankParameters) {
    // The doubled quote stores a warehouse code of O'B, so a later case can check that a quote in
    // an argument is matched as a plain character.
    companyRows("INSERT INTO SYSWH ([CO], [Branch], [WH], [WHName]) VALUES"
                " ('01', '001', 'W1', 'Main Store'), ('01', '001', 'O''B', 'Quote Store'),"
                " ('02', '002', 'W2', 'Other Store'), ('01', '002', 'W1', 'Branch 2 Store') ;");
    // Branch parameter 2 is the default warehouse: a blank warehouse argument becomes W1.
    branchParam(2, "W1");
    const struct {
        const char* co;
        const char* branch;
        const char* wh;
        const char* name;
    } cases[] = {
        {"", "", "", "Main Store"},
        {"  ", " ", "\t", "Main Store"},
        {"02", "002", "W2", "Other Store"},
        {"", "002", "", "Branch 2 Store"},
        {"01", "001", "O'B", "Quote Store"},
        {"01", "001", "O'Brien", ""},
        {"O'Brien", "001", "W1", ""},
        {"01", "001", "NONE", ""},
    };
    // Blank or whitespace-only arguments take the session's company "01", branch "001" and
    // parameter 2's W1, so the first two cases find Main Store. In the fourth case, branch "002"
    // with the defaults finds Branch 2 Store. Quoted codes that match no row give "" rather than
    // an error.
    for (const auto& c : cases)
        EXPECT_EQ(text("WHName", {QString(c.co), QString(c.branch), QString(c.wh)}), c.name) << c.co << c.branch << c.wh;

    // Without the branch's warehouse there is nothing to look up.
    Session.Parameters.clear();
    // With the parameters cleared there is no default warehouse, so blank arguments give "".
    EXPECT_EQ(text("WHName", {QString(), QString(), QString()}), "");
    Session.CO.clear();
    // With the session company cleared, a blank company argument leaves nothing to match, even
    // with branch and warehouse given.
    EXPECT_EQ(text("WHName", {QString(), QString("001"), QString("W1")}), "");
}

TEST_F(RepSysTest, DebtorBalanceIsTheSumOfTheAgeColumnsOfTheDebtorsBranch) {
    // The debtor's branch is Session.SHDEB "D01", so the '001' row of 7000 is never counted. The
    // first row sums 1+2+4+8+16+32+64+128.5 = 255.5.
    companyRows("INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP], [DCurr], [D030], [D060], [D090], [D120],"
                " [D150], [D180], [Dover]) VALUES"
                " ('01', 'D01', 'O''Brien', 3, 1, 2, 4, 8, 16, 32, 64, 128.5),"
                " ('01', 'D01', 'O''Brien', 4, 1000, 0, 0, 0, 0, 0, 0, 0),"
                " ('01', '001', 'O''Brien', 3, 7000, 0, 0, 0, 0, 0, 0, 0),"
                " ('01', 'D01', 'SMITH', 3, -20.25, 0, 0, 0, 0, 0, 0, 0) ;");
    // Period 4 picks only the 1000 row. Period 5 and the unknown account match no rows and give 0.
    const struct {
        const char* account;
        int period;
        double balance;
    } cases[] = {
        {"O'Brien", 3, 255.5}, {"O'Brien", 4, 1000}, {"SMITH", 3, -20.25}, {"O'Brien", 5, 0}, {"NOBODY", 3, 0},
    };
    for (const auto& c : cases) {
        const QVariant v = call("GetDebtorBalance", {QString(c.account), c.period});
        // The result is a Double even when no row matches, so a report field always gets a number.
        EXPECT_EQ(v.metaType().id(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(v.toDouble(), c.balance) << c.account << " " << c.period;
    }
}

TEST_F(RepSysTest, SelectionCriteriaLineUpTheirColonsInBothFamilies) {
    // With no criteria added the text is empty, and SelectionCriteriaLines, tested in the first
    // family, is 0.
    EXPECT_EQ(text("SelectionCriteria"), "");
    // Only list 1 is shown. The label's surrounding blanks are trimmed, so " Branch " lines up
    // like "Date From".
    Session.ReportCriteria[1].add({" Branch ", "001"});
    Session.ReportCriteria[1].add({"Date From", "2024/03/01"});
    // List 2 is filled to show that it never reaches the output.
    Session.ReportCriteria[2].add({"Ignored", "x"});
    // Each label is padded with dots to the same column, 12 characters here ("Branch" plus 6 dots,
    // "Date From" plus 3). Then ": ", the value and "\r" follow on each line.
    const QString expected = "Branch......: 001\rDate From...: 2024/03/01\r";
    EXPECT_EQ(first.Call("SelectionCriteria").toString(), expected);
    // SelectionCriteria in `registry` belongs to the second family, so the two checks show that
    // both families produce the same text.
    EXPECT_EQ(text("SelectionCriteria"), expected);
    // SelectionCriteriaLines stays with the first family and counts the two entries of list 1.
    EXPECT_EQ(call("SelectionCriteriaLines"), 2);
}

TEST_F(RepSysTest, StoredMessageOfTheSessionBranch) {
    // Only branch 001 rows should be found, because the lookup uses the session branch; M2 exists
    // only in branch 002.
    companyRows("INSERT INTO SYSMessage ([CO], [Branch], [ModCode], [MsgCode], [MsgName], [MsgText]) VALUES"
                " ('01', '001', 'POS', 'M1', 'Slip', 'Thank you'), ('01', '001', 'POS', 'O''B', 'Quote', 'Quoted'),"
                " ('01', '002', 'POS', 'M2', 'Other', 'Other branch') ;");
    const struct {
        const char* mod;
        const char* msg;
        const char* text;
    } cases[] = {
        {"", "M1", ""},           {"POS", "", ""},           {"POS", "M1", "Thank you"}, {"pos", "m1", "Thank you"},
        {"POS", "O'B", "Quoted"}, {"POS", "O'Brien", ""}, {"POS", "M2", ""},
    };
    // An empty module or message code gives "" without a match. Lower-case codes find the same row
    // as upper case, and O'Brien does not match O'B.
    for (const auto& c : cases) EXPECT_EQ(text("GetMessage", {QString(c.mod), QString(c.msg)}), c.text) << c.mod << c.msg;
}

TEST_F(RepSysTest, BranchNameFromTheDatabase) {
    // Company 02 also has a branch 001, so a blank branch with company "02" must give that
    // company's name.
    companyRows("INSERT INTO SysBranch ([CO], [Branch], [BRName]) VALUES"
                " ('01', '001', 'Head Office'), ('01', '002', 'Second'), ('02', '001', 'Other Company') ;");
    const struct {
        const char* co;
        const char* branch;
        const char* name;
    } cases[] = {{"", "", "Head Office"}, {"", "002", "Second"}, {"02", "", "Other Company"}, {"01", "999", ""},
                 {"O'Brien", "001", ""}};
    // A blank company becomes "01" and a blank branch becomes "001". An unknown branch or a quoted
    // company code gives "".
    for (const auto& c : cases)
        EXPECT_EQ(text("GetDBBranchName", {QString(c.co), QString(c.branch)}), c.name) << c.co << c.branch;
}

TEST_F(RepSysTest, TenderTypesNamedByTheBranchParameters) {
    companyRows("INSERT INTO SYSTender ([CO], [TenderType], [TenderDesc]) VALUES"
                " ('01', 'CA', 'Cash'), ('01', 'CC', 'Card'), ('02', 'CQ', 'Cheque') ;");
    // GetTenderTypeN reads branch parameter 9+N: 10 for type 1, 12 for type 3, 13 for type 4.
    // Parameter 11 is left unset, so type 2 has no code.
    branchParam(10, "CA");
    branchParam(12, "CC");
    branchParam(13, "CQ");  // another company's tender
    // Type 4's code CQ exists only for company 02, so the lookup, limited to the session company,
    // finds nothing.
    const char* expected[] = {"Cash", "", "Card", ""};
    for (int n = 1; n <= 4; ++n) {
        const QString name = QString("GetTenderType%1").arg(n);
        // Both the first family (`first`) and the second family's replacement (`registry`) must
        // give the same tender names.
        EXPECT_EQ(first.Call(name).toString(), expected[n - 1]) << n;
        EXPECT_EQ(text(name), expected[n - 1]) << n;
    }
}

TEST_F(RepSysTest, AmountInWordsReadsOnlyAWholeNumberText) {
    // The argument is text. Only text that as a whole reads as a finite number is converted:
    // blanks around it, a sign, a decimal point or an exponent are allowed. Anything else,
    // including trailing letters, a comma, nan, inf, an overflowing 1e400 or an empty string, is
    // read as zero. A number that converts to 1e15 or more gives "", just as snw_AmountInWords
    // does. A negative whole part gives no rand words, so "-5.25" starts with "RANDS".
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"12.50", " TWELVE RANDS AND FIFTY  CENTS "},
        {"  100  ", "ONE HUNDRED RANDS ONLY "},
        {"-5.25", "RANDS AND TWENTY FIVE  CENTS "},
        {"+1.05", "ONE RANDS AND FIVE  CENTS "},
        {".07", "ZERO RANDS AND SEVEN  CENTS "},
        {"1.5e2", "ONE HUNDRED FIFTY RANDS ONLY "},
        {"12.50abc", "ZERO RANDS ONLY "},
        {"1,5", "ZERO RANDS ONLY "},
        {"nan", "ZERO RANDS ONLY "},
        {"inf", "ZERO RANDS ONLY "},
        {"-inf", "ZERO RANDS ONLY "},
        {"1e400", "ZERO RANDS ONLY "},
        {"1 2", "ZERO RANDS ONLY "},
        {"", "ZERO RANDS ONLY "},
        {"+-3", "ZERO RANDS ONLY "},
        {"1e15", ""},
    };
    for (const auto& c : cases) {
        // Both families convert the text the same way, since AmtInWords in `registry` is the
        // second family's.
        EXPECT_EQ(first.Call("AmtInWords", {QString(c.amount)}).toString(), c.words) << c.amount;
        EXPECT_EQ(text("AmtInWords", {QString(c.amount)}), c.words) << c.amount;
    }
}

// A read that fails gives the function's empty answer and shows nothing.
TEST_F(RepSysTest, AFailedReadGivesTheEmptyAnswerWithoutADialog) {
    // The row and parameter make every lookup able to succeed, so the empty answers below can only
    // come from the dropped tables.
    companyRows("INSERT INTO SYSWH ([CO], [Branch], [WH], [WHName]) VALUES ('01', '001', 'W1', 'Main') ;");
    branchParam(10, "CA");
    // Every table these functions read is dropped, so each of their queries fails.
    company->execBatch("DROP TABLE SYSWH ; DROP TABLE DEBBalance ; DROP TABLE SYSMessage ; DROP TABLE SysBranch ;"
                       " DROP TABLE SYSTender ;");
    // WHName, GetDebtorBalance and GetTenderType1 give their empty values. GetMessage and
    // GetDBBranchName instead return "ERROR : " followed by the error text.
    const auto expectEmptyAnswers = [&](const QString& error) {
        EXPECT_EQ(text("WHName", {QString("01"), QString("001"), QString("W1")}), "");
        EXPECT_EQ(call("GetDebtorBalance", {QString("SMITH"), 3}), 0.0);
        const QString message = text("GetMessage", {QString("POS"), QString("M1")});
        EXPECT_TRUE(message.startsWith("ERROR : " + error)) << message.toStdString();
        const QString branch = text("GetDBBranchName", {QString(), QString()});
        EXPECT_TRUE(branch.startsWith("ERROR : " + error)) << branch.toStdString();
        EXPECT_EQ(first.Call("GetTenderType1"), QString());
        EXPECT_EQ(call("GetTenderType1"), QString());
    };
    // With the database still connected the error wording is not pinned, so only the "ERROR : "
    // prefix is checked.
    expectEmptyAnswers("");
    // Without gData the functions have no company database, and the error text that results is
    // pinned.
    gData = nullptr;
    expectEmptyAnswers("The company database is not connected");
    // The fixture's recorder logs nothing across both passes, so no failure raised a dialog.
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace

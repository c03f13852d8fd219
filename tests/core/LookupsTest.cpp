// The lookup loaders on the suite's company and common tables of the embedded engine: one test
// per shape of SELECT, the first items, the item formats and the small readers.

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysLoadCommon.h"
#include "core/SysLoadData.h"
#include "platform/WindowsPaths.h"
#include "support/SuiteDatabases.h"

#include "CompanyFixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QTableWidget>

using testsupport::runFixture;

namespace {

class LookupsTest : public CompanyFixture {
protected:
    QStringList load(const QString& object, const QString& first = "N", const QString& f1 = {}, const QString& f2 = {},
                     const QString& f3 = {}) {
        sld_LoadCombo(object, combo, first, f1, f2, f3);
        return items();
    }
    QStringList items() const {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i) list << combo.itemText(i);
        return list;
    }

    QComboBox combo;
};

TEST_F(LookupsTest, FirstItemComesBeforeTheRows) {
    runFixture(*company, "INSERT INTO SysCompany (CO, COName) VALUES ('02', 'Second') ;"
                         "INSERT INTO SysCompany (CO, COName) VALUES ('01', 'First') ;");
    const QStringList rows = {"01 - First", "02 - Second"};
    const struct {
        const char* first;
        QStringList leading;
    } cases[] = {
        {"*BLANK*", {" "}},
        {" *NEW* ", {" ", "<Add New>"}},
        {"", {"*ALL* - "}},
        {" N ", {}},
        {"n", {"*ALL* - n"}},
        {" Companies", {"*ALL* -  Companies"}},  // as passed, blanks included
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load("SYSCOMPANY", c.first), c.leading + rows) << c.first;
        EXPECT_EQ(combo.maxVisibleItems(), combo.count());
    }
}

TEST_F(LookupsTest, DropDownShowsAtMostTwentyRows) {
    QString fixture;
    for (int i = 10; i < 35; ++i) fixture += QString("INSERT INTO SysCompany (CO, COName) VALUES ('%1', 'C') ;").arg(i);
    runFixture(*company, fixture);
    EXPECT_EQ(load("SYSCOMPANY").size(), 25);
    EXPECT_EQ(combo.maxVisibleItems(), 20);
}

TEST_F(LookupsTest, ObjectNamesMatchWithoutCaseExceptTheExactOnes) {
    runFixture(*company, "INSERT INTO SysBranch (CO, Branch, ShortName) VALUES ('01', '001', 'Main') ;"
                         "INSERT INTO WooTags (AppID, TagId, Name) VALUES (3, 7, 'Sale') ;");
    combo.addItems({"kept", "as is"});
    for (const char* unknown : {"SYSBRANCHES", "wootags", "WOOTAGS", ""}) {
        sld_LoadCombo(unknown, combo, "N", "3");
        EXPECT_EQ(items(), QStringList({"kept", "as is"})) << unknown;
        EXPECT_EQ(sld_BuildComboSQL(unknown), "");
    }
    EXPECT_EQ(load("sysBranch"), QStringList{"001 - Main"});
    EXPECT_EQ(load("WooTags", "N", "3"), QStringList{"7 - Sale"});
    EXPECT_EQ(sld_LookupObjectNames().size(), 111);
}

// The plain objects: a code and a name column, filtered by one of four company/branch scopes.
TEST_F(LookupsTest, PlainObjectsFilterByTheirScope) {
    Session.LookupCO = "02";
    Session.LookupBranch = "009";
    runFixture(*company,
               "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('02', 'CC', 'Card') ;"
               "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('02', 'CA', 'Cash') ;"
               "INSERT INTO SYSTender (CO, TenderType, TenderDesc) VALUES ('01', 'XX', 'Other company') ;"
               "INSERT INTO POSCOFTillMst (CO, Branch, COFTillNo, Name) VALUES ('01', '001', 'T2', 'Back') ;"
               "INSERT INTO POSCOFTillMst (CO, Branch, COFTillNo, Name) VALUES ('01', '002', 'T1', 'Other branch') ;"
               "INSERT INTO POSCOFTillMst (CO, Branch, COFTillNo, Name) VALUES ('02', '009', 'T3', 'Lookup branch') ;"
               "INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES (2, 'Managers') ;"
               "INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES (1, 'Everyone') ;"
               // a table of the session-company group, as the local till database defines it
               "CREATE TABLE POSVIPCategory ([RecID] int IDENTITY(1,1) NOT NULL, [CO] nvarchar(10), "
               "[VIPCatCode] nvarchar(10), [Description] nvarchar(50)) ;"
               "INSERT INTO POSVIPCategory (CO, VIPCatCode, Description) VALUES ('01', 'GOLD', 'Gold') ;"
               "INSERT INTO POSVIPCategory (CO, VIPCatCode, Description) VALUES ('02', 'LEAD', 'Lookup company') ;");
    EXPECT_EQ(load("SYSTENDER"), QStringList({"CA - Cash", "CC - Card"}));                 // lookup company
    EXPECT_EQ(load("POSVIPCATEGORY"), QStringList({"GOLD - Gold"}));                      // session company
    EXPECT_EQ(load("POSCOFTILLMST"), QStringList({"T2 - Back"}));                         // session company and branch
    EXPECT_EQ(load("SYSREPACCESSLEVEL"), QStringList({"1 - Everyone", "2 - Managers"}));  // every company
}

TEST_F(LookupsTest, BlankLookupCompanyAndBranchDefaultToTheSession) {
    Session.LookupCO = " ";
    Session.LookupBranch = "";
    runFixture(*company, "INSERT INTO SYSWH (CO, Branch, WH, WHName) VALUES ('01', '001', 'W1', 'Main') ;"
                         "INSERT INTO SYSWH (CO, Branch, WH, WHName) VALUES ('01', '002', 'W2', 'Other') ;");
    EXPECT_EQ(load("SYSWH"), QStringList{"W1 - Main"});
    EXPECT_EQ(Session.LookupCO, "01");
    EXPECT_EQ(Session.LookupBranch, "001");
    EXPECT_EQ(load("SYSWH", "N", "", "002"), QStringList{"W2 - Other"});
}

TEST_F(LookupsTest, BranchFilters) {
    runFixture(*company,
               "INSERT INTO SysBranch (CO, Branch, ShortName, TradingBranch, BranchCategory, DisplaySeq) VALUES ('01', 'HQ', 'Head', 'N', 'H', 1) ;"
               "INSERT INTO SysBranch (CO, Branch, ShortName, TradingBranch, BranchCategory, DisplaySeq) VALUES ('01', '002', 'Shop B', 'Y', 'S', 3) ;"
               "INSERT INTO SysBranch (CO, Branch, ShortName, TradingBranch, BranchCategory, DisplaySeq) VALUES ('01', '001', 'Shop A', 'Y', 'S', 3) ;"
               "INSERT INTO SysBranch (CO, Branch, ShortName, TradingBranch, BranchCategory, DisplaySeq) VALUES ('02', '101', 'Far', 'Y', 'S', 0) ;");
    const struct {
        const char* lookupCO;
        const char* f1;
        const char* f2;
        QStringList expected;
    } cases[] = {
        {"01", "", "", {"HQ - Head", "001 - Shop A", "002 - Shop B"}},  // display order, then code
        {"01", "Y", "", {"001 - Shop A", "002 - Shop B"}},
        {"01", "", "X", {"001 - Shop A", "002 - Shop B"}},
        {"01", "", "H", {"HQ - Head"}},
        {" *ALL* ", "N", "H", {"101 - Far", "001 - Shop A", "002 - Shop B"}},  // trading branches of all, filters ignored
    };
    for (const auto& c : cases) {
        Session.LookupCO = c.lookupCO;
        EXPECT_EQ(load("SYSBRANCH", "N", c.f1, c.f2), c.expected) << c.lookupCO << "/" << c.f1 << "/" << c.f2;
    }
}

// Each item keeps its code whole, trimmed as it was always read back: a code with a "-" beside
// the same code without it, listed first, is read and found as itself.
TEST_F(LookupsTest, ItemsKeepTheirCodesWhole) {
    Session.LookupCO = "01";
    runFixture(*company,
               "INSERT INTO SysBranch (CO, Branch, ShortName, DisplaySeq) VALUES ('01', '001-B', 'Shop - B', 1) ;"
               "INSERT INTO SysBranch (CO, Branch, ShortName, DisplaySeq) VALUES ('01', '001', 'Shop', 2) ;"
               "INSERT INTO SysBranch (CO, Branch, ShortName, DisplaySeq) VALUES ('01', 'T1 ', 'Trailing', 3) ;"
               "INSERT INTO GLGCalendar (CO, GLYear, FromAP, ToAP) VALUES ('01', 2024, 202403, 202502) ;"
               "INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, Usage) VALUES (1, 'S-', 'Standard', 15, 'B') ;");
    EXPECT_EQ(load("SYSBRANCH", "*BLANK*"), QStringList({" ", "001-B - Shop - B", "001 - Shop", "T1  - Trailing"}));
    const struct {
        const char* object;
        const char* filter1;
        QStringList codes;  // of the items, first item included
    } cases[] = {
        {"SYSBRANCH", "", {"", "001-B", "001", "T1"}},
        {"GLGCALENDAR", "", {"", "2024"}},
        {"SYSTAX", "I", {"", "S-", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        load(c.object, "*BLANK*", c.filter1);
        QStringList codes;
        for (int i = 0; i < combo.count(); ++i) codes << sg_ItemCode(&combo, i);
        EXPECT_EQ(codes, c.codes);
        for (int i = 0; i < combo.count(); ++i) EXPECT_EQ(sg_FindComboIndex(c.codes[i], &combo, true), i) << i;
    }
}

TEST_F(LookupsTest, TaxRatesByUsageWithTheCustomsRate) {
    runFixture(*company,
               "INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, Usage) VALUES (3, 'Z', 'Zero', 0, 'O') ;"
               "INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, Usage) VALUES (1, 'S', 'Standard', 15, 'B') ;"
               "INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, Usage) VALUES (2, 'L', 'Luxury', 15.5, 'I') ;");
    EXPECT_EQ(load("SYSTAX", "N", "I"),
              QStringList({"S - Standard (15)", "L - Luxury (15.5)", "C - Customs VAT Rate"}));
    EXPECT_EQ(load("SYSTAX", "N", "O"), QStringList({"S - Standard (15)", "Z - Zero (0)", "C - Customs VAT Rate"}));
    EXPECT_EQ(load("SYSTAX", "N", "B"), QStringList({"S - Standard (15)"}));
    EXPECT_EQ(load("SYSTAX", "N", ""), QStringList({"S - Standard (15)", "L - Luxury (15.5)", "Z - Zero (0)"}));
    EXPECT_EQ(load("SYSTAX", "N", " I").size(), 3);  // not exactly "I": every rate, no customs rate
}

TEST_F(LookupsTest, CodeMasterFiltersAndCallerOrder) {
    runFixture(*company,
               "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld3) VALUES ('01', 'FLTVT', 'B', 'Truck', 'Y') ;"
               "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld3) VALUES ('01', 'FLTVT', 'A', 'Van', 'N') ;"
               "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld3) VALUES ('01', 'FLTVT', 'C', 'Bus', 'Y') ;"
               "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld3) VALUES ('01', 'O''X', 'Q', 'Quoted', 'Y') ;"
               "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld3) VALUES ('02', 'FLTVT', 'D', 'Other', 'Y') ;");
    EXPECT_EQ(load("SYSCODEMASTER", "N", "FLTVT"), QStringList({"A - Van", "B - Truck", "C - Bus"}));
    EXPECT_EQ(load("SYSCODEMASTER", "N", "FLTVT", "N"), QStringList({"B - Truck", "C - Bus"}));
    EXPECT_EQ(load("SYSCODEMASTER", "N", "FLTVT", "", "ORDER BY [Description]"),
              QStringList({"C - Bus", "B - Truck", "A - Van"}));
    EXPECT_EQ(load("SYSCODEMASTER", "N", "FLTVT", "", " order by Description desc, Code "),
              QStringList({"A - Van", "B - Truck", "C - Bus"}));
    EXPECT_EQ(load("SYSCODEMASTER", "N", "O'X"), QStringList({"Q - Quoted"}));  // values are quoted

    // Only a column list can stand in for the order clause.
    for (const char* refused : {"; DELETE FROM SysCodeMaster", "ORDER BY 1; DELETE FROM SysCodeMaster",
                                "ORDER BY (SELECT 1)", "WHERE 1=1"}) {
        EXPECT_THROW(load("SYSCODEMASTER", "N", "FLTVT", "", refused), std::invalid_argument) << refused;
    }
    EXPECT_EQ(company->query("SELECT * FROM SysCodeMaster").rowCount(), 5);
}

TEST_F(LookupsTest, ItemFormatsOfTheNumberedObjects) {
    Session.LookupCO = "01";
    runFixture(*company,
               "INSERT INTO GLGCalendar (CO, GLYear, FromAP, ToAP) VALUES ('01', 2023, 202303, 202402) ;"
               "INSERT INTO GLGCalendar (CO, GLYear, FromAP, ToAP) VALUES ('01', 2024, 202403, 202502) ;"
               "INSERT INTO GLGCBTxTp (TxTp, Description, DrCr) VALUES ('DEP', 'Deposit', 'D') ;"
               "INSERT INTO SYSBudgetPeriods (CO, ModCode, BudYear, FromAP, ToAP) VALUES ('01', 'GLG', 2024, 202403, 202502) ;"
               "INSERT INTO STKUOMConversion (CO, ConversionID, FromUnitID, ToUnitID) VALUES ('01', 'C1', 'KG', 'G') ;"
               "INSERT INTO STKMstSplitCodes (CO, StockCode, LinkCode, SplitCode, Description1) VALUES ('01', 'S1', 'L1', 12, 'Half') ;"
               "INSERT INTO POSVIPProgress (Code, Description) VALUES ('P1', 'Started') ;"
               "INSERT INTO POSVIPProgress (Code, Description) VALUES ('P1', 'Started') ;");
    EXPECT_EQ(load("GLGCALENDAR"), QStringList({"2024 - 202403 - 202502", "2023 - 202303 - 202402"}));
    EXPECT_EQ(load("GLGCBTXTP"), QStringList({"DEP - Deposit (D)"}));
    EXPECT_EQ(load("SYSBUDGETPERIODS", "N", "GLG"), QStringList({"2024 - 202403 to 202502"}));
    EXPECT_EQ(load("STKUOMConversion"), QStringList({"C1 - FROM KG TO G"}));
    EXPECT_EQ(load("STKMSTSPLITCODES", "N", "S1", "L1"), QStringList({"12 - Half"}));
    EXPECT_EQ(load("POSVIPPROGRESS", "N", "Y"), QStringList({"P1 - Started"}));
    EXPECT_EQ(load("POSVIPPROGRESS", "N", ""), QStringList({"P1 - "}));  // codes only
}

TEST_F(LookupsTest, JoinedAndTreeObjects) {
    runFixture(*company,
               "INSERT INTO SysTxTp (TxTp, TxTpDesc) VALUES ('INV', 'Invoice') ;"
               "INSERT INTO SysTxanSMS (TxTp, MsgType) VALUES ('INV', 'O') ;"
               "INSERT INTO SVMTechBillCodes (CO, Branch, TechCode, BillCode) VALUES ('01', '001', 'T1', 'HR') ;"
               "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES ('01', 'SVMBIL', 'HR', 'Hourly') ;"
               "INSERT INTO WooCategories (AppID, CategoryId, Name, Parent) VALUES (3, 1, 'Food', 0) ;"
               "INSERT INTO WooCategories (AppID, CategoryId, Name, Parent) VALUES (3, 2, 'Fruit', 1) ;"
               "INSERT INTO WooCategories (AppID, CategoryId, Name, Parent) VALUES (3, 3, 'Apples', 2) ;"
               "INSERT INTO WooCategories (AppID, CategoryId, Name, Parent) VALUES (4, 9, 'Elsewhere', 0) ;");
    EXPECT_EQ(load("SYSTXANSMS", "N", "U"), QStringList({"INV - Invoice"}));
    EXPECT_EQ(load("SYSTXANSMS", "N", "E"), QStringList());
    EXPECT_EQ(load("SVMTECHBILLCODES", "N", "T1"), QStringList({"HR - Hourly"}));
    EXPECT_EQ(load("WooCategories", "N", "3"), QStringList({"1 - Food", "2 - Food -> Fruit", "3 - Food -> Fruit -> Apples"}));
    EXPECT_EQ(load("WooCategories", "N", "3", "2"), QStringList({"2 - Food -> Fruit"}));
}

// Every object whose table the suite's company database holds reads it without an error.
TEST_F(LookupsTest, EveryObjectReadsTheSuiteTables) {
    Session.LookupCO = "01";
    Session.LookupBranch = "001";
    int read = 0;
    for (const QString& object : sld_LookupObjectNames()) {
        for (const QStringList& filters : {QStringList{"", ""}, QStringList{"1", "2"}}) {
            const QString sql = sld_BuildComboSQL(object, filters[0], filters[1]);
            ASSERT_FALSE(sql.isEmpty()) << object.toStdString();
            try {
                company->query(sql);
                ++read;
            } catch (const db::Error& e) {
                EXPECT_TRUE(e.message().contains("no such table", Qt::CaseInsensitive) ||
                            e.message().contains("Invalid object name", Qt::CaseInsensitive))
                    << object.toStdString() << ": " << e.what() << "\n" << sql.toStdString();
            }
        }
    }
    EXPECT_GE(read, 2 * 60);
}

TEST_F(LookupsTest, ADatabaseErrorNamesTheObject) {
    runFixture(*company, "DROP TABLE SysCompany ;");
    try {
        load("SYSCOMPANY", "*BLANK*");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString(e.what()).startsWith("[SysLoadData.sld_LoadCombo] SQL Error reading object \"SYSCOMPANY\".\r"))
            << e.what();
    }
    EXPECT_EQ(items(), QStringList{" "});  // what was added before the error stays
}

TEST_F(LookupsTest, DuplicateCheck) {
    runFixture(*company, "INSERT INTO FLTVehicles (CO, LicenseNo) VALUES ('01', 'ABC 123') ;");
    EXPECT_TRUE(sld_CheckDuplicates("SELECT * FROM FLTVehicles WHERE [LicenseNo] = 'ABC 123'", "FLTVehicles"));
    EXPECT_FALSE(sld_CheckDuplicates("SELECT * FROM FLTVehicles WHERE [LicenseNo] = 'XYZ'", "FLTVehicles"));
    try {
        sld_CheckDuplicates("SELECT * FROM NoSuchTable", "NoSuch");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The suite's text of this one opens without a bracket.
        EXPECT_TRUE(QString(e.what()).startsWith("SysLoadData.sld_CheckDuplicates] SQL Error reading object \"NoSuch\".\r"))
            << e.what();
    }
}

TEST_F(LookupsTest, PreviousPeriod) {
    runFixture(*company,
               "INSERT INTO SYSAP (CO, AP, FromDate, ToDate) VALUES ('01', 202401, '2024/01/01', '2024/01/31') ;"
               "INSERT INTO SYSAP (CO, AP, FromDate, ToDate) VALUES ('01', 202402, '2024/02/01', '2024/02/29') ;"
               "INSERT INTO SYSAP (CO, AP, FromDate, ToDate) VALUES ('01', 202404, '2024/04/01', '2024/04/30') ;"
               "INSERT INTO SYSAP (CO, AP, FromDate, ToDate) VALUES ('02', 202403, '2024/03/01', '2024/03/31') ;");
    EXPECT_EQ(sld_GetPrevAP(202402, 0), 202402);
    EXPECT_EQ(sld_GetPrevAP(202403, 0), 202402);  // the latest earlier one
    EXPECT_EQ(Session.WorkInt[1], 202402);
    EXPECT_EQ(Session.WorkStr[3], "2024/02/01 - 2024/02/29");
    EXPECT_EQ(sld_GetPrevAP(202404, 2), 202401);
    EXPECT_EQ(Session.WorkStr[1], "2024/01/01");
    EXPECT_EQ(Session.WorkStr[2], "2024/01/31");

    EXPECT_EQ(sld_GetPrevAP(202404, 3), 0);  // runs out: the work values stay
    EXPECT_EQ(sld_GetPrevAP(202312, 0), 0);
    EXPECT_EQ(Session.WorkInt[1], 202401);
}

TEST_F(LookupsTest, BranchNameAndDetails) {
    runFixture(*company, "INSERT INTO SysBranch (CO, Branch, BRName, ShortName, BranchCategory, Online, BRBusAddress1, "
                         "BRBusAddress4, BRTel, BRFax, BREmail) VALUES ('01', '001', 'Main Street', 'Main', 'S', 'Y', "
                         "'1 Main St', 'Town', '011', '012', 'shop@example.com') ;");
    Session.WorkFloat[1] = 3;
    QString name = "old";
    sld_GetBranchName("01", "001", name);
    EXPECT_EQ(name, "Main Street");
    const QStringList expected = {"001 - Main Street", "001 - Main", "Main", "S", "Y", "1 Main St", "", "", "Town",
                                  "011", "012", "shop@example.com"};
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(Session.WorkStr[i], expected[i - 1]) << i;
    EXPECT_EQ(Session.WorkFloat[1], 0);

    sld_GetBranchName("02", "001", name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(Session.WorkStr[1], "");
}

TEST_F(LookupsTest, CompanyLogo) {
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));

    Session.ImageStream = "untouched";
    EXPECT_FALSE(sld_LoadSmallImage("IMGLOGO"));
    EXPECT_EQ(Session.ImageStream, "untouched");

    company->exec("INSERT INTO SysRepImages (CO, ImageCode, ImageData) VALUES ('01', 'IMGLOGO', :data)", {{"data", png}});
    company->exec("INSERT INTO SysRepImages (CO, ImageCode, ImageData) VALUES ('01', 'IMGNONE', NULL)");
    EXPECT_TRUE(sld_LoadSmallImage("IMGLOGO"));
    EXPECT_EQ(Session.ImageStream, png);
    EXPECT_EQ(QImage::fromData(Session.ImageStream).size(), QSize(4, 3));

    EXPECT_FALSE(sld_LoadSmallImage("IMGNONE"));
    EXPECT_TRUE(Session.ImageStream.isEmpty());

    runFixture(*company, "DROP TABLE SysRepImages ;");
    EXPECT_THROW(sld_LoadSmallImage("IMGLOGO"), db::Error);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "999999");
    EXPECT_TRUE(recorder.last().message.contains("SQL Error on Table: SysRepImages :-\r"));
    EXPECT_EQ(recorder.last().prgName, "SysLoadData");
    EXPECT_EQ(recorder.last().routine, "sld_LoadSmallImage");
}

TEST_F(LookupsTest, ProgramTitleFromTheCommonDatabase) {
    auto common = testsupport::createCommonDatabase(appFolder());
    runFixture(*common, "INSERT INTO zcMainMenu (Suite, PgmName, DisplayName) VALUES ('VELMORA', 'velFLT', 'Fleet Management') ;"
                        "INSERT INTO zcMainMenu (Suite, PgmName, DisplayName) VALUES ('VELMORA', '', 'Nameless') ;");
    Session.CommonConnector = "SQLite";
    Session.CommonDB.DBName = testsupport::kCommonDBFile;
    TcData commonData;
    cData = &commonData;
    ASSERT_TRUE(commonData.ConnectDB_Common());

    QString title = "old";
    slc_GetEXETitle("velFLT.exe", title);
    EXPECT_EQ(title, "Fleet Management");
    slc_GetEXETitle("velFLT.2.exe", title);  // up to the first point
    EXPECT_EQ(title, "Fleet Management");
    slc_GetEXETitle("velPOS.exe", title);
    EXPECT_EQ(title, "");
    slc_GetEXETitle("velFLT", title);  // no point: no program name
    EXPECT_EQ(title, "Nameless");

    runFixture(*common, "DROP TABLE zcMainMenu ;");
    slc_GetEXETitle("velFLT.exe", title);
    EXPECT_EQ(title, "");
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "SLC-004");
    EXPECT_EQ(recorder.last().message, "\rSQL Error on : zcMainMenu");
    EXPECT_EQ(recorder.last().routine, "slc_GetEXETitle");
    cData = nullptr;
}

TEST_F(LookupsTest, WorkGridsAreHiddenChildrenOfTheOwner) {
    QWidget owner;
    const QList<QTableWidget*> grids = sld_CreateWorkGrids(&owner);
    ASSERT_EQ(grids.size(), 7);
    const int columns[] = {15, 8, 21, 5, 10, 3, 3};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(grids[i]->parent(), &owner);
        EXPECT_TRUE(grids[i]->isHidden());
        EXPECT_EQ(grids[i]->columnCount(), columns[i]);
        EXPECT_EQ(grids[i]->rowCount(), 1);
    }
    EXPECT_EQ(grids[5]->horizontalHeaderItem(1)->text(), "MonthEnd");
    EXPECT_EQ(grids[6]->horizontalHeaderItem(0)->text(), " ");
}

}  // namespace

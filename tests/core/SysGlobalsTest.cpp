/*
 * Tests of the shared Session globals: sg_InitGlobals replacing stale values with start values,
 * deriving folders and machine identity from the fixture's identity and making the app's folders
 * on disk; sg_ClearWorkValues clearing work values by a kind letter; the one-based bounds of the
 * work arrays; and the copying and growth of TSession's owning lists. Each test changes Session,
 * makes the call, then reads Session back.
 */
#include "CoreFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <QDir>

namespace {

class SysGlobalsTest : public CoreFixture {};

TEST_F(SysGlobalsTest, InitGlobalsSetsStartValuesAndMachineIdentity) {
    identity.host = "till-07";
    identity.adapterList = {{"lo", QByteArray(6, '\0'), true}, {"eth0", QByteArray::fromHex("00155dA1b2c3"), false}};
    identity.user = "anna";
    identity.serial = 0x1A2B3C4D;
    identity.addresses = QStringList{"10.0.0.5"};
    // Stale values go in first so the test shows init resets them rather than only filling blanks.
    Session.SessionName = "stale";
    Session.Parameters.add({"CO", 1, "Name", "X"});
    Session.SQLBatch[1] << "stale ;";

    sg_InitGlobals();

    EXPECT_EQ(Session.AppFolder, appFolder() + "/");
    EXPECT_EQ(Session.TempFolder, Session.AppFolder + "Temp\\");
    EXPECT_EQ(Session.SQLFolder, Session.AppFolder + "SQL\\");
    EXPECT_EQ(Session.LogsFolder, Session.AppFolder + "LOGS\\");
    EXPECT_EQ(Session.PDFFolder, Session.AppFolder + "PDF\\");
    // The eth0 bytes 00 15 5D A1 B2 C3 come out as upper-case hex pairs joined by dashes; the
    // all-zero entry marked true is not the one used.
    EXPECT_EQ(Session.MacAddress, "00-15-5D-A1-B2-C3");
    EXPECT_EQ(Session.VolumeSerial, "1A2B3C4D");
    EXPECT_EQ(Session.MacID, "TILL-07");
    EXPECT_EQ(Session.WinUser, "anna");
    EXPECT_EQ(Session.IPAddress, "10.0.0.5");
    EXPECT_FALSE(Session.EXEVersion.isEmpty());
    for (const QString* c : {&Session.DBConnector, &Session.TillConnector, &Session.CommonConnector,
                             &Session.LocalConnector})
        EXPECT_EQ(*c, "SQLOLEDB.1");
    EXPECT_EQ(Session.Format, "0");
    EXPECT_EQ(Session.SessionName, "Default");
    EXPECT_EQ(Session.ModuleAccessNo, 1);
    EXPECT_TRUE(Session.Parameters.isEmpty());
    EXPECT_TRUE(Session.SQLBatch[1].isEmpty());
    // Each of the six folders must exist on disk after init.
    for (const char* name : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"})
        EXPECT_TRUE(QDir(appFolder() + "/" + name).exists()) << name;
}

// Windows folder names have no letter case: an existing "Temp" is the TEMP folder.
TEST_F(SysGlobalsTest, InitGlobalsKeepsFoldersThatExistInAnotherLetterCase) {
    for (const char* name : {"Temp", "sql", "Logs", "pdf", "UPGRADES", "session"}) QDir(appFolder()).mkdir(name);
    sg_InitGlobals();
    // Six entries means init made no second folder beside any existing one of another letter case.
    EXPECT_EQ(QDir(appFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6);
}

TEST_F(SysGlobalsTest, ClearWorkValuesClearsOnlyTheGroupOfItsKind) {
    struct Case {
        const char* kind;
        bool str, integer, dbl, flag;
    };
    // Each letter clears only its group and an empty kind clears all four; "s" and "X" clear
    // nothing, so the match is case-sensitive.
    const Case cases[] = {
        {"S", true, false, false, false}, {"I", false, true, false, false}, {"D", false, false, true, false},
        {"B", false, false, false, true}, {"", true, true, true, true},      {"s", false, false, false, false},
        {"X", false, false, false, false},
    };
    for (const auto& c : cases) {
        // Set again before every case, since the case before may have cleared them.
        Session.WorkStr[15] = "a";
        Session.WorkInt[12] = 3;
        Session.WorkFloat[1] = 2.5;
        Session.WorkFlag[6] = true;
        sg_ClearWorkValues(c.kind);
        EXPECT_EQ(Session.WorkStr[15].isEmpty(), c.str) << c.kind;
        EXPECT_EQ(Session.WorkInt[12] == 0, c.integer) << c.kind;
        EXPECT_EQ(Session.WorkFloat[1] == 0, c.dbl) << c.kind;
        EXPECT_EQ(!Session.WorkFlag[6], c.flag) << c.kind;
    }
}

TEST_F(SysGlobalsTest, WorkValuesAreNumberedFromOne) {
    // Indexes 0 and 16 throw, so WorkStr takes 1 to 15; StatusTexts' index 7 throws too, while
    // ModuleParams[15][300] is within bounds.
    EXPECT_THROW(Session.WorkStr[0], std::out_of_range);
    EXPECT_THROW(Session.WorkStr[16], std::out_of_range);
    EXPECT_THROW(Session.StatusTexts[7], std::out_of_range);
    EXPECT_NO_THROW(Session.ModuleParams[15][300]);
}

// A session switch keeps a copy and may put it back: the copy must not share list items.
TEST_F(SysGlobalsTest, SessionCopyOwnsItsOwnListItems) {
    Session.CO = "01";
    TOpenForm& form = Session.OpenForms.add({"Vehicles", "frmFLT100", 1});
    Session.AccessRules.add({"FLT", 3, "Y", "Edit"});
    Session.ReportCriteria[2].add({"From", "2024/01/01"});

    // Changes after the copy (through the form reference, clearing AccessRules, a new CO) must not
    // reach saved.
    TSession saved = Session;
    form.FormTitle = "changed";
    Session.AccessRules.clear();
    Session.CO = "02";

    EXPECT_EQ(saved.OpenForms[0].FormTitle, "Vehicles");
    ASSERT_EQ(saved.AccessRules.count(), 1);
    EXPECT_EQ(saved.AccessRules[0].AccessValue, "Y");
    EXPECT_EQ(saved.ReportCriteria[2][0].Value, "2024/01/01");

    Session = saved;
    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.AccessRules.count(), 1);
}

TEST_F(SysGlobalsTest, OwningListKeepsItemAddressesWhileItGrows) {
    // The reference add returns must stay valid through 198 more adds; writing through it shows at
    // index 0.
    TParameter* first = &Session.Parameters.add({"CO", 1, "", "A"});
    for (int i = 2; i < 200; ++i) Session.Parameters.add({"CO", i, "", ""});
    first->ParamValue = "B";
    EXPECT_EQ(Session.Parameters[0].ParamValue, "B");
    // removeAt shifts the rest down, so ParamNo 2 is now first; an index past the end throws.
    Session.Parameters.removeAt(0);
    EXPECT_EQ(Session.Parameters[0].ParamNo, 2);
    EXPECT_THROW(Session.Parameters.removeAt(500), std::out_of_range);
}

}  // namespace

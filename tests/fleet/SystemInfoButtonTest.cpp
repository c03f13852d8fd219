#include "MainWindowFixture.h"

#include "core/SysFuncVelmora.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillDBMods.h"
#include "signin/CMN902.h"
#include "support/Keys.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

namespace {

using Kind = RecordingDialogs::Kind;
using testsupport::pressKeys;

// The main window started from the command line (CLERK at 01/HQ, granted FLT 1 to 11), with the
// company database's version row 14.47.00 of 2025/01/06.
class SystemInfoButton : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        previousSteps = tb_UpgradeSteps();
        companyRows("INSERT INTO SYSDBConfig ([DBVersion], [DBUpdateDate]) VALUES ('14.47.00', '2025/01/06') ;");
    }
    void TearDown() override {
        tb_SetUpgradeSteps(previousSteps);
        MainWindowFixture::TearDown();
    }

    // Clicks the button; Use runs on the dialog while it is shown.
    void systemInfo(TfrmMAIN000& w, std::function<void(TfrmCMN902&)> Use) {
        recorder.formScripts.push_back([Use](QDialog& dialog) {
            auto& info = dynamic_cast<TfrmCMN902&>(dialog);
            info.show();
            Use(info);
            return info.result();
        });
        w.btnSystemInfo->click();
    }

private:
    TillUpgradeSteps previousSteps;
};

}  // namespace

TEST_F(SystemInfoButton, ShowsTheSessionAndARefreshSetsTheMenuRightsAgain) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    ASSERT_TRUE(w.btnSystemInfo->isEnabled());
    ASSERT_TRUE(w.MNU110_VehicleMaster1->isEnabled());
    ASSERT_TRUE(w.MNU100__MasterFiles1->isEnabled());
    companyRows("UPDATE SYSGrpAccess SET [Options] = 'N' WHERE [AccessNo] IN (3, 4) ;");

    // Closed without a refresh: the menu stays as it was.
    systemInfo(w, [](TfrmCMN902& info) {
        EXPECT_EQ(info.edUserCode->text(), "CLERK - Clerk One");
        EXPECT_EQ(info.edComputerName->text(), "WS01");
        EXPECT_EQ(info.edDatabase->text(), testsupport::kCompanyDBFile);
        EXPECT_EQ(info.edDBVersion->text(), "14.47.00");
        EXPECT_EQ(info.edDBUpdateDate->text(), "2025/01/06");
        pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_Escape));
    });
    ASSERT_EQ(recorder.count(Kind::Form), 1);
    EXPECT_EQ(recorder.of(Kind::Form)[0].formClass, "TfrmCMN902");
    EXPECT_TRUE(w.MNU110_VehicleMaster1->isEnabled());

    // After a refresh the withdrawn rights leave the menu; the others stay.
    systemInfo(w, [](TfrmCMN902& info) {
        pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F5));
        pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_Escape));
    });
    EXPECT_EQ(recorder.last().message, "Parameters and Settings have been refreshed");
    EXPECT_EQ(sfvel_GetAccess("FLT", 4), "N");
    EXPECT_FALSE(w.MNU110_VehicleMaster1->isEnabled());
    EXPECT_FALSE(w.MNU100__MasterFiles1->isEnabled());
    EXPECT_TRUE(w.MNU000_Transactions1->isEnabled());
}

TEST_F(SystemInfoButton, UpgradeAfterACommandLineSignInBuildsANewLocalDatabase) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    ASSERT_FALSE(local->Connected());  // only the password form connects it

    recorder.yesNoAnswers = {true};
    bool closed = false;
    systemInfo(w, [&closed](TfrmCMN902& info) {
        pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F7));
        closed = !info.isVisible();
    });
    EXPECT_TRUE(closed);
    ASSERT_TRUE(local->Connected());
    EXPECT_EQ(recorder.last().message, "Local Database Upgraded");
    EXPECT_EQ(Session.StatusTexts[1].Text, "Upgrading Local Database. COMPLETE");
    EXPECT_TRUE(sdb_FindTable("SYSTillControl"));
    EXPECT_TRUE(sdb_FindTable("TempPURXPODetPrice"));
    EXPECT_TRUE(sdb_Local_Query("SELECT * FROM SysIndexes WHERE LTRIM(NAME) = 'DEBBalance_idx01'", "N"));
    EXPECT_EQ(local->VelmoraTILL().query("SELECT * FROM SYSTillControl").rowCount(), 0);

    // A run with a failing statement is not reported as complete.
    TillUpgradeSteps failing = tb_DefaultUpgradeSteps();
    failing.StoredProcedure = [] { sdb_AddColumn("NoSuchTable", "X", "nvarchar", "5", ""); };
    tb_SetUpgradeSteps(failing);
    recorder.yesNoAnswers = {true};
    systemInfo(w, [](TfrmCMN902& info) { pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F7)); });
    EXPECT_TRUE(recorder.last().message.startsWith("Local Database Upgrade NOT Complete (1 Failed).  See "))
        << recorder.last().message.toStdString();
    EXPECT_EQ(Session.StatusTexts[1].Kind, "Warn");
    EXPECT_FALSE(Session.StatusTexts[1].Text.contains("COMPLETE"));
}

TEST_F(SystemInfoButton, ChangePasswordOpensFromTheDialog) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    systemInfo(w, [](TfrmCMN902& info) { pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F9)); });
    ASSERT_EQ(recorder.count(Kind::Form), 2);
    EXPECT_EQ(recorder.of(Kind::Form)[1].formClass, "TfrmCMN999B");
}

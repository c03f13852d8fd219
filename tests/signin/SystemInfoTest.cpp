#include "SignInFixture.h"

#include "core/DataUTIL.h"
#include "core/GridSearchFooter.h"
#include "core/SysFuncVelmora.h"
#include "core/SysStatusBar.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillDBMods.h"
#include "signin/CMN902.h"
#include "signin/CMN999B.h"
#include "signin/SysLogIn.h"
#include "signin/VEL950.h"
#include "support/Keys.h"
#include "support/Pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolTip>

#include <functional>
#include <stdexcept>

namespace {

using Kind = RecordingDialogs::Kind;
using testsupport::pressKeys;


QString rowText(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QTableWidgetItem* cell = grid->item(row, column);
        cells << (cell ? cell->text() : QStringLiteral("<none>"));
    }
    return cells.join('|');
}

// CLERK signed in from the command line (so the local till database is not connected yet) at
// 01/HQ on workstation WS01. Parameter definitions: SYS 184 keep alive "Y", SYS 185 its minutes
// " 15 ", the gateways' users (SYS 105, 240) and passwords (SYS 106 "gwpass", SYS 241 empty), and
// CO 20 "A", which company 01 sets to "B". Access points FLT 1 (granted) and FLT 2.
class SystemInfo : public LocalTillFixture {
protected:
    void SetUp() override {
        LocalTillFixture::SetUp();
        Session.MacAddress = QStringLiteral("00-1A-2B-3C-4D-5E");
        Session.IPAddress = QStringLiteral("10.0.0.7");
        Session.WinUser = QStringLiteral("clerk");
        commonRows(
            "INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES"
            " ('VELMORA', 'C', '', 20, 'Company setting', 'A'),"
            " ('VELMORA', 'M', 'SYS', 105, 'Gateway user', 'gwuser'),"
            " ('VELMORA', 'M', 'SYS', 106, 'Gateway password', 'gwpass'),"
            " ('VELMORA', 'M', 'SYS', 184, 'Keep alive', 'Y'),"
            " ('VELMORA', 'M', 'SYS', 185, 'Keep alive minutes', ' 15 '),"
            " ('VELMORA', 'M', 'SYS', 240, 'REST user', 'restuser'),"
            " ('VELMORA', 'M', 'SYS', 241, 'REST password', '') ;"
            "INSERT INTO zcSysAccess ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES"
            " ('VELMORA', 'FLT', 2, 'Fleet two') ;");
        companyRows(
            "INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], [ParamValue]) VALUES"
            " ('01', '', '', '', 20, 'B') ;"
            "INSERT INTO SYSDBConfig ([DBVersion], [DBUpdateDate]) VALUES ('14.47.00', '2025/01/06') ;");
        ASSERT_TRUE(sli_LogIn(kUser, kPassword, kDBIndex, QString(), QString())) << Session.LastError.toStdString();
        ASSERT_FALSE(local->Connected());
        recorder.clear();
    }

    // The viewer as the next form shown; Look runs on it while it is open.
    void viewerScript(std::function<void(TfrmVEL950&)> Look) {
        recorder.formScripts.push_back([Look](QDialog& dialog) {
            auto& viewer = dynamic_cast<TfrmVEL950&>(dialog);
            viewer.show();
            Look(viewer);
            return viewer.result();
        });
    }
    // The value the viewer shows for a parameter (empty when it lists none).
    QString viewedValue(TfrmCMN902& info, const QString& code, int number) {
        QString value = QStringLiteral("<not listed>");
        viewerScript([&](TfrmVEL950& viewer) {
            for (int row = 0; row < viewer.grdOTParams->rowCount(); ++row)
                if (viewer.grdOTParams->item(row, 0)->text() == code &&
                    viewer.grdOTParams->item(row, 1)->text() == QString::number(number))
                    value = viewer.grdOTParams->item(row, 2)->text();
        });
        pressKeys(&info, QKeyCombination(Qt::ALT, Qt::Key_5));
        return value;
    }
    int tillControlRows() { return till().query("SELECT * FROM SYSTillControl").rowCount(); }
};

}  // namespace

TEST_F(SystemInfo, ShowsTheSessionTheMachineTheDatabasesAndTheCompanyLogo) {
    databases.company->exec("INSERT INTO SysRepImages ([CO], [ImageCode], [ImageName], [ImageData])"
                            " VALUES ('01', '7', 'Logo', :data)",
                            {{"data", testsupport::pngBytes(40, 30)}});
    Session.DBHost = QStringLiteral("SQLHOST01");
    TfrmCMN902 info;
    info.show();
    EXPECT_EQ(info.windowTitle(), "Machine & System Information");
    EXPECT_EQ(info.StatusBar1->panel(0).Text, "CMN902");
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {info.edUserCode, "CLERK - Clerk One"},  {info.edUserGroup, "SALES"},
        {info.edComputerName, "WS01"},           {info.edMACAddr, "00-1A-2B-3C-4D-5E"},
        {info.edIPAddress, "10.0.0.7"},          {info.edWindowsUser, "clerk"},
        {info.edDBHost, "SQLHOST01"},            {info.edDatabase, testsupport::kCompanyDBFile},
        {info.edDBVersion, "14.47.00"},          {info.edDBUpdateDate, "2025/01/06"},
    };
    for (const auto& [box, text] : boxes) {
        EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
        EXPECT_TRUE(box->isReadOnly());
    }
    EXPECT_EQ(info.edLOCDBHost->text(), appFolder() + "/");
    EXPECT_EQ(info.edLocDBName->text(), testsupport::kLocalDBFile);
    EXPECT_FALSE(info.ImgLogo->pixmap().isNull());
    EXPECT_TRUE(info.chkKeepAlive->isChecked());
    EXPECT_EQ(info.chkKeepAlive->text(), "   Keep Alive ( 15 Minutes )");
    const std::pair<QPushButton*, const char*> buttons[] = {
        {info.btnClose, "  Close"},
        {info.btnRefreshSetting, "Refresh Setting"},
        {info.btnDBUpgrade, "Upgrade Local Database"},
        {info.btnChangePswd, "Change Password"},
        {info.btnViewSettings, "View Params && Access Settngs"},
    };
    for (const auto& [button, caption] : buttons) EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(recorder.calls.size(), 0u);

    // Esc closes it.
    pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_Escape));
    EXPECT_FALSE(info.isVisible());
}

TEST_F(SystemInfo, KeepAliveOnlyForY) {
    struct Case {
        const char* value;
        bool checked;
        const char* caption;
    };
    const Case cases[] = {{"Y", true, "   Keep Alive ( 15 Minutes )"},
                          {"N", false, "   Keep Alive"},
                          {"y", false, "   Keep Alive"},
                          {"", false, "   Keep Alive"}};
    for (const Case& c : cases) {
        for (TParameter& p : Session.Parameters)
            if (p.ParamCode == "SYS" && p.ParamNo == 184) p.ParamValue = c.value;
        TfrmCMN902 info;
        info.show();
        EXPECT_EQ(info.chkKeepAlive->isChecked(), c.checked) << c.value;
        EXPECT_EQ(info.chkKeepAlive->text(), c.caption) << c.value;
    }
}

TEST_F(SystemInfo, VersionBoxesStayEmptyWithoutARowOrWhenTheReadFails) {
    companyRows("DELETE FROM SYSDBConfig ;");
    {
        TfrmCMN902 info;
        info.show();
        EXPECT_EQ(info.edDBVersion->text(), "");
        EXPECT_EQ(info.edDBUpdateDate->text(), "");
        EXPECT_EQ(recorder.count(Kind::SystemError), 0);
    }
    companyRows("DROP TABLE SYSDBConfig ;");
    TfrmCMN902 info;
    info.show();
    EXPECT_EQ(info.edDBVersion->text(), "");
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    const auto& error = recorder.last();
    EXPECT_EQ(error.errorNo, "999999");
    EXPECT_TRUE(error.message.startsWith("\rSQL Error on Table: SYSDBConfig :-\r")) << error.message.toStdString();
    EXPECT_EQ(error.prgName, "Uni");
    EXPECT_EQ(error.routine, "");
    // The rest of the dialog works on.
    EXPECT_EQ(info.edUserCode->text(), "CLERK - Clerk One");
    EXPECT_TRUE(info.chkKeepAlive->isChecked());
}

TEST_F(SystemInfo, RefreshReloadsAndTheViewerShowsTheNewValueOnItsNextOpening) {
    TfrmCMN902 info;
    info.show();
    EXPECT_EQ(viewedValue(info, "CO", 20), "B");  // the company's value over the default
    companyRows("UPDATE SYSParameter SET [ParamValue] = 'C' WHERE [ParamNo] = 20 ;"
                "UPDATE SYSGrpAccess SET [Options] = 'N' WHERE [AccessNo] = 1 ;");
    EXPECT_EQ(viewedValue(info, "CO", 20), "B");  // loaded at sign-in

    pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F5));
    ASSERT_EQ(recorder.count(Kind::Message), 1);
    EXPECT_EQ(recorder.of(Kind::Message)[0].message, "Parameters and Settings have been refreshed");
    EXPECT_EQ(recorder.of(Kind::Message)[0].timer, 0);
    EXPECT_TRUE(info.xRefreshed);
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(sfvel_GetAccess("FLT", 1), "N");
    EXPECT_EQ(viewedValue(info, "CO", 20), "C");
}

TEST_F(SystemInfo, RefreshThatFailsKeepsWhatTheSessionHad) {
    struct Case {
        const char* name;
        const char* commonSQL;
        const char* companySQL;
        const char* reasonStart;
    };
    const Case cases[] = {
        {"parameter definitions", "DROP TABLE zcSysParmControl ;", "",
         "[SysLoadParams.par_Load_ParamControl] SQL Error reading"},
        {"tax rates", "", "DELETE FROM SysTax ;", "NO VAT Rates Found."},
        {"access points", "DROP TABLE zcSysAccess ;", "", "[SysLoadAccess.acc_Load_AccessControl]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        companyRows("UPDATE SYSParameter SET [ParamValue] = 'C' WHERE [ParamNo] = 20 ;");
        const int parameters = Session.Parameters.count();
        const int rules = Session.AccessRules.count();
        if (*c.commonSQL) commonRows(c.commonSQL);
        if (*c.companySQL) companyRows(c.companySQL);
        TfrmCMN902 info;
        info.show();
        info.btnRefreshSetting->click();
        ASSERT_EQ(recorder.count(Kind::SystemError), 1);
        EXPECT_TRUE(recorder.last().message.startsWith("\r" + QString(c.reasonStart)))
            << recorder.last().message.toStdString();
        EXPECT_EQ(recorder.last().prgName, "CMN902");
        EXPECT_EQ(recorder.count(Kind::Message), 0);
        EXPECT_FALSE(info.xRefreshed);
        EXPECT_EQ(Session.Parameters.count(), parameters);
        EXPECT_EQ(Session.AccessRules.count(), rules);
        EXPECT_EQ(sfvel_GetParam("CO", 20), "B");
        EXPECT_EQ(Session.ModuleParams[1][20], "B");
        EXPECT_EQ(sfvel_GetAccess("FLT", 1), "Y");
        EXPECT_EQ(Session.VatRates.count(), 1);
    }
}

TEST_F(SystemInfo, UpgradeAfterACommandLineSignInConnectsAndCreatesTheLocalTables) {
    recorder.yesNoAnswers = {true};
    TfrmCMN902 info;
    info.show();
    pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F7));
    ASSERT_EQ(recorder.count(Kind::AskYesNo), 1);
    EXPECT_EQ(recorder.of(Kind::AskYesNo)[0].title, "Local Database Upgrade");
    EXPECT_EQ(recorder.of(Kind::AskYesNo)[0].message, "\rUpgrade Local Database ?");
    ASSERT_TRUE(local->Connected());
    EXPECT_TRUE(sdb_FindTable("SYSUser"));
    EXPECT_TRUE(sdb_FindTable("DOCHeader"));
    EXPECT_EQ(status(), "Upgrading Local Database. COMPLETE");
    EXPECT_EQ(statusKind(), "Msg");
    ASSERT_EQ(recorder.count(Kind::Message), 1);
    EXPECT_EQ(recorder.of(Kind::Message)[0].message, "Local Database Upgraded");
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(tillControlRows(), 0);  // no level is recorded here
}

TEST_F(SystemInfo, UpgradeOutcomes) {
    TillUpgradeSteps incomplete = steps();
    incomplete.Indexes = nullptr;
    struct Case {
        const char* name;
        bool yes;
        TillUpgradeSteps steps;
        bool badLocalHost;   // the local database cannot be connected
        bool closed;         // the dialog closed afterwards
        QString kind;     // of status panel 1 afterwards; empty: none
        QString status;   // its text, or its start
        QString message;  // the message form's text, or its start; empty: none
        QString box;      // the error box's text, or its start; empty: none
    };
    const QString shortfall = "NOT Complete (1 Failed).  See " + Session.SQLFolder + "SQLUpgrade-TILL.log";
    const QString failedStatus = "Upgrading Local Database. " + shortfall;
    const QString failedMessage = "Local Database Upgrade " + shortfall;
    const Case cases[] = {
        {"answered no", false, steps([] { throw std::runtime_error("must not run"); }), false, false, "", "", "", ""},
        {"failed statement", true, steps([] { sdb_AddColumn("NoSuchTable", "X", "nvarchar", "5", ""); }), false, true,
         "Warn", failedStatus, failedMessage, ""},
        {"incomplete", true, incomplete, false, true, "Warn", "Upgrading Local Database. NOT Complete (0 Failed)",
         "Local Database Upgrade NOT Complete (0 Failed)", ""},
        {"exception", true, steps([] { throw std::runtime_error("catalogue unreadable"); }), false, false, "", "", "",
         "catalogue unreadable"},
        {"no connection", true, steps([] { throw std::runtime_error("must not run"); }), true, false, "", "", "",
         "DataUTIL.ConnectDB_TIL - Failed to connect to database"},
    };
    // A file where the local database's folder should be.
    writeFile("app/notafolder", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        recorder.yesNoAnswers = {c.yes};
        Session.StatusTexts[1] = {};
        local->CloseDB_TIL();
        Session.LocalDB.Host = c.badLocalHost ? appFolder() + "/notafolder/" : appFolder() + "/";
        tb_SetUpgradeSteps(c.steps);
        TfrmCMN902 info;
        info.show();
        info.btnDBUpgrade->click();
        EXPECT_EQ(!info.isVisible(), c.closed);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (!c.kind.isEmpty()) {
            EXPECT_EQ(statusKind(), c.kind);
            EXPECT_TRUE(status().startsWith(c.status)) << status().toStdString();
        } else {
            EXPECT_NE(info.StatusBar1->panel(1).Style, TPanelStyle::OwnerDraw);  // no message left
        }
        EXPECT_FALSE(status().contains("COMPLETE"));
        const auto messages = recorder.of(Kind::Message);
        ASSERT_EQ(messages.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(messages[0].message.startsWith(c.message)) << messages[0].message.toStdString();
        }
        const auto boxes = recorder.of(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), c.box.isEmpty() ? 0u : 1u);
        if (!c.box.isEmpty()) {
            EXPECT_TRUE(boxes[0].message.startsWith(c.box)) << boxes[0].message.toStdString();
        }
        EXPECT_EQ(local->Connected(), c.yes && !c.badLocalHost);
    }
}

TEST_F(SystemInfo, ChangePasswordIsTheRequestedChangeForTheSignedInUser) {
    QString user;
    recorder.formScripts.push_back([&user](QDialog& dialog) {
        auto& change = dynamic_cast<TfrmCMN999B&>(dialog);
        change.show();
        user = change.edUser->text();
        return int(QDialog::Rejected);
    });
    TfrmCMN902 info;
    info.show();
    pressKeys(&info, QKeyCombination(Qt::NoModifier, Qt::Key_F9));
    ASSERT_EQ(recorder.count(Kind::Form), 1);
    EXPECT_EQ(recorder.last().formClass, "TfrmCMN999B");
    EXPECT_EQ(user, "CLERK - Clerk One");
    EXPECT_TRUE(info.isVisible());
}

// ---------------------------------------------------------------------------------------------
// Viewer

TEST(SecretParameters, GatewayPasswordsAreMaskedWhenTheyHoldAValue) {
    struct Case {
        const char* code;
        int number;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"SYS", 106, "gwpass", "********"}, {"SYS", 241, "p", "********"}, {"sys", 241, "p", "********"},
        {"SYS", 106, "", ""},               {"SYS", 105, "gwuser", "gwuser"}, {"SYS", 240, "rest", "rest"},
        {"CO", 106, "shown", "shown"},
    };
    for (const Case& c : cases) {
        const TParameter p{c.code, c.number, "name", c.value};
        EXPECT_EQ(vel950_ShownValue(p), c.shown) << c.code << " " << c.number;
    }
}

TEST_F(SystemInfo, ViewerListsBothListsInOrderWithTheSecretsMasked) {
    QStringList params;
    QStringList access;
    viewerScript([&](TfrmVEL950& viewer) {
        EXPECT_EQ(viewer.windowTitle(), "System Parameter & Access Codes");
        EXPECT_EQ(viewer.StatusBar1->panel(0).Text, "VEL950");
        EXPECT_EQ(viewer.lblParams->text(), "Parameters");
        EXPECT_EQ(viewer.lblAccess->text(), "Access Codes");
        for (int row = 0; row < viewer.grdOTParams->rowCount(); ++row) params << rowText(viewer.grdOTParams, row);
        for (int row = 0; row < viewer.grdOTAccess->rowCount(); ++row) access << rowText(viewer.grdOTAccess, row);
        QStringList headers;
        for (int column = 0; column < viewer.grdOTParams->columnCount(); ++column)
            headers << viewer.grdOTParams->horizontalHeaderItem(column)->text() + "/" +
                           QString::number(viewer.grdOTParams->columnWidth(column));
        EXPECT_EQ(headers.join(' '), "Mod/61 No./40 Value/100 Name/234 Default/294");
        EXPECT_EQ(viewer.grdOTParams->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_NE(viewer.grdOTParams->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(viewer.grdOTAccess->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(viewer.grdOTAccess->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(viewer.grdOTParams->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(viewer.splGrids->count(), 2);
        // The search finds only what the grid shows.
        viewer.ftrOTParams->openSearch();
        viewer.ftrOTParams->edSearch->setText("gwpass");
        EXPECT_EQ(viewer.ftrOTParams->matchList().size(), 0);
        viewer.ftrOTParams->edSearch->setText("********");
        EXPECT_EQ(viewer.ftrOTParams->matchList().size(), 1);
    });
    TfrmCMN902 info;
    info.show();
    info.btnViewSettings->click();
    EXPECT_EQ(params, QStringList({"CO|20|B|Company setting|", "SYS|105|gwuser|Gateway user|",
                                   "SYS|106|********|Gateway password|", "SYS|184|Y|Keep alive|",
                                   "SYS|185| 15 |Keep alive minutes|", "SYS|240|restuser|REST user|",
                                   "SYS|241||REST password|"}));
    EXPECT_EQ(access, QStringList({"FLT|1|Y|Fleet module", "FLT|2|N|Fleet two"}));
}

TEST_F(SystemInfo, ViewerOfEmptyListsShowsTheHeadersAndOneEmptyRow) {
    Session.Parameters.clear();
    Session.AccessRules.clear();
    TfrmVEL950 viewer;
    viewer.show();
    for (QTableWidget* grid : {viewer.grdOTParams, viewer.grdOTAccess}) {
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_TRUE(rowText(grid, 0).remove('|').remove("<none>").isEmpty());
    }
    EXPECT_EQ(viewer.grdOTParams->horizontalHeaderItem(4)->text(), "Default");
}

TEST_F(SystemInfo, ViewerKeepsItsColumnWidthsAndShowsACutCellWhole) {
    const QString longName = "Print Branch Details in place of Company Details on every Invoice Header";
    Session.Parameters.clear();
    Session.Parameters.add({"BRANCH", 7, longName, "Y"});
    Session.Parameters.add({"SYS", 106, "Gateway password and a name a little too long for it", "gwpass"});
    Session.Parameters.add({"CO", 20, "Short", "B"});
    TfrmVEL950 viewer;
    viewer.show();
    QTableWidget* grid = viewer.grdOTParams;
    ASSERT_EQ(grid->columnWidth(3), 234);
    // The tooltip the grid shows for a cell when the mouse rests on it; empty when it shows none.
    const auto tip = [grid](int row, int column) {
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const struct {
        int row, column;
        QString tip;
    } cases[] = {
        {0, 3, longName},  // cut by its column
        {2, 3, ""},        // whole
        {0, 0, ""},
        {1, 3, "Gateway password and a name a little too long for it"},
        {1, 2, ""},  // the mask, whole; never the password
    };
    for (const auto& c : cases) EXPECT_EQ(tip(c.row, c.column).toStdString(), c.tip.toStdString()) << c.row << "/" << c.column;
    // Widened by the user, the column shows it whole and the tooltip goes.
    grid->setColumnWidth(3, 900);
    EXPECT_EQ(tip(0, 3).toStdString(), "");
    QToolTip::hideText();
}

TEST_F(SystemInfo, ViewerSearchAndCloseKeysWorkOnTheFootersFirst) {
    TfrmVEL950 viewer;
    viewer.show();
    const auto key = [&viewer](Qt::Key k, Qt::KeyboardModifier m = Qt::NoModifier) {
        pressKeys(&viewer, QKeyCombination(m, k));
    };
    TGridSearchFooter* params = viewer.ftrOTParams;
    TGridSearchFooter* access = viewer.ftrOTAccess;
    EXPECT_EQ(viewer.focusWidget(), viewer.grdOTParams);

    // Ctrl+S opens the footer of the grid with the focus, and again closes it.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(params->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), params->edSearch);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(params->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), viewer.grdOTParams);

    viewer.grdOTAccess->setFocus();
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(access->isHidden());
    EXPECT_TRUE(params->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), access->edSearch);
    // Typing in the footer searches its grid.
    QTest::keyClicks(access->edSearch, "two");
    EXPECT_EQ(viewer.grdOTAccess->currentRow(), 1);
    EXPECT_EQ(access->lblResult->text(), "(1 of 1)");

    // F10 closes an open footer first, the parameters' before the access codes'.
    viewer.grdOTParams->setFocus();
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(params->isHidden());
    key(Qt::Key_F10);
    EXPECT_TRUE(params->isHidden());
    EXPECT_FALSE(access->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), viewer.grdOTParams);
    key(Qt::Key_F10);
    EXPECT_TRUE(access->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), viewer.grdOTAccess);
    EXPECT_TRUE(viewer.isVisible());
    key(Qt::Key_F10);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.result(), int(QDialog::Accepted));
}

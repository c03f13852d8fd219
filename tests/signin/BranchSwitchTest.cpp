#include "SignInFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysStatusBar.h"
#include "signin/CMN997.h"
#include "signin/CMN997A.h"
#include "signin/SysLogIn.h"
#include "support/Keys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Kind = RecordingDialogs::Kind;

QStringList items(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
}

void press(QWidget* target, Qt::Key key) { QTest::keyClick(target, key); }

// What a branch switch writes into the session, as one text per value.
QStringList switched() {
    const TSession& s = Session;
    return {s.CO,          s.Branch,       s.LookupCO,   s.LookupBranch,  s.COName,
            s.BRName,      s.ShortName,    s.BranchCategory, QString::number(s.AP), s.APFromDate,
            s.APToDate,    s.SHSTK,        s.SHCRD,      s.SHDEB,         s.SHGLG,
            s.SHPUR,       s.SHVIP,        sfvel_GetParam("BRANCH", 2),   sfvel_GetAccess("FLT", 1),
            QString::number(s.Parameters.count()), QString::number(s.AccessRules.count()),
            s.ProgramList.join('|'), s.SessionName, SignInState.SelectedCO, SignInState.SelectedBranch,
            SignInState.UserDefCO};
}

// Signed in as CLERK at 01/HQ ("Head Office", trading, period 202403). The same database holds:
// 01/S1 (trading, not open to CLERK); 02 "Second Trading" with B1 "One" and B2 "Two" (trading)
// and B3 (not trading), CLERK allowed at B1 and B2, refused FLT 1 at B1, period 2403 and branch
// parameter 2 "till-B2" at B2; 03/C1 open to CLERK without a period. The shared branches of
// 02/B2 are B1, B3, B2, B1, B3, B2.
class BranchSwitch : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        commonRows(
            "INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
            " VALUES ('VELMORA', 'B', '', 2, 'Branch till', 'none') ;");
        companyRows(
            "UPDATE SysBranch SET [TradingBranch] = 'Y', [BranchCategory] = 'H' ;"
            "INSERT INTO SysCompany ([CO], [COName]) VALUES ('02', 'Second Trading'), ('03', 'Third Trading') ;"
            "INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName], [TradingBranch], [BranchCategory]) VALUES"
            " ('01', 'S1', 'Shop One', 'Shop', 'Y', 'T'),"
            " ('02', 'B2', 'Branch Two', 'Two', 'Y', 'T'), ('02', 'B1', 'Branch One', 'One', 'Y', 'T'),"
            " ('02', 'B3', 'Branch Three', 'Three', 'N', 'S'), ('03', 'C1', 'Branch C', 'C', 'Y', 'T') ;"
            "INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES"
            " ('CLERK', '02', 'B1'), ('CLERK', '02', 'B2'), ('CLERK', '03', 'C1') ;"
            "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
            " ('02', 2403, '2024/02/15', '2024/03/14', 'Y', 'Y') ;"
            "INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
            " ('02', 'SALES', 'FLT', 1, 'Y'), ('03', 'SALES', 'FLT', 1, 'Y') ;"
            "INSERT INTO SYSUserAccess ([CO], [Branch], [UserCode], [ModCode], [AccessNo], [Options]) VALUES"
            " ('02', 'B1', 'CLERK', 'FLT', 1, 'N') ;"
            "INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], [ParamValue]) VALUES"
            " ('01', 'HQ', '', '', 2, 'till-HQ'), ('02', 'B2', '', '', 2, 'till-B2') ;"
            "INSERT INTO SysBRShare ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP]) VALUES"
            " ('02', 'B2', 'B1', 'B3', 'B2', 'B1', 'B3', 'B2') ;");
        ASSERT_TRUE(sli_LogIn(kUser, kPassword, kDBIndex)) << Session.LastError.toStdString();
        recorder.clear();
    }

    // The dialog shown, the company and branch chosen as the user picks them, and Select. Between
    // picking the two, meanwhile (when given) runs.
    void choose(TfrmCMN997& form, const QString& co, const QString& branch, const std::function<void()>& meanwhile = {}) {
        if (!form.isVisible()) form.show();
        form.cmbCompany->setCurrentIndex(sg_FindComboIndex(co, form.cmbCompany, true));
        if (meanwhile) meanwhile();
        form.cmbBranch->setCurrentIndex(sg_FindComboIndex(branch, form.cmbBranch, true));
        form.btnSelectClick();
    }
};

}  // namespace

TEST_F(BranchSwitch, ShowsTheSessionsPlaceAndListsTheTradingBranchesOfTheChosenCompany) {
    TfrmCMN997 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Change Default Branch");
    EXPECT_EQ(form.StatusBar1->panel(0).Text, "CMN997");
    EXPECT_EQ(form.edCompany->text(), "01 - Main Trading");
    EXPECT_EQ(form.edBranch->text(), "HQ - Head Office");
    EXPECT_TRUE(form.edCompany->isReadOnly());
    EXPECT_EQ(items(form.cmbCompany), QStringList({"01 - Main Trading", "02 - Second Trading", "03 - Third Trading"}));
    EXPECT_EQ(form.cmbCompany->currentText(), "01 - Main Trading");
    EXPECT_EQ(items(form.cmbBranch), QStringList({"HQ - HO", "S1 - Shop"}));
    EXPECT_EQ(form.cmbBranch->currentText(), "HQ - HO");
    EXPECT_EQ(form.cmbCompany->maxVisibleItems(), 15);
    EXPECT_EQ(form.cmbBranch->maxVisibleItems(), 15);
    EXPECT_EQ(form.focusWidget(), form.cmbCompany);

    // Another company: only its trading branches, none of them taken for the user.
    form.cmbCompany->setCurrentIndex(1);
    EXPECT_EQ(form.sCO, "02");
    EXPECT_EQ(items(form.cmbBranch), QStringList({"B1 - One", "B2 - Two"}));
    EXPECT_EQ(form.cmbBranch->currentIndex(), -1);
    EXPECT_EQ(recorder.calls.size(), 0u);
}

TEST_F(BranchSwitch, BranchListThatCannotBeReadShowsItsError) {
    TfrmCMN997 form;
    form.show();
    companyRows("DROP TABLE SysBranch ;");
    form.cmbCompany->setCurrentIndex(1);
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "999999");
    EXPECT_TRUE(recorder.last().message.contains("SQL Error on Table: SYSBranch :-\rno such table"))
        << recorder.last().message.toStdString();
    EXPECT_EQ(recorder.last().prgName, "CMN997");
    EXPECT_EQ(recorder.last().routine, "LoadBranchCombo");
    EXPECT_TRUE(form.cmbBranch->isEnabled());
    EXPECT_EQ(form.cmbBranch->count(), 0);
}

TEST_F(BranchSwitch, TheCurrentCompanyAndBranchCloseLikeCancelWithoutReloading) {
    companyRows("UPDATE SysCompany SET [COName] = 'Renamed' ;");
    const QStringList before = switched();
    TfrmCMN997 form;
    choose(form, "01", "HQ");
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(switched(), before);
    EXPECT_EQ(Session.COName, "Main Trading");
    EXPECT_EQ(recorder.calls.size(), 0u);
}

TEST_F(BranchSwitch, SwitchLoadsCompanyBranchPeriodSharesParametersAndAccessOfTheNewBranch) {
    EXPECT_EQ(sfvel_GetParam("BRANCH", 2), "till-HQ");
    const QString sessionName = Session.SessionName;
    TfrmCMN997 form;
    choose(form, "02", "B2");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(recorder.calls.size(), 0u);

    EXPECT_EQ(Session.CO, "02");
    EXPECT_EQ(Session.LookupCO, "02");
    EXPECT_EQ(Session.COName, "Second Trading");
    EXPECT_EQ(Session.Branch, "B2");
    EXPECT_EQ(Session.LookupBranch, "B2");
    EXPECT_EQ(Session.BRName, "Branch Two");
    EXPECT_EQ(Session.BranchCategory, "T");
    EXPECT_EQ(Session.AP, 2403);
    EXPECT_EQ(Session.APFromDate, "2024/02/15");
    EXPECT_EQ((QStringList{Session.SHSTK, Session.SHCRD, Session.SHDEB, Session.SHGLG, Session.SHPUR, Session.SHVIP}),
              QStringList({"B1", "B3", "B2", "B1", "B3", "B2"}));
    EXPECT_EQ(sfvel_GetParam("BRANCH", 2), "till-B2");
    EXPECT_EQ(sfvel_GetAccess("FLT", 1), "Y");
    EXPECT_EQ(Session.ProgramList, QStringList({"Debtors", "Stock"}));
    EXPECT_EQ(SignInState.SelectedCO, "02");
    EXPECT_EQ(SignInState.SelectedBranch, "B2");
    // The session keeps its name and file; the user is the same.
    EXPECT_EQ(Session.SessionName, sessionName);
    EXPECT_EQ(Session.UserCode, "CLERK");
}

// Codes that hold a "-" beside the same code without it: company "A-1" beside "A", each with a
// branch "001-B" beside "001". The picked items' codes are switched to whole; a dialog opened on
// the new place shows its items, and Select there reloads nothing.
TEST_F(BranchSwitch, PickedCodesWithAHyphenAreSwitchedToWhole) {
    QString rows =
        "INSERT INTO SysCompany ([CO], [COName]) VALUES ('A', 'Plain A'), ('A-1', 'Hyphen A') ;"
        "INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName], [TradingBranch], [BranchCategory]) VALUES"
        " ('A', '001', 'A One', 'A ONE', 'Y', 'T'), ('A', '001-B', 'A One B', 'A BEE', 'Y', 'T'),"
        " ('A-1', '001', 'One', 'ONE', 'Y', 'T'), ('A-1', '001-B', 'One B', 'BEE', 'Y', 'T') ;";
    for (const char* co : {"A", "A-1"}) {
        rows += QString("INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('CLERK', '%1', '001'),"
                        " ('CLERK', '%1', '001-B') ;"
                        "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
                        " ('%1', 2403, '2024/02/15', '2024/03/14', 'Y', 'Y') ;"
                        "INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
                        " ('%1', 'SALES', 'FLT', 1, 'Y') ;")
                    .arg(co);
    }
    companyRows(rows);
    // One after the other, each a switch from where the one before left the session.
    const struct {
        const char* company;  // the items picked
        const char* branch;
        QStringList branches;  // listed for the picked company
        const char* co;        // the session afterwards
        const char* br;
    } cases[] = {
        {"A-1 - Hyphen A", "001-B - BEE", {"001 - ONE", "001-B - BEE"}, "A-1", "001-B"},
        {"A-1 - Hyphen A", "001 - ONE", {"001 - ONE", "001-B - BEE"}, "A-1", "001"},
        {"A - Plain A", "001-B - A BEE", {"001 - A ONE", "001-B - A BEE"}, "A", "001-B"},
        {"A - Plain A", "001 - A ONE", {"001 - A ONE", "001-B - A BEE"}, "A", "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.company) + " / " + c.branch);
        TfrmCMN997 form;
        form.show();
        form.cmbCompany->setCurrentIndex(form.cmbCompany->findText(c.company));
        EXPECT_EQ(items(form.cmbBranch), c.branches);
        form.cmbBranch->setCurrentIndex(form.cmbBranch->findText(c.branch));
        form.btnSelectClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(Session.CO, c.co);
        EXPECT_EQ(Session.Branch, c.br);
        EXPECT_EQ(recorder.calls.size(), 0u);

        TfrmCMN997 again;
        again.show();
        EXPECT_EQ(again.cmbCompany->currentText(), c.company);
        EXPECT_EQ(again.cmbBranch->currentText(), c.branch);
        again.btnSelectClick();
        EXPECT_EQ(again.result(), QDialog::Rejected) << "the session's own branch closes as Cancel";
        EXPECT_EQ(Session.CO, c.co);
        EXPECT_EQ(Session.Branch, c.br);
    }
}

// Each refusal and each failure puts the whole session back and keeps the dialog open.
TEST_F(BranchSwitch, EveryRefusalPutsTheSessionBackAndKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        const char* co;
        const char* branch;
        const char* companySql;   // run while the dialog is open
        Kind shown;               // the last dialog
        const char* errorNo;
        const char* message;      // what it shows
        const char* lastError;    // afterwards (the system error dialog clears it)
    };
    const Case cases[] = {
        {"user not allowed", "01", "S1", "", Kind::SystemError, "900001",
         "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : S1", ""},
        {"no period", "03", "C1", "", Kind::SystemError, "900002", "Accounting Period NOT Defined for Date : 2024/03/01",
         ""},
        {"no branch data", "02", "B2", "DELETE FROM SysBranch WHERE [CO] = '02' AND [Branch] = 'B2' ;",
         Kind::SystemError, "900002", "Branch Data NOT FOUND for Branch : [02] - B2", ""},
        {"module refused", "02", "B1", "", Kind::SecurityAccess, "FLT [1]", "", "Access Denied"},
        {"read fails", "02", "B2", "DROP TABLE SysBRShare ;", Kind::MessageBox, "", "no such table", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const QStringList before = switched();
        TfrmCMN997 form;
        choose(form, c.co, c.branch, [&] {
            if (*c.companySql) companyRows(c.companySql);
        });
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.result(), 0);
        EXPECT_EQ(switched(), before);
        EXPECT_EQ(Session.LastError, c.lastError);
        ASSERT_FALSE(recorder.calls.empty());
        const auto& shown = recorder.last();
        EXPECT_EQ(shown.kind, c.shown);
        EXPECT_EQ(shown.errorNo, c.errorNo);
        EXPECT_TRUE(shown.message.contains(c.message)) << shown.message.toStdString();
        if (c.shown == Kind::SystemError) {
            EXPECT_EQ(shown.prgName, "CMN997");
            EXPECT_EQ(shown.routine, "SwopBranch");
        }
        // A read that fails shows its own error before the switch reports that it ended.
        if (c.shown == Kind::MessageBox) {
            EXPECT_EQ(recorder.of(Kind::SystemError).at(0).errorNo, "500007");
        }
        form.close();
    }
}

TEST_F(BranchSwitch, MenuModuleSkipsTheAccessCheckAndOthersUseAccessNumberOne) {
    struct Case {
        const char* module;
        int moduleAccessNo;
        const char* branch;
        bool switches;
    };
    // CLERK is refused FLT 1 at 02/B1 and has no right at all for module MNU anywhere.
    const Case cases[] = {{"MNU", 1, "B1", true}, {"FLT", 5, "B2", true}, {"FLT", 5, "B1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.branch);
        restart();
        Session.ModCode = c.module;
        Session.ModuleAccessNo = c.moduleAccessNo;
        TfrmCMN997 form;
        choose(form, "02", c.branch);
        EXPECT_EQ(form.result() == QDialog::Accepted, c.switches);
        EXPECT_EQ(Session.Branch, c.switches ? c.branch : "HQ");
        EXPECT_EQ(recorder.count(Kind::SecurityAccess), c.switches ? 0 : 1);
        form.close();
    }
}

TEST_F(BranchSwitch, KeysOfTheDialog) {
    TfrmCMN997 form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();

    // Enter in the company list goes on to the branch list; Enter there selects.
    form.cmbCompany->setFocus();
    form.cmbCompany->setCurrentIndex(1);
    press(form.cmbCompany, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), form.cmbBranch);
    form.cmbBranch->setCurrentIndex(1);

    // F2 shows the shared branches of the session's branch, over this dialog.
    press(form.cmbBranch, Qt::Key_F2);
    ASSERT_EQ(recorder.count(Kind::Form), 1);
    EXPECT_EQ(recorder.last().formClass, "TfrmCMN997A");

    press(form.cmbBranch, Qt::Key_Enter);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Session.Branch, "B2");

    // With no branch list to pick from, Enter in the company list selects at once.
    TfrmCMN997 again;
    again.show();
    again.cmbBranch->setEnabled(false);
    press(again.cmbCompany, Qt::Key_Return);
    EXPECT_EQ(again.result(), QDialog::Rejected) << "the session's own branch closes as Cancel";

    TfrmCMN997 cancelled;
    cancelled.show();
    QApplication::setActiveWindow(&cancelled);
    press(cancelled.cmbCompany, Qt::Key_Escape);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST_F(BranchSwitch, ClosingTheSharedBranchesGivesTheFocusBackSoTheNextEnterSelects) {
    companyRows("INSERT INTO SysBRShare ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP])"
                " VALUES ('01', 'HQ', 'HQ', 'HQ', 'HQ', 'HQ', 'HQ', 'HQ') ;");
    // The shared branches shown over the dialog as the program shows them, and closed with Esc.
    recorder.formScripts.push_back([](QDialog& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(dialog.isVisible());
        testsupport::pressKeys(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    TfrmCMN997 form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.cmbCompany->setCurrentIndex(sg_FindComboIndex("02", form.cmbCompany, true));
    form.cmbBranch->setCurrentIndex(sg_FindComboIndex("B2", form.cmbBranch, true));
    form.cmbBranch->setFocus();
    testsupport::pressKeys(&form, Qt::Key_F2);
    QApplication::processEvents();  // the window system's answers, before the next key
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.last().formClass, "TfrmCMN997A");
    EXPECT_EQ(QApplication::focusWidget(), form.cmbBranch);
    testsupport::pressKeys(&form, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Session.Branch, "B2");
}

// ---------------------------------------------------------------------------------------------
// Shared branches

TEST_F(BranchSwitch, SharedBranchesShowEachModulesBranchByName) {
    Session.CO = "02";
    Session.COName = "Second Trading";
    Session.Branch = "B2";
    Session.BRName = "Branch Two";
    TfrmCMN997A form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Shard Branches ");
    EXPECT_EQ(form.StatusBar1->panel(0).Text, "CMN997A");
    EXPECT_EQ(form.edCompany->text(), "02 - Second Trading");
    EXPECT_EQ(form.edBranch->text(), "B2 - Branch Two");
    EXPECT_EQ((QStringList{form.edSHSTK->text(), form.edSHCRD->text(), form.edSHDEB->text(), form.edSHGLG->text(),
                           form.edSHPUR->text(), form.edSHVIP->text()}),
              QStringList({"B1 - Branch One", "B3 - Branch Three", "B2 - Branch Two", "B1 - Branch One",
                           "B3 - Branch Three", "B2 - Branch Two"}));
    EXPECT_EQ(recorder.calls.size(), 0u);
    form.acExit->trigger();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BranchSwitch, SharedBranchesWithoutARowOrUnreadableCloseWithTheirError) {
    struct Case {
        const char* companySql;
        const char* errorNo;
        const char* message;
    };
    const Case cases[] = {{"", "900001", "NO Shared Branches Loaded"},
                          {"DROP TABLE SysBRShare ;", "900002", "SQL Error on Table: SysBRShare :-\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorNo);
        recorder.clear();
        if (*c.companySql) companyRows(c.companySql);
        TfrmCMN997A form;  // the session's own 01/HQ has no row
        form.show();
        ASSERT_EQ(recorder.count(Kind::SystemError), 1);
        EXPECT_EQ(recorder.last().errorNo, c.errorNo);
        EXPECT_TRUE(recorder.last().message.contains(c.message)) << recorder.last().message.toStdString();
        EXPECT_EQ(recorder.last().prgName, "CMN997A");
        EXPECT_EQ(recorder.last().routine, "FormShow");
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
}

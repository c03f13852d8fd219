/*
 * Drives the code-table list TfrmUTL924 and its editor TfrmUTL924A end to end against the
 * fixture's company database. It checks what they show, what a save writes to SysCodeMaster, the
 * CSV export of the codes and its copies to the folders the STK parameters name, and the ranging
 * of codes to offline tills. openList plays the launcher: it puts a Contract into the session's
 * work values and makes the list, after which the work values read empty again. Editors and
 * pickers the list opens are scripted beforehand through nextForm, and the recorder keeps every
 * box, message and error raised. The two-workstation tests run this program again as peers that
 * pause at each diagnostic box, so the parent can interleave their exports.
 */
#include "VehicleFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "core/VelGridPrinter.h"
#include "fleet/UTL924.h"
#include "fleet/UTL924A.h"
#include "fleet/VEL007.h"
#include "platform/ReplacingFile.h"
#include "support/FileFeatures.h"
#include "support/OtherUser.h"
#include "support/TestPeer.h"
#include "support/TextPrinting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using Kind = RecordingDialogs::Kind;
using testsupport::TestPeer;


// A caller's contract: flags in the order GL required, user fields 1 to 3, allow VAT, transaction
// type; the captions of code and description, then of user fields 1 to 3 with their explanations.
struct Contract {
    QString codeType;
    // Six characters, one per flag in the order above; openList copies each with mid(i, 1), so a
    // shorter string leaves the later flag work values empty.
    QString flags = QStringLiteral("NNNNNN");
    QString codeCaption = {};
    QString descCaption = {};
    QStringList userCaptions = {};  // caption 1, explanation 1, caption 2, …
};

// Company 01 has the vehicle types CAR and TRK, the fuel types DSL and PET and the transmission
// types AUT and MAN (the vehicle fixture's), and company 02 the vehicle type VAN.
class CodeTables : public VehicleFixture {
protected:
    // Adds a company 02 code of the vehicle type, so tests can tell company 01's codes from
    // another company's code of the same type, as the duplicate test does with VAN.
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES ('02','FLTVHT','VAN','VAN') ;");
    }
    void TearDown() override {
        // The lists are destroyed before the base teardown runs, so no form a test opened outlives
        // the fixture.
        lists.clear();
        VehicleFixture::TearDown();
    }

    // A code table as the launcher opens it: contract and title in the session, made, shown.
    TfrmUTL924* openList(const Contract& c, const QString& title = QStringLiteral("Code Table [")) {
        // Clears the work values first, so nothing a previous list left behind leaks into this
        // contract.
        sg_ClearWorkValues(QString());
        // The layout is: slot 1 the code type, slots 2 to 7 one flag each, 8 and 9 the code and
        // description captions, and 10 onward the user-field captions and explanations in pairs;
        // the first test checks slots 1 to 15 are empty once the list is made.
        Session.WorkStr[1] = c.codeType;
        for (int i = 0; i < 6; ++i) Session.WorkStr[2 + i] = c.flags.mid(i, 1);
        Session.WorkStr[8] = c.codeCaption;
        Session.WorkStr[9] = c.descCaption;
        for (int i = 0; i < c.userCaptions.size(); ++i) Session.WorkStr[10 + i] = c.userCaptions[i];
        // The pending title is the given prefix, the code type and a closing bracket: for FLTFUL
        // with the default prefix, "Code Table [FLTFUL]", which the editor later shows after
        // "System Utilities : ".
        Session.PendingTitle = title + c.codeType + "]";
        // The list is kept in lists so it lives for the rest of the test; the returned pointer is
        // valid only until lists is cleared.
        lists.push_back(std::make_unique<TfrmUTL924>());
        TfrmUTL924* list = lists.back().get();
        list->show();
        // Focuses the new list so key presses the tests send, such as F5 and F9, reach it.
        focusWindow(list);
        return list;
    }
    // A contract with all six flags on and a caption and explanation for each user field; Kind,
    // Function and Spare become the list's user-field column headings.
    static Contract allFlags(const QString& codeType) {
        return {codeType, "YYYYYY", "", "", {"Kind", "P, K or D", "Function", "the program", "Spare", "free"}};
    }

    // The codes in the list's grid, in the order the grid shows them.
    static QStringList listed(const TfrmUTL924* list) { return listedValues(list->cxGrid1, "Code"); }
    static QStringList shownColumns(const TfrmUTL924* list) { return shownCaptions(list->cxGrid1); }
    // RecID of company 01's code of the given type, used to open the editor directly with
    // showEditor.
    int recID(const QString& type, const QString& code) {
        return stored("SysCodeMaster", "RecID", "CO = '01' AND CodeType = '" + type + "' AND Code = '" + code + "'").toInt();
    }
    // Every column a save writes, of the company's code, in the order of the INSERT.
    QString row(const QString& type, const QString& code) {
        // Only company 01's row is read, so company 02's code of the same name never answers for
        // it.
        const db::ResultSet rows = databases.company->query(
            "SELECT * FROM SysCodeMaster WHERE CO = '01' AND CodeType = '" + type + "' AND Code = '" + code + "'");
        if (rows.isEmpty()) return QStringLiteral("<none>");
        QStringList out;
        // For example, a vehicle type changed to HEAVY TRUCK with no optional field shown reads
        // "HEAVY TRUCK||||0|N|||0": the description, three empty user fields, account 0, allow VAT
        // N, no transaction type, an empty system field and sub-account 0.
        for (const char* c : {"Description", "UserFld1", "UserFld2", "UserFld3", "GLAccNo", "AllowVAT", "TxTp",
                              "SystemField", "GLSubAccNo"})
            out << rows.text(0, c);
        return out.join('|');
    }
    // The editor the list opens next is scripted, then saved unless the script closed it.
    void nextEditor(std::function<void(TfrmUTL924A&)> script) { nextForm<TfrmUTL924A>(std::move(script)); }

    // Owns every list openList makes; the looping tests clear it between cases so each case starts
    // with no list open.
    std::vector<std::unique_ptr<TfrmUTL924>> lists;
};

// ---------------------------------------------------------------------------------------------
// The list

TEST_F(CodeTables, EachListKeepsTheCodeTypeItsCallerGaveIt) {
    // Two lists of different code types are opened side by side to show each keeps its own type
    // once the shared work values are cleared.
    TfrmUTL924* vehicles = openList({"FLTVHT", "NNNNNN", "Vehicle Type Code", "Type Description"}, "Vehicle Types [");
    // The contract went into the list; the work values are free again.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(Session.WorkStr[i], "") << i;
    EXPECT_EQ(vehicles->windowTitle(), "System Utilities : Vehicle Types [FLTVHT]");
    EXPECT_EQ(vehicles->StatusBar1->panel(1).Text, "Vehicle Types [FLTVHT]");
    EXPECT_EQ(vehicles->Mask(), "YYYYNYNNNN");
    EXPECT_EQ(listed(vehicles), (QStringList{"CAR", "TRK"}));
    EXPECT_EQ(shownColumns(vehicles), (QStringList{"Vehicle Type Code", "Type Description"}));
    // A printed code table is headed with its own name.
    EXPECT_TRUE(vehicles->PreparePrint()->PageSettings.LeftHeader.contains(
        "UTL924 - System Utilities : Vehicle Types [FLTVHT]\r"));

    // Blank captions fall back to Code and Description as the column headings.
    TfrmUTL924* fuels = openList({"FLTFUL", "NNNNNN", "", ""});
    EXPECT_EQ(listed(fuels), (QStringList{"DSL", "PET"}));
    EXPECT_EQ(shownColumns(fuels), (QStringList{"Code", "Description"}));

    // An add in the fuel list writes a fuel type; the vehicle list reads only its own.
    nextEditor([](TfrmUTL924A& e) {
        EXPECT_EQ(e.windowTitle(), "System Utilities : Code Table [FLTFUL]");
        e.edtCode->setText("LPG");
        e.edtDescription->setText("GAS");
    });
    // AddExecute opens the scripted editor, whose save writes the row; the list then shows LPG
    // between DSL and PET in code order.
    fuels->AddExecute();
    EXPECT_EQ(listed(fuels), (QStringList{"DSL", "LPG", "PET"}));
    EXPECT_EQ(stored("SysCodeMaster", "CodeType", "Code = 'LPG'"), "FLTFUL");
    // The vehicle list is reloaded to show the new fuel code does not appear under FLTVHT.
    vehicles->GridRestoreExecute();
    EXPECT_EQ(listed(vehicles), (QStringList{"CAR", "TRK"}));
}

TEST_F(CodeTables, EachOptionalColumnShowsAndWidensTheList) {
    // The width of a list with no optional column is the base the wider lists are measured from.
    const int narrow = openList({"FLTVHT"})->width();
    TfrmUTL924* wide = openList(allFlags("FLTVHT"));
    EXPECT_EQ(shownColumns(wide),
              (QStringList{"Code", "Description", "GL. Acc.No", "Kind", "Function", "Spare", "Allow VAT", "TxTp"}));
    // Allow VAT alone adds 70 (see the one-flag list below), so the other five optional columns
    // together add 4 * 80 + 70 = 390.
    EXPECT_EQ(wide->width() - narrow, 4 * 80 + 2 * 70);
    // One flag, one column.
    TfrmUTL924* one = openList({"FLTVHT", "NNNNYN"});
    EXPECT_EQ(shownColumns(one), (QStringList{"Code", "Description", "Allow VAT"}));
    EXPECT_EQ(one->width() - narrow, 70);
}

TEST_F(CodeTables, RangingOffersExportForTheScaleCodesAndRangingWhereTheBranchAllowsIt) {
    // Each case gives a code type, the text of BRANCH parameter 134, and whether Export to CSV and
    // Range to Tills should be enabled.
    struct Case {
        const char* codeType;
        const char* branch134;
        bool exports;
        bool ranges;
    };
    // Export follows the code type alone: STKSRG and STKCAG export, FLTVHT does not. Ranging needs
    // the parameter to be exactly "Y"; the lower-case "y" case shows it is not taken as yes.
    const Case cases[] = {
        {"FLTVHT", "N", false, false}, {"FLTVHT", "Y", false, true}, {"STKSRG", "", true, false},
        {"STKCAG", "Y", true, true},   {"STKSRG", "y", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeType) + " BRANCH 134 " + c.branch134);
        // Parameters are cleared first, so only this case's branch parameter is set.
        Session.Parameters.clear();
        Session.Parameters.add({"BRANCH", 134, "", c.branch134});
        TfrmUTL924* list = openList({c.codeType});
        EXPECT_EQ(list->actExportCSV->isEnabled(), c.exports);
        EXPECT_EQ(list->actRangeToTills->isEnabled(), c.ranges);
        // The ranging group is shown when at least one of its two actions is offered.
        EXPECT_EQ(list->grpRanging->isVisibleTo(list), c.exports || c.ranges);
        QStringList buttons;
        // Only buttons visible within the list count, so an action not offered has no button in
        // the comparison.
        for (const QToolButton* b : list->grpRanging->findChildren<QToolButton*>())
            if (b->isVisibleTo(list)) buttons << b->text();
        QStringList offered;
        if (c.exports) offered << "Export to CSV";
        if (c.ranges) offered << "Range to Tills";
        EXPECT_EQ(buttons, offered);
        // A key that is not offered does nothing.
        recorder.clear();
        // F5 asks the export's yes/no question only where export is offered; elsewhere no question
        // is recorded.
        pressKey(Qt::Key_F5);
        EXPECT_EQ(recorder.count(Kind::AskYesNo), c.exports ? 1 : 0);
        // Clearing lists closes this case's list before the next case opens its own.
        lists.clear();
    }
}

TEST_F(CodeTables, AFailedReadShowsItsOwnNumberAndLeavesTheListEmpty) {
    // Dropping the table makes the list's read fail as soon as the list is made.
    companyRows("DROP TABLE SysCodeMaster ;");
    TfrmUTL924* list = openList({"FLTVHT"});
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    const auto& error = recorder.last();
    // The list's own number 924-001 and routine BuildGrid tell this read apart; the editor's read
    // failure carries 924A-001 instead.
    EXPECT_EQ(error.errorNo, "924-001");
    EXPECT_TRUE(error.message.startsWith("\rSQL Error on Table: SysCodeMaster :-\r")) << error.message.toStdString();
    EXPECT_EQ(error.routine, "BuildGrid");
    EXPECT_EQ(error.prgName, "Uni");
    // After the failure the grid holds no codes at all.
    EXPECT_EQ(listed(list), QStringList());
}

TEST_F(CodeTables, ADoubleClickChangesTheCodeAndTheListReturnsToIt) {
    TfrmUTL924* list = openList({"FLTVHT"});
    // Locating TRK makes it the current row, which the double-click then opens.
    ASSERT_TRUE(list->cxGrid1->locate("Code", "TRK"));
    nextEditor([](TfrmUTL924A& e) {
        // Function 2 is what a double-click gives the editor; the code is then read-only and out
        // of the focus chain, so focus starts on the description.
        EXPECT_EQ(e.xFunction, 2);
        EXPECT_EQ(e.edtCode->text(), "TRK");
        EXPECT_TRUE(e.edtCode->isReadOnly());
        EXPECT_EQ(e.edtCode->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(QApplication::focusWidget(), e.edtDescription);
        e.edtDescription->setText("HEAVY TRUCK");
    });
    doubleClickCurrentRow(list->cxGrid1);
    // Only the list remains open once the editor has saved and closed.
    EXPECT_EQ(forms(), 1);
    // With allow VAT hidden, a change stores N here, while an add of a new code (next test) stores
    // Y.
    EXPECT_EQ(row("FLTVHT", "TRK"), "HEAVY TRUCK||||0|N|||0");
    // The reloaded list puts its current row back on the changed code.
    EXPECT_EQ(list->cxGrid1->value("Code").toString(), "TRK");
}

// ---------------------------------------------------------------------------------------------
// The editor

TEST_F(CodeTables, TheFleetCodeTypesAskForCodeAndDescriptionOnly) {
    // With every flag off, only code and description are shown, under the contract's captions.
    TfrmUTL924* list = openList({"FLTVHT", "NNNNNN", "Vehicle Type Code", "Type Description"});
    nextEditor([&](TfrmUTL924A& e) {
        for (QWidget* f : std::initializer_list<QWidget*>{e.edtGLAccNo, e.chkAllowVAT, e.cbxTxTp, e.edtUserFld1,
                                                         e.edtUserFld2, e.edtUserFld3})
            EXPECT_FALSE(e.Shows(f)) << f->metaObject()->className();
        EXPECT_TRUE(e.Shows(e.edtCode));
        EXPECT_TRUE(e.Shows(e.edtDescription));
        EXPECT_EQ(QApplication::focusWidget(), e.edtCode);
        // The captions of the contract, the code and description upper case and limited.
        const auto caption = [&](QWidget* f) {
            for (QLabel* l : e.findChildren<QLabel*>())
                if (l->buddy() == f) return l->text();
            return QString();
        };
        EXPECT_EQ(caption(e.edtCode), "Vehicle Type Code");
        EXPECT_EQ(caption(e.edtDescription), "Type Description");
        EXPECT_EQ(e.edtCode->maxLength(), 10);
        EXPECT_EQ(e.edtDescription->maxLength(), 100);
        // The code is typed key by key in lower case and reads back upper case.
        QTest::keyClicks(e.edtCode, "bus");
        EXPECT_EQ(e.edtCode->text(), "BUS");
        // The apostrophe in the description checks that a save stores a quote as typed.
        e.edtDescription->setText("O'HARE BUS");
    });
    list->AddExecute();
    // Hidden fields go in as the contract leaves them: no user fields, no account, no type; the
    // allow-VAT box starts ticked.
    EXPECT_EQ(row("FLTVHT", "BUS"), "O'HARE BUS||||0|Y|||0");
    // The new row belongs to the session's company, 01.
    EXPECT_EQ(stored("SysCodeMaster", "CO", "Code = 'BUS'"), "01");
}

TEST_F(CodeTables, EveryFlagShowsTheFieldsTopToBottomWithTheirCaptions) {
    // Three transaction types: SAL and JNL post to the ledger (AllowGL Y) though from different
    // modules, ADJ does not; the editor should offer exactly the two with Y.
    companyRows("INSERT INTO SysTxTp (ModCode, TxTp, TxTpDesc, AllowGL) VALUES"
                " ('STK','SAL','SALES','Y'), ('STK','ADJ','ADJUSTMENT','N'), ('GLG','JNL','JOURNAL','Y') ;");
    TfrmUTL924* list = openList(allFlags("STKSRG"));
    nextEditor([&](TfrmUTL924A& e) {
        // The fields in the order they should appear from top to bottom with every flag on; each
        // must sit lower than the one before it.
        const std::vector<QWidget*> order = {e.edtCode,     e.edtDescription, e.edtGLAccNo, e.chkAllowVAT,
                                             e.cbxTxTp,     e.edtUserFld1,    e.edtUserFld2, e.edtUserFld3};
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_TRUE(e.Shows(order[i])) << i;
            if (i > 0) {
                // Each field's top is compared in the editor's own coordinates, so fields in
                // different panels can still be ordered.
                EXPECT_GT(order[i]->mapTo(&e, QPoint()).y(), order[i - 1]->mapTo(&e, QPoint()).y()) << i;
            }
        }
        EXPECT_TRUE(e.edtGLAccName->isReadOnly());
        EXPECT_TRUE(e.chkAllowVAT->isChecked());
        // The transaction types that post to the ledger, none chosen.
        QStringList items;
        for (int i = 0; i < e.cbxTxTp->count(); ++i) items << e.cbxTxTp->itemText(i);
        // Items read code, a dash and description, in code order: JNL from another module is
        // offered because only ledger posting decides, and ADJ is left out.
        EXPECT_EQ(items, (QStringList{"JNL - JOURNAL", "SAL - SALES"}));
        // No transaction type is chosen until the user picks one.
        EXPECT_EQ(e.cbxTxTp->currentIndex(), -1);
        EXPECT_EQ(e.lblUserDesc1->text(), "P, K or D");
        EXPECT_EQ(e.lblUserDesc3->text(), "free");
        for (QLabel* l : e.findChildren<QLabel*>()) {
            if (l->buddy() == e.edtUserFld2) {
                EXPECT_EQ(l->text(), "Function");
            }
        }
        EXPECT_EQ(e.edtUserFld1->maxLength(), 50);

        e.edtCode->setText("S1");
        e.edtDescription->setText("SCALE ONE");
        e.chkAllowVAT->setChecked(false);
        // Index 1 is "SAL - SALES", so the saved TxTp is SAL.
        e.cbxTxTp->setCurrentIndex(1);
        e.edtUserFld1->setText("A");
        e.edtUserFld2->setText("B");
        e.edtUserFld3->setText("C");
    });
    list->AddExecute();
    // The row reads description, the three user fields, account 0, allow VAT N from the cleared
    // box, then SAL.
    EXPECT_EQ(row("STKSRG", "S1"), "SCALE ONE|A|B|C|0|N|SAL||0");

    // The stored row comes back into its fields.
    nextEditor([&](TfrmUTL924A& e) {
        EXPECT_EQ(e.edtUserFld2->text(), "B");
        EXPECT_FALSE(e.chkAllowVAT->isChecked());
        // The combo's chosen item is found again from the stored code SAL.
        EXPECT_EQ(fld_ComboCode(e.cbxTxTp), "SAL");
        e.chkAllowVAT->setChecked(true);
        e.edtUserFld3->clear();
    });
    list->UpdateExecute();
    // The cleared third user field is stored empty and the ticked box as Y; the rest is unchanged.
    EXPECT_EQ(row("STKSRG", "S1"), "SCALE ONE|A|B||0|Y|SAL||0");
}

TEST_F(CodeTables, BillingCodesChooseABillingGroup) {
    // Codes of type SVMBLG become the choices of the SVMBIL editor's combo.
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
                " ('01','SVMBLG','MTH','MONTHLY'), ('01','SVMBLG','ANN','ANNUAL') ;");
    // Only the sixth flag is on; for this code type it shows the combo captioned Billing Group
    // rather than a transaction type.
    TfrmUTL924* list = openList({"SVMBIL", "NNNNNY"});
    nextEditor([&](TfrmUTL924A& e) {
        for (QLabel* l : e.findChildren<QLabel*>()) {
            if (l->buddy() == e.cbxTxTp) {
                EXPECT_EQ(l->text(), "Billing Group");
            }
        }
        QStringList items;
        for (int i = 0; i < e.cbxTxTp->count(); ++i) items << e.cbxTxTp->itemText(i);
        // ANN comes before MTH: the items follow code order, not the order of the insert.
        EXPECT_EQ(items, (QStringList{"ANN - ANNUAL", "MTH - MONTHLY"}));
        e.edtCode->setText("B1");
        e.edtDescription->setText("BILLING ONE");
        // Index 1 is "MTH - MONTHLY", and its code is what the TxTp column receives.
        e.cbxTxTp->setCurrentIndex(1);
    });
    list->AddExecute();
    EXPECT_EQ(stored("SysCodeMaster", "TxTp", "Code = 'B1'"), "MTH");
}

TEST_F(CodeTables, ADuplicateIsTheSameCodeOfTheSameTypeAndCompany) {
    TfrmUTL924* vehicles = openList({"FLTVHT"});
    nextEditor([&](TfrmUTL924A& e) {
        // TRK already exists for company 01, so this first save is refused, the editor stays open
        // and focus returns to the code.
        e.edtCode->setText("TRK");
        e.edtDescription->setText("AGAIN");
        e.actSave->trigger();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(statusText(), "Duplicate Code Entered");
        EXPECT_EQ(QApplication::focusWidget(), e.edtCode);
        e.edtCode->setText("VAN");  // company 02 has it
    });
    // The second try with VAN saves, since company 02's VAN does not count as a duplicate for
    // company 01.
    vehicles->AddExecute();
    EXPECT_EQ(row("FLTVHT", "VAN"), "AGAIN||||0|Y|||0");
    // The refused save left the existing TRK as the only one.
    EXPECT_EQ(count("SysCodeMaster", "Code = 'TRK'"), 1);

    // TRK is free as a fuel code: a duplicate also needs the same code type.
    TfrmUTL924* fuels = openList({"FLTFUL"});
    nextEditor([&](TfrmUTL924A& e) {
        e.edtCode->setText("TRK");
        e.edtDescription->setText("TRUCK DIESEL");
    });
    fuels->AddExecute();
    EXPECT_EQ(row("FLTFUL", "TRK"), "TRUCK DIESEL||||0|Y|||0");
}

TEST_F(CodeTables, CodeAndDescriptionAreRequiredInThatOrder) {
    TfrmUTL924* list = openList({"FLTVHT"});
    nextEditor([&](TfrmUTL924A& e) {
        // An empty code is refused before the description is looked at, and a code of only spaces
        // counts as empty.
        e.actSave->trigger();
        EXPECT_EQ(statusText(), "Enter the Code");
        EXPECT_EQ(QApplication::focusWidget(), e.edtCode);
        e.edtCode->setText("  ");
        e.actSave->trigger();
        EXPECT_EQ(statusText(), "Enter the Code");
        e.edtCode->setText("X");
        e.actSave->trigger();
        EXPECT_EQ(statusText(), "Enter the Description");
        EXPECT_EQ(QApplication::focusWidget(), e.edtDescription);
        // reject closes the editor unsaved, so AddExecute returns with no row written.
        e.reject();
    });
    list->AddExecute();
    EXPECT_EQ(count("SysCodeMaster", "Code = 'X'"), 0);
}

TEST_F(CodeTables, TheCodeTypesWithRulesOfTheirOwnCheckTheirUserFields) {
    // Each case types the first two user fields for a code type and gives either the refusal
    // expected or the two fields as stored.
    struct Case {
        const char* codeType;
        const char* userFld1;
        const char* userFld2;
        const char* refusal;  // empty: saved
        const char* stored;   // UserFld1|UserFld2 as saved
    };
    // BRCPIK needs user field 1 to be one of its kinds: K passes, blank and X fail. STKLBL with S
    // stores no program function, with U requires one, and X passes with an empty field 2. STKPBB
    // needs a nonzero number of days: 7.9 is stored as 7 and -3 as typed. FLTVHT has no rule of
    // its own.
    const Case cases[] = {
        {"BRCPIK", "", "", "Select The Picker/Packer/Driver Type", ""},
        {"BRCPIK", "X", "", "Select The Picker/Packer/Driver Type", ""},
        {"BRCPIK", "K", "ANY", "", "K|ANY"},
        {"STKLBL", "S", "PRG100", "", "S|"},  // a system label has no program function
        {"STKLBL", "U", " ", "A Program Function must be supplied", ""},
        {"STKLBL", "U", "PRG100", "", "U|PRG100"},
        {"STKLBL", "X", "", "", "X|"},
        {"STKPBB", "", "", "Enter the Number of Days", ""},
        {"STKPBB", "0", "", "Enter the Number of Days", ""},
        {"STKPBB", "ABC", "", "Enter the Number of Days", ""},
        {"STKPBB", "1-2", "", "Enter the Number of Days", ""},
        {"STKPBB", "7.9", "", "", "7|"},
        {"STKPBB", "-3", "", "", "-3|"},
        {"FLTVHT", "P", "Q", "", "P|Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeType) + " [" + c.userFld1 + "] [" + c.userFld2 + "]");
        // Flags NYYNNN show user fields 1 and 2 only.
        TfrmUTL924* list = openList({c.codeType, "NYYNNN"});
        nextEditor([&](TfrmUTL924A& e) {
            e.edtCode->setText("C1");
            e.edtDescription->setText("CODE ONE");
            e.edtUserFld1->setText(c.userFld1);
            e.edtUserFld2->setText(c.userFld2);
            e.actSave->trigger();
            // An empty refusal string means the save should go through and the editor close.
            if (*c.refusal) {
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(statusText(), c.refusal);
                // Only the program-function refusal puts focus on user field 2; every other
                // refusal here goes to user field 1.
                const bool second = QString(c.refusal).startsWith("A Program");
                EXPECT_EQ(QApplication::focusWidget(), second ? e.edtUserFld2 : e.edtUserFld1);
                e.reject();
            }
        });
        list->AddExecute();
        const db::ResultSet saved = databases.company->query(
            "SELECT UserFld1 + '|' + UserFld2 AS Kept FROM SysCodeMaster WHERE Code = 'C1'");
        EXPECT_EQ(saved.isEmpty() ? QString("<none>") : saved.text(0, "Kept"),
                  *c.refusal ? QString("<none>") : QString(c.stored));
        // The code is deleted and the list closed so the next case can add C1 again.
        companyRows("DELETE FROM SysCodeMaster WHERE Code = 'C1' ;");
        lists.clear();
    }
}

TEST_F(CodeTables, ALabelKeepsItsProgramFunctionWhenTheFieldIsNotShown) {
    // A user label with its program function, to be changed while field 2 is hidden.
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld1, UserFld2) VALUES"
                " ('01','STKLBL','L1','SHELF LABEL','U','PRINTLBL') ;");
    TfrmUTL924* list = openList({"STKLBL", "NYNNNN"});
    nextEditor([](TfrmUTL924A& e) { EXPECT_FALSE(e.Shows(e.edtUserFld2)); });
    list->UpdateExecute();
    // The hidden program function PRINTLBL survives the save, whereas a label saved as S loses it.
    EXPECT_EQ(row("STKLBL", "L1"), "SHELF LABEL|U|PRINTLBL||0|N|||0");
}

TEST_F(CodeTables, DeleteRemovesTheCodeAfterShowingItDisabled) {
    TfrmUTL924* list = openList({"FLTVHT"});
    ASSERT_TRUE(list->cxGrid1->locate("Code", "CAR"));
    nextEditor([](TfrmUTL924A& e) {
        // For a delete the editor shows the code's fields disabled, with its save action reading
        // DELETE.
        EXPECT_FALSE(e.pnlInput->isEnabled());
        EXPECT_EQ(e.actSave->text(), "DELETE");
        EXPECT_EQ(Session.StatusTexts[1].Text, "Press [F10] to Delete");
        EXPECT_EQ(e.edtDescription->text(), "CAR");
    });
    // The scripted editor is saved as soon as its script returns, which here carries out the
    // delete.
    list->DeleteExecute();
    EXPECT_EQ(row("FLTVHT", "CAR"), "<none>");
    // The list reloads without the deleted code.
    EXPECT_EQ(listed(list), (QStringList{"TRK"}));
}

TEST_F(CodeTables, AFailedReadOfTheCodeShowsTheEditorsNumber) {
    // Opens the editor directly as a change of CAR; the script runs before the read and drops the
    // table so the read fails.
    auto editor = showEditor<TfrmUTL924A>(2, recID("FLTVHT", "CAR"), [this](TfrmUTL924A& e) {
        e.xCodeType = "FLTVHT";
        companyRows("DROP TABLE SysCodeMaster ;");
    });
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "924A-001");
    EXPECT_EQ(recorder.last().routine, "ExtractData");
    EXPECT_TRUE(recorder.last().message.startsWith("\rSQL Error on Table: SysCodeMaster :-\r"));
    // A failed read leaves the code field empty.
    EXPECT_EQ(editor->edtCode->text(), "");
}

// ---------------------------------------------------------------------------------------------
// Export to CSV

class CodeTablesExport : public CodeTables {
protected:
    // The export is written as BREAK.CSV in the Logs folder under the program folder.
    QString exportFile() const { return appFolder() + "/Logs/BREAK.CSV"; }
    QByteArray exported() const {
        QFile f(exportFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The scale codes of the company with the descriptions given, codes S1, S2, … in their order.
    TfrmUTL924* scaleCodes(const QStringList& descriptions) {
        // Each description gets the code S plus its position from 1, so {"ONE", "TWO"} gives S1
        // ONE and S2 TWO; the values are bound as parameters, so quotes in the descriptions need
        // no escaping.
        for (int i = 0; i < descriptions.size(); ++i)
            databases.company->exec("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description)"
                                    " VALUES ('01', 'STKSRG', :code, :description)",
                                    {{"code", QStringLiteral("S%1").arg(i + 1)}, {"description", descriptions[i]}});
        return openList({"STKSRG"});
    }
};

TEST_F(CodeTablesExport, TheFileHoldsEachCodeAndDescriptionAsTheScalesReadIt) {
    struct Case {
        const char* name;
        QString description;
        QByteArray line;
    };
    // Each line is code, comma, description and CR LF, with no quoting: commas and quotes go out
    // as they are. Latin-1 characters take one byte each, the Windows characters €, ’ and œ their
    // single-byte code-page values, and each character outside the code page one question mark,
    // the emoji included though it is two UTF-16 units.
    const Case cases[] = {
        {"plain", "APPLES", "S1,APPLES\r\n"},
        {"comma", "APPLES, RED", "S1,APPLES, RED\r\n"},  // no quoting: three parts
        {"quote", "5\" \"GALA\"", "S1,5\" \"GALA\"\r\n"},
        {"Latin", QString::fromUtf8("CAF\u00c9 \u00bd"), "S1,CAF\xc9 \xbd\r\n"},
        {"Windows", QString::fromUtf8("\u20ac \u2019 \u0153"), "S1,\x80 \x92 \x9c\r\n"},
        {"outside", QString::fromUtf8("\u0100\u6f22 \U0001F600"), "S1,?? ?\r\n"},
        {"empty", "", "S1,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scale codes are removed first, so the file holds only this case's line.
        companyRows("DELETE FROM SysCodeMaster WHERE CodeType = 'STKSRG' ;");
        TfrmUTL924* list = scaleCodes({c.description});
        recorder.clear();
        // The yes/no question is answered yes once, so the export goes ahead.
        recorder.yesNoAnswers = {true};
        list->ExportCSVExecute();
        EXPECT_EQ(exported(), c.line);
        lists.clear();
    }
}

TEST_F(CodeTablesExport, TheWholeListGoesInCodeOrderAndReplacesTheFile) {
    // An older file with more lines is put in place first, to show the export replaces it whole
    // rather than writing over its start.
    writeFile("app/Logs/BREAK.CSV", "OLD,FILE WITH MORE LINES\r\nOLD2,X\r\n");
    TfrmUTL924* list = scaleCodes({"ONE", "TWO", "THREE"});
    list->cxGrid1->sortBy("Description");  // what the grid shows does not change the file
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    ASSERT_EQ(recorder.count(Kind::AskYesNo), 1);
    EXPECT_EQ(recorder.of(Kind::AskYesNo)[0].title, "Scale File Export");
    EXPECT_EQ(recorder.of(Kind::AskYesNo)[0].message, "\rExport Data to CSV ?");
    // The file follows code order S1, S2, S3 although the grid is sorted by description.
    EXPECT_EQ(exported(), "S1,ONE\r\nS2,TWO\r\nS3,THREE\r\n");
    ASSERT_EQ(recorder.count(Kind::Message), 1);
    EXPECT_EQ(recorder.last().message, "BREAK.CSV Data File : Exported to OutPut Folder");
}

TEST_F(CodeTablesExport, NoWritesNothing) {
    TfrmUTL924* list = scaleCodes({"ONE"});
    // Answering no ends the export before any file is written or any message shown.
    recorder.yesNoAnswers = {false};
    list->ExportCSVExecute();
    EXPECT_EQ(exported(), "<none>");
    EXPECT_EQ(recorder.count(Kind::Message), 0);
}

TEST_F(CodeTablesExport, AFileThatCannotBeWrittenEndsTheExportWithItsReason) {
    // A file where the Logs folder should be makes the export file impossible to create.
    writeFile("app/Logs", "a file where the folder should be");
    TfrmUTL924* list = scaleCodes({"ONE"});
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    // The failure shows in a single box naming the file, and no success message follows it.
    ASSERT_EQ(recorder.count(Kind::MessageBox), 1);
    EXPECT_TRUE(recorder.last().message.contains("BREAK.CSV")) << recorder.last().message.toStdString();
    EXPECT_EQ(recorder.count(Kind::Message), 0);
}

// ---------------------------------------------------------------------------------------------
// Range to Tills

class CodeTablesRanging : public CodeTables {
protected:
    void SetUp() override {
        CodeTables::SetUp();
        QDir(appFolder()).mkpath("SQL");
        // BRANCH parameter 134 set to Y enables Range to Tills for every list in these tests.
        Session.Parameters.add({"BRANCH", 134, "", "Y"});
        // Four tills: HQ 02 and 01 offline, HQ 03 not, and NTH 05 offline in another branch; only
        // the first two should be ranged to.
        companyRows("INSERT INTO POSTillMaster ([CO], [Branch], [TillNo], [OfflineTill]) VALUES"
                    " ('01','HQ','02','Y'), ('01','HQ','01','Y'), ('01','HQ','03','N'), ('01','NTH','05','Y') ;");
    }
    // Status/Branch/TillNo/TxTp/SubAccount/RetryCnt/CreateUser/CreateMacID of each row written.
    QStringList written() {
        const QStringList columns = {"Status", "Branch", "TillNo", "TxTp", "SubAccount", "RetryCnt", "CreateUser",
                                     "CreateMacID"};
        // ORDER BY RecID gives the rows in the order they were written.
        const db::ResultSet rows =
            databases.company->query("SELECT " + columns.join(", ") + " FROM SVRTrig ORDER BY RecID");
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QString& c : columns) values << rows.text(r, c);
            out << values.join('/');
        }
        return out;
    }
};

TEST_F(CodeTablesRanging, F9TellsTheBranchsOfflineTillsToTakeTheCodeTablesOver) {
    // F9 is the key that runs Range to Tills.
    openList({"FLTVHT"});
    pressKey(Qt::Key_F9);
    // One trigger row per offline till of HQ, in till order 01 then 02 although 02 was inserted
    // first; HQ 03 (not offline) and NTH 05 (another branch) get none.
    EXPECT_EQ(written(), (QStringList{"0/HQ/01/OTLSVR/SYSCCM/0/CLERK/WS01", "0/HQ/02/OTLSVR/SYSCCM/0/CLERK/WS01"}));
    ASSERT_EQ(recorder.count(Kind::Message), 1);
    EXPECT_EQ(recorder.last().message, "Codes Ranged to Offline Tills");
    EXPECT_EQ(recorder.count(Kind::Warning), 0);
}

TEST_F(CodeTablesRanging, NothingRangedSaysWhyInsteadOfSuccess) {
    struct Case {
        const char* name;
        const char* branch;
        const char* warning;
    };
    // A branch with no offline tills and an empty branch each end in their own warning instead of
    // the success message.
    const Case cases[] = {
        {"a branch without offline tills", "SOUTH", "NO Offline TILLS FOUND "},
        {"no branch", "", "Branch Code is Blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session.Branch = c.branch;
        TfrmUTL924* list = openList({"FLTVHT"});
        recorder.clear();
        list->RangeToTillsExecute();
        EXPECT_EQ(recorder.count(Kind::Message), 0);
        ASSERT_EQ(recorder.count(Kind::Warning), 1);
        EXPECT_EQ(recorder.last().message, c.warning);
        lists.clear();
    }
    // Neither case wrote a trigger row.
    EXPECT_EQ(written(), QStringList());
}

TEST_F(CodeTablesRanging, AFailedReadIsShownOnItsOwn) {
    TfrmUTL924* list = openList({"FLTVHT"});
    // The till table is dropped after the list opens, so only the read of the offline tills fails.
    companyRows("DROP TABLE POSTillMaster ;");
    list->RangeToTillsExecute();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    // The error is shown alone: neither the missing-tills warning nor the success message follows
    // it.
    EXPECT_EQ(recorder.last().routine, "otltrig_Read_Offline_Tills");
    EXPECT_EQ(recorder.count(Kind::Message), 0);
    EXPECT_EQ(recorder.count(Kind::Warning), 0);
}

// ---------------------------------------------------------------------------------------------
// The general-ledger account

// Company 01 has the accounts 1200 BANK and 4000 SALES; company 02 has 5000.
class CodeTablesAccount : public CodeTables {
protected:
    void SetUp() override {
        CodeTables::SetUp();
        companyRows("INSERT INTO GLGAccMaster (CO, GLAccNo, Description, AccType) VALUES"
                    " ('01', 1200, 'BANK', 'A'), ('01', 4000, 'SALES', 'I'), ('02', 5000, 'OTHER', 'E') ;");
    }
    // Sets company parameter 20 alone; with Y a save requires one of the company's accounts and
    // opens the picker when none is typed, with N account 0 is accepted.
    static void companyParameter20(const QString& value) {
        Session.Parameters.clear();
        Session.Parameters.add({"CO", 20, "", value});
    }
    // The picker the editor opens next: the account chosen, or none (Exit).
    void nextPicker(int account) {
        // Account 0 means the picker is closed with Exit; any other must be a row of the picker's
        // grid and is selected.
        nextForm<TfrmVEL007>([account](TfrmVEL007& p) {
            if (account == 0) {
                p.ExitExecute();
                return;
            }
            ASSERT_TRUE(p.cxGrid1->locate("GLAccNo", account));
            p.SelectExecute();
        });
    }
    // Counts the TfrmVEL007 forms the recorder saw opened, that is how many times the picker was
    // opened.
    int pickers() const {
        int n = 0;
        for (const auto& c : recorder.of(Kind::Form)) n += c.formClass == "TfrmVEL007";
        return n;
    }
};

TEST_F(CodeTablesAccount, TheAccountMustBeOneOfTheCompanysWhenItIsAskedFor) {
    struct Case {
        const char* name;
        const char* co20;
        const char* typed;
        int picked;           // -1: no picker expected; 0: the picker is left without a choice
        const char* stored;   // GLAccNo saved; empty: refused
        const char* accName;  // shown beside it
        const char* refusal = "Enter a Valid General Ledger Account ";
    };
    // A blank inside the number is dropped, so " 4 000" reads as 4000. With parameter 20 set to Y
    // another company's 5000 is refused, and a typed 0 opens the picker just as an empty field
    // does; leaving the picker without a choice refuses the save.
    const Case cases[] = {
        {"no account allowed", "N", "", -1, "0", ""},
        {"a company account", "N", "4000", -1, "4000", "SALES"},
        {"written with a blank", "N", " 4 000", -1, "4000", "SALES"},
        {"not an account", "N", "4001", -1, "", ""},
        {"another company's", "Y", "5000", -1, "", ""},
        // Refused by the box itself, before the account is looked up.
        {"beyond the column", "Y", "9999999999", -1, "", "",
         "Number too Large for GL.Acc.No. : 9999999999  (at most 2147483647)"},
        {"no number", "Y", "12a", -1, "", "", "Invalid Number Entered for GL.Acc.No. : 12a"},
        {"required, picked", "Y", "", 1200, "1200", "BANK"},
        {"required, none picked", "Y", "0", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        companyParameter20(c.co20);
        // Flags YNNNNN show the account field and no other optional field.
        TfrmUTL924* list = openList({"STKSRG", "YNNNNN"});
        recorder.clear();
        QString accName;
        nextEditor([&](TfrmUTL924A& e) {
            EXPECT_TRUE(e.Shows(e.edtGLAccNo));
            e.edtCode->setText("A1");
            e.edtDescription->setText("ACCOUNT CODE");
            e.edtGLAccNo->setText(c.typed);
            e.actSave->trigger();
            // The account name is read after the save attempt, so it shows what the check filled
            // in, if anything.
            accName = e.edtGLAccName->text();
            if (!*c.stored) {
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(statusText().toStdString(), c.refusal);
                EXPECT_EQ(QApplication::focusWidget(), e.edtGLAccNo);
                EXPECT_EQ(e.edtGLAccNo->selectedText(), e.edtGLAccNo->text());  // typing replaces it
                e.reject();
            }
        });
        // A picker is scripted only for the cases that expect one.
        if (c.picked >= 0) nextPicker(c.picked);
        list->AddExecute();
        // The picker opens exactly once where expected and never otherwise.
        EXPECT_EQ(pickers(), c.picked >= 0 ? 1 : 0);
        EXPECT_EQ(accName, c.accName);
        EXPECT_EQ(stored("SysCodeMaster", "GLAccNo", "Code = 'A1'"), *c.stored ? c.stored : "<none>");
        companyRows("DELETE FROM SysCodeMaster WHERE Code = 'A1' ;");
        lists.clear();
    }
}

TEST_F(CodeTablesAccount, WithoutTheAccountTheCheckNeverRuns) {
    // Parameter 20 is Y, but the contract hides the account, so neither the check nor the picker
    // runs and 0 is stored.
    companyParameter20("Y");
    TfrmUTL924* list = openList({"FLTVHT"});
    nextEditor([](TfrmUTL924A& e) {
        e.edtCode->setText("NEW");
        e.edtDescription->setText("NEW TYPE");
    });
    list->AddExecute();
    EXPECT_EQ(pickers(), 0);
    EXPECT_EQ(stored("SysCodeMaster", "GLAccNo", "Code = 'NEW'"), "0");
}

TEST_F(CodeTablesAccount, LeavingTheFieldChecksItAndAWrongAccountKeepsTheFocus) {
    companyParameter20("N");
    TfrmUTL924* list = openList({"STKSRG", "YYNNNN"});
    nextEditor([&](TfrmUTL924A& e) {
        e.edtGLAccNo->setFocus();
        QTest::keyClicks(e.edtGLAccNo, "4001");
        // Tab leaves the field, which runs the check; 4001 is no account, so focus stays on the
        // field.
        pressKey(Qt::Key_Tab);
        // processEvents lets the focus change and the check it sets off finish before the
        // assertions.
        QApplication::processEvents();
        EXPECT_EQ(statusText(), "Enter a Valid General Ledger Account ");
        EXPECT_EQ(QApplication::focusWidget(), e.edtGLAccNo);

        // The wrong number is selected so the typing replaces it.
        e.edtGLAccNo->selectAll();
        QTest::keyClicks(e.edtGLAccNo, "4000");
        pressKey(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(e.edtGLAccName->text(), "SALES");
        // With a valid account, focus moves on to the next field shown, user field 1.
        EXPECT_EQ(QApplication::focusWidget(), e.edtUserFld1);
        EXPECT_EQ(e.StatusBar1->panel(1).Style, TPanelStyle::Html) << "the message is gone";

        // The picker button takes the account chosen.
        e.btnGLAccNo->click();
        EXPECT_EQ(e.edtGLAccNo->text(), "1200");
        EXPECT_EQ(e.edtGLAccName->text(), "BANK");
        // reject closes the editor unsaved once the picker has been seen.
        e.reject();
    });
    nextPicker(1200);
    list->AddExecute();
    // The picker was opened only by the button; the accounts typed earlier never opened it.
    EXPECT_EQ(pickers(), 1);
}

TEST_F(CodeTablesAccount, AStoredAccountShowsItsName) {
    // S1 stores BANK's 1200 and S2 stores 7777, which no company has.
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, GLAccNo) VALUES"
                " ('01','STKSRG','S1','SCALE ONE',1200), ('01','STKSRG','S2','SCALE TWO',7777) ;");
    TfrmUTL924* list = openList({"STKSRG", "YNNNNN"});
    // Each code is opened in turn as a change; a stored account that is not found shows an empty
    // name.
    for (const auto& [code, name] : {std::pair{"S1", "BANK"}, std::pair{"S2", ""}}) {
        ASSERT_TRUE(list->cxGrid1->locate("Code", code));
        nextEditor([&](TfrmUTL924A& e) {
            EXPECT_EQ(e.edtGLAccName->text(), name) << code;
            e.reject();
        });
        list->UpdateExecute();
    }
}

// ---------------------------------------------------------------------------------------------
// What user field 1 holds, in the list

TEST_F(CodeTables, PickersAndLabelsShowTheirKindByName) {
    // Rows of three code types with letters in user field 1; the grid's display text for that
    // column is compared, not the stored letter.
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description, UserFld1) VALUES"
                " ('01','BRCPIK','A','A','P'), ('01','BRCPIK','B','B','K'), ('01','BRCPIK','C','C','D'),"
                " ('01','BRCPIK','D','D','Z'), ('01','STKLBL','A','A','U'), ('01','STKLBL','B','B','S'),"
                " ('01','STKLBL','C','C','P'), ('01','STKPBB','A','A','P') ;");
    const auto shown = [](TfrmUTL924* list) {
        QStringList out;
        const TVelGridModel* m = list->cxGrid1->model();
        const int column = m->columnIndex("UserFld1");
        for (int row : m->order()) out << m->displayText(row, column);
        return out;
    };
    // For BRCPIK the letters P, K and D show as Picker, Packer and Driver, and the unknown Z as
    // stored.
    EXPECT_EQ(shown(openList({"BRCPIK", "NYNNNN"})), (QStringList{"Picker", "Packer", "Driver", "Z"}));
    // For STKLBL, U and S show as User and System; P is not one of them and stays P.
    EXPECT_EQ(shown(openList({"STKLBL", "NYNNNN"})), (QStringList{"User", "System", "P"}));
    // Other code types show the letter as stored.
    EXPECT_EQ(shown(openList({"STKPBB", "NYNNNN"})), (QStringList{"P"}));
}

// ---------------------------------------------------------------------------------------------
// The export's output folders

class CodeTablesOutputFolders : public CodeTablesExport {
protected:
    void SetUp() override {
        CodeTablesExport::SetUp();
        // Both output folders exist under the test's drive C folder, so only the parameters decide
        // where copies go.
        QDir(driveC()).mkpath("Scales/One");
        QDir(driveC()).mkpath("Scales/Two");
    }
    // STK parameters 181 and 217 each name an output folder for the copies, and no other parameter
    // is set.
    static void folders(const QString& stk181, const QString& stk217) {
        Session.Parameters.clear();
        Session.Parameters.add({"STK", 181, "", stk181});
        Session.Parameters.add({"STK", 217, "", stk217});
    }
    QByteArray copied(const QString& folder) const {
        QFile f(driveC() + "/Scales/" + folder + "/BREAK.CSV");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

TEST_F(CodeTablesOutputFolders, TheFileGoesToBothFoldersWithOrWithoutTheirBackslash) {
    // The first folder has surrounding blanks and no trailing backslash, the second a trailing
    // backslash; both must receive the file.
    folders(" C:\\Scales\\One ", "C:\\Scales\\Two\\");
    TfrmUTL924* list = scaleCodes({"ONE"});
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    EXPECT_EQ(copied("One"), "S1,ONE\r\n");
    EXPECT_EQ(copied("Two"), "S1,ONE\r\n");
    EXPECT_EQ(recorder.count(Kind::SystemError), 0);
    ASSERT_EQ(recorder.count(Kind::Message), 1);
    EXPECT_EQ(recorder.last().message, "BREAK.CSV Data File : Exported to OutPut Folder");
}

TEST_F(CodeTablesOutputFolders, ABlankParameterNamesNoFolder) {
    // A blank first parameter names no folder, so nothing is written at the root of drive C.
    folders("", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    EXPECT_EQ(copied("Two"), "S1,ONE\r\n");
    EXPECT_FALSE(QFile::exists(driveC() + "/BREAK.CSV"));
    EXPECT_EQ(recorder.count(Kind::SystemError), 0);
    EXPECT_EQ(recorder.count(Kind::Message), 1);
}

// The export file and the target are symbolic links, to a file elsewhere or to a name that does
// not exist: each link is replaced by the new file, and what it pointed to is left as it was.
TEST_F(CodeTablesOutputFolders, ALinkAtTheExportFileOrTheTargetIsReplacedByTheNewFile) {
    folders("C:\\Scales\\One", "");
    TfrmUTL924* list = scaleCodes({"ONE"});
    // The links point into a folder apart from the program and output folders, whose two files
    // must survive untouched.
    const QString elsewhere = temp.path() + "/elsewhere/";
    writeFile("elsewhere/logs.txt", "NOT AN EXPORT");
    writeFile("elsewhere/scales.txt", "NOT A SCALE FILE");
    const QString target = driveC() + "/Scales/One/BREAK.CSV";
    QDir(appFolder()).mkpath("Logs");
    // In "to files" the links point to existing files; in "dangling" to names that do not exist
    // and must not be created.
    const struct {
        const char* name;
        QString exportLink;
        QString targetLink;
    } cases[] = {
        {"to files", elsewhere + "logs.txt", elsewhere + "scales.txt"},
        {"dangling", elsewhere + "logs.new", elsewhere + "scales.new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        // Both names are removed so each case can put its own links there.
        QFile::remove(exportFile());
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(c.exportLink, exportFile()));
        ASSERT_TRUE(QFile::link(c.targetLink, target));
        recorder.yesNoAnswers = {true};
        list->ExportCSVExecute();
        for (const QString& written : {exportFile(), target}) {
            // Each link's name now holds a regular file with the export, not a link.
            EXPECT_FALSE(QFileInfo(written).isSymLink()) << written.toStdString();
            QFile f(written);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "S1,ONE\r\n");
        }
        ASSERT_EQ(recorder.count(Kind::Message), 1);
        EXPECT_EQ(recorder.last().message, "BREAK.CSV Data File : Exported to OutPut Folder");
    }
    EXPECT_EQ(readFile("elsewhere/logs.txt"), "NOT AN EXPORT");
    EXPECT_EQ(readFile("elsewhere/scales.txt"), "NOT A SCALE FILE");
    // The dangling case created neither logs.new nor scales.new: the folder still holds only its
    // two files.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList({"logs.txt", "scales.txt"}));
}

TEST_F(CodeTablesOutputFolders, AFolderThatDidNotGetTheFileIsNamedAndTheExportIsNotCalledDone) {
    // Two starts with an old file so its replacement shows; the Missing folder does not exist.
    writeFile("drive_c/Scales/Two/BREAK.CSV", "OLD\r\n");
    folders("C:\\Scales\\Missing", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    const auto& error = recorder.last();
    EXPECT_EQ(error.errorNo, "924-002");
    EXPECT_EQ(error.routine, "Copy_OutputFiles");
    // The error names the folder as the parameter gave it, followed by a backslash and the file
    // name.
    EXPECT_TRUE(error.message.contains("C:\\Scales\\Missing\\BREAK.CSV")) << error.message.toStdString();
    EXPECT_EQ(copied("Two"), "S1,ONE\r\n");  // the other folder still gets it
    // With one folder missed, no success message is shown.
    EXPECT_EQ(recorder.count(Kind::Message), 0);
}

// The export file as its user knows it, Logs\BREAK.CSV under the program folder, is what the
// diagnostic box shows as copied from and what a folder that did not get it names.
TEST_F(CodeTablesOutputFolders, TheBoxesNameTheExportFileAsItsUserKnowsIt) {
    folders("C:\\Scales\\Missing", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    // With the diagnostic card set equal to the super card number, a box after each copy attempt
    // shows source and target, whether the copy worked or not.
    Session.CopyDiagnosticCard = Session.SuperCardNo = QStringLiteral("7788");
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    // The source reads as the program folder followed by Logs\BREAK.CSV, written with a backslash.
    const QString source = Session.AppFolder + "Logs\\BREAK.CSV";
    const auto& boxes = recorder.of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "Copied From:\r" + source + "\rCopied To:\rC:\\Scales\\Missing\\BREAK.CSV");
    EXPECT_EQ(boxes[1].message, "Copied From:\r" + source + "\rCopied To:\rC:\\Scales\\Two\\BREAK.CSV");
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    // The error joins the 924-002 text with the copy routine's own reason, here that the target
    // folder does not exist.
    EXPECT_EQ(recorder.of(Kind::SystemError)[0].message,
              "\rBREAK.CSV Data File NOT Copied to : C:\\Scales\\Missing\\BREAK.CSV\r[SysServerCopyFiles.scf_CopyFile] " +
                  source + " was not copied to C:\\Scales\\Missing\\BREAK.CSV: the target folder does not exist");
    EXPECT_EQ(copied("Two"), "S1,ONE\r\n");
}

// What would keep the export file from taking its name ends the export before any folder gets a
// copy: the box says why, the folders and the export file keep what they had, and nothing is
// left beside it.
TEST_F(CodeTablesOutputFolders, WhatKeepsTheExportFileFromItsNameEndsTheExportBeforeAnyCopy) {
    folders("C:\\Scales\\One", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    const QString logs = appFolder() + "/Logs";
    // A folder at the export file's name, or a read-only old file there, stops the export with the
    // system's reason in the box.
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* reason;
    } cases[] = {
        {"a folder", [&] { QDir().mkpath(logs + "/BREAK.CSV"); }, "Is a directory"},
        {"a read-only file",
         [&] {
             writeFile("app/Logs/BREAK.CSV", "OLD\r\n");
             QFile::setPermissions(exportFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         "The existing file is read-only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logs is emptied and each output folder given an old file again, so every case starts
        // alike.
        QDir(logs).removeRecursively();
        QDir().mkpath(logs);
        for (const char* folder : {"One", "Two"}) writeFile(QStringLiteral("drive_c/Scales/%1/BREAK.CSV").arg(folder), "OLD\r\n");
        c.prepare();
        recorder.clear();
        recorder.yesNoAnswers = {true};
        list->ExportCSVExecute();
        ASSERT_EQ(recorder.count(Kind::MessageBox), 1);
        EXPECT_EQ(recorder.last().message, "Cannot create " + exportFile() + ": " + c.reason);
        EXPECT_EQ(copied("One"), "OLD\r\n");
        EXPECT_EQ(copied("Two"), "OLD\r\n");
        EXPECT_EQ(recorder.count(Kind::SystemError), 0);
        EXPECT_EQ(recorder.count(Kind::Message), 0);
        // Only BREAK.CSV remains in Logs: no new file was left beside it.
        EXPECT_EQ(QDir(logs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"BREAK.CSV"});
    }
    // The last case's read-only old file is still what the export file holds.
    EXPECT_EQ(exported(), "OLD\r\n");
}

// A read-only file in a folder is not replaced, and the folder is named with the reason; the
// other folder and the export file get the codes.
TEST_F(CodeTablesOutputFolders, AReadOnlyFileInAFolderIsKeptAndNamed) {
    writeFile("drive_c/Scales/One/BREAK.CSV", "OLD\r\n");
    // The old file in One is made read-only for owner, group and others.
    QFile::setPermissions(driveC() + "/Scales/One/BREAK.CSV", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    folders("C:\\Scales\\One", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "924-002");
    EXPECT_EQ(recorder.last().message, "\rBREAK.CSV Data File NOT Copied to : C:\\Scales\\One\\BREAK.CSV\r"
                                       "[SysServerCopyFiles.scf_CopyFile] " +
                                           Session.AppFolder +
                                           "Logs\\BREAK.CSV was not copied to C:\\Scales\\One\\BREAK.CSV: cannot "
                                           "write the target: The existing file is read-only.");
    EXPECT_EQ(copied("One"), "OLD\r\n");
    EXPECT_EQ(copied("Two"), "S1,ONE\r\n");
    // The failure in One stops neither the export file nor Two from being written.
    EXPECT_EQ(exported(), "S1,ONE\r\n");
    EXPECT_EQ(recorder.count(Kind::Message), 0);
}

// As a user who is not root, in a program folder and folders of that user: a file of root there
// that the user may not write is kept, the export file before any copy is made, a folder's
// file with the folder named.
TEST_F(CodeTablesOutputFolders, AFileTheUserMayNotWriteIsKept) {
    // Becoming another user needs root; without it the test is skipped.
    if (!testsupport::canRunAsOtherUser()) GTEST_SKIP() << "only root can become another user";
    // A folder for the other user holds the program folder and both output folders.
    testsupport::OtherUserFolder other;
    ASSERT_TRUE(other.isValid());
    const QString app = other.path() + "/app/";
    TfrmUTL924* list = scaleCodes({"ONE"});
    const auto file = [&](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    const QString notWritable = QStringLiteral("The existing file is not writable by this user.");
    // In each case one file stays root's. When it is the export file the export ends before any
    // copy, so Two keeps OLD; when it is One's file, One is named in the error and Two gets the
    // new file.
    const struct {
        const char* name;
        const char* rootsFile;
        QString said;
        const char* exported;
        const char* one;
    } cases[] = {
        {"the export file", "app/Logs/BREAK.CSV",
         "box: Cannot create " + app + "Logs/BREAK.CSV: " + notWritable, "OLD\r\n", "OLD\r\n"},
        {"a folder's file", "One/BREAK.CSV",
         "924-002: \rBREAK.CSV Data File NOT Copied to : " + other.path() + "/One\\BREAK.CSV\r" +
             "[SysServerCopyFiles.scf_CopyFile] " + app + "Logs\\BREAK.CSV was not copied to " + other.path() +
             "/One\\BREAK.CSV: cannot write the target: " + notWritable,
         "S1,ONE\r\n", "OLD\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"app/Logs", "One", "Two"}) {
            QDir(other.path() + "/" + folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(other.path() + "/" + folder));
        }
        for (const char* path : {"app/Logs/BREAK.CSV", "One/BREAK.CSV", "Two/BREAK.CSV"}) {
            QFile f(other.path() + "/" + path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("OLD\r\n");
        }
        // Everything but the case's root file is handed to the other user, so only that file
        // cannot be written by the export.
        for (const char* path : {"app", "app/Logs", "app/Logs/BREAK.CSV", "One", "One/BREAK.CSV", "Two", "Two/BREAK.CSV"}) {
            if (QString(path) == c.rootsFile) continue;
            ASSERT_EQ(::chown(QFile::encodeName(other.path() + "/" + path).constData(), testsupport::kOtherUser,
                              testsupport::kOtherGroup),
                      0);
        }
        // The export runs as the other user; the recorder's calls come back as one line per box,
        // error or message, each marked with its kind.
        const QString said = testsupport::runAsOtherUser([&] {
            Session.AppFolder = app;
            folders(other.path() + "/One", other.path() + "/Two");
            recorder.clear();
            recorder.yesNoAnswers = {true};
            list->ExportCSVExecute();
            QStringList out;
            for (const auto& call : recorder.calls) {
                if (call.kind == Kind::MessageBox) out << "box: " + call.message;
                if (call.kind == Kind::SystemError) out << call.errorNo + ": " + call.message;
                if (call.kind == Kind::Message) out << "message: " + call.message;
            }
            return out.join(u'\n');
        });
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(file(app + "Logs/BREAK.CSV"), c.exported);
        EXPECT_EQ(file(other.path() + "/One/BREAK.CSV"), c.one);
        // Two gets the new file exactly when the export file was written, so both are checked
        // against the same value.
        EXPECT_EQ(file(other.path() + "/Two/BREAK.CSV"), c.exported);
    }
}

// A disk that fills up, under one target folder and then under the program folder: a target
// that did not get the file is named with Windows' words for it and keeps what it had; the
// export file's disk ends the export with the same words. The export is not called done.
TEST_F(CodeTablesOutputFolders, AFullDiskReadsAsWindowsSaysIt) {
    // The destructor clears the write fault even when an ASSERT ends the test early, so no later
    // test inherits it.
    const struct ResetFault {
        ~ResetFault() { platform::setWriteFault({}); }
    } reset;
    const QString fullDisk = QStringLiteral("There is not enough space on the disk.");
    writeFile("drive_c/Scales/One/BREAK.CSV", "OLD\r\n");
    folders("C:\\Scales\\One", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    const QString one = driveC() + "/Scales/One/";
    // Every write under folder One fails with ENOSPC, as if that disk were full.
    platform::setWriteFault([one](const QString& path) { return path.startsWith(one) ? ENOSPC : 0; });
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "924-002");
    EXPECT_TRUE(recorder.last().message.contains("C:\\Scales\\One\\BREAK.CSV\r")) << recorder.last().message.toStdString();
    EXPECT_TRUE(recorder.last().message.endsWith(fullDisk)) << recorder.last().message.toStdString();
    EXPECT_EQ(copied("One"), "OLD\r\n");
    EXPECT_EQ(QDir(one).entryList(QDir::Files | QDir::Hidden), QStringList{"BREAK.CSV"}) << "nothing left beside it";
    EXPECT_EQ(copied("Two"), "S1,ONE\r\n");
    EXPECT_EQ(recorder.count(Kind::Message), 0);

    recorder.clear();
    // Two is reset to OLD so that the second run copying nothing can be seen.
    writeFile("drive_c/Scales/Two/BREAK.CSV", "OLD\r\n");
    const QString app = appFolder();
    // Now writes under the program folder fail, so the export file itself cannot be written.
    platform::setWriteFault([app](const QString& path) { return path.startsWith(app) ? ENOSPC : 0; });
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    ASSERT_EQ(recorder.count(Kind::MessageBox), 1);
    EXPECT_TRUE(recorder.last().message.contains(fullDisk)) << recorder.last().message.toStdString();
    EXPECT_EQ(exported(), "S1,ONE\r\n") << "the last export's file kept";
    EXPECT_EQ(copied("Two"), "OLD\r\n") << "nothing copied";
    EXPECT_EQ(recorder.count(Kind::Message), 0);
}

// A user's own file that is named as the export's new files are, in the Logs folder and in each
// output folder, stays with an export, on a file system with unnamed files and on one without.
TEST_F(CodeTablesOutputFolders, AUsersFileNamedAsTheNewFilesStaysInEveryFolder) {
    // The destructor turns the named-files-only mode off again even when an ASSERT ends the test
    // early.
    const struct ResetFileSystem {
        ~ResetFileSystem() { platform::setUnnamedFilesRefused(false); }
    } reset;
    folders("C:\\Scales\\One", "C:\\Scales\\Two");
    TfrmUTL924* list = scaleCodes({"ONE"});
    // A name made of the staged prefix that ReplacingFile uses and a suffix of the user's own.
    const QString notes = QString(platform::ReplacingFile::kStagedPrefix) + "MyNotes001";
    QStringList expected = {notes, "BREAK.CSV"};
    expected.sort();
    // Runs once on a file system that allows unnamed files and once on one that refuses them.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "named files only" : "unnamed files");
        platform::setUnnamedFilesRefused(refused);
        const QStringList places = {appFolder() + "/Logs", driveC() + "/Scales/One", driveC() + "/Scales/Two"};
        for (const QString& place : places) {
            ASSERT_TRUE(QDir().mkpath(place));
            QFile f(place + "/" + notes);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("MY NOTES\r\n");
        }
        recorder.clear();
        recorder.yesNoAnswers = {true};
        list->ExportCSVExecute();
        ASSERT_EQ(recorder.count(Kind::Message), 1);
        EXPECT_EQ(recorder.last().message, "BREAK.CSV Data File : Exported to OutPut Folder");
        for (const QString& place : places) {
            SCOPED_TRACE(place.toStdString());
            const QStringList there = QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // Each place holds exactly the user's file and BREAK.CSV, in sorted order.
            EXPECT_EQ(there.join(u' ').toStdString(), expected.join(u' ').toStdString());
            QFile f(place + "/" + notes);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("MY NOTES\r\n"));
        }
        EXPECT_EQ(copied("One"), "S1,ONE\r\n");
        EXPECT_EQ(exported(), "S1,ONE\r\n");
    }
}

// ---------------------------------------------------------------------------------------------
// Two workstations exporting at once

// Two workstations, A and B, each a process of its own (this test program run again as a test
// peer), share one program folder and export each to two folders of its own. The diagnostic
// card's box after each copy holds an export wherever the parent says, so the two interleave the
// same way every round: the first copies to its first folder, the second does the same, then
// each finishes in turn. The folders are on a file system with unnamed files, as a local disk, or
// on one without (true), as a network share; a peer runs on the same as its test.
class CodeTablesTwoWorkstations : public CodeTablesOutputFolders, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CodeTablesOutputFolders::SetUp();
        // The parameter sets this process's file-system mode before any export runs.
        platform::setUnnamedFilesRefused(namedFilesOnly());
    }
    void TearDown() override {
        // The mode is reset before the base teardown so later tests start with unnamed files
        // allowed.
        platform::setUnnamedFilesRefused(false);
        CodeTablesOutputFolders::TearDown();
    }
    static bool namedFilesOnly() { return GetParam(); }

    static QStringList descriptionsOf(const QString& workstation) {
        // Three descriptions marked with the workstation's name, so each workstation's file can be
        // told apart.
        return {"SCALE " + workstation, "CATEGORY " + workstation, "SHELF " + workstation};
    }
    // The export of the workstation's codes.
    static std::string fileOf(const QString& workstation) {
        // For workstation A this gives "S1,SCALE A\r\nS2,CATEGORY A\r\nS3,SHELF A\r\n".
        QString out;
        const QStringList descriptions = descriptionsOf(workstation);
        for (int i = 0; i < descriptions.size(); ++i) out += QStringLiteral("S%1,%2\r\n").arg(i + 1).arg(descriptions[i]);
        return out.toStdString();
    }

    // The peer: program folder, its two folders and its name from its part; an export for each
    // "export" request, answered "box" at each box (going on at the next request) and "done"
    // with what the export said.
    void workstation(const QStringList& part) {
        // The part holds four tab-separated values: the shared program folder, the two output
        // folders and the workstation's name.
        ASSERT_EQ(part.size(), 4);
        Session.AppFolder = part[0];
        folders(part[1], part[2]);
        TfrmUTL924* list = scaleCodes(descriptionsOf(part[3]));
        Session.CopyDiagnosticCard = Session.SuperCardNo = QStringLiteral("7788");
        // At each box the peer tells the parent "box" and then blocks on the next request, so its
        // export stays paused until the parent sends "on".
        recorder.onCall = [](const RecordingDialogs::Call& call) {
            if (call.kind != Kind::MessageBox) return;
            TestPeer::answer(QStringLiteral("box"));
            TestPeer::request();
        };
        // Any request other than export ends the loop.
        while (TestPeer::request() == QLatin1String("export")) {
            recorder.clear();
            recorder.yesNoAnswers = {true};
            list->ExportCSVExecute();
            // The export counts as done only with one message and no system error; otherwise the
            // parent reads <not exported>.
            const bool said = recorder.count(Kind::Message) == 1 && recorder.count(Kind::SystemError) == 0;
            TestPeer::answer("done " + (said ? recorder.of(Kind::Message).back().message : QStringLiteral("<not exported>")));
        }
    }

    static std::string copied(const QString& folder, const char* target) {
        QFile f(folder + "/" + target + "/BREAK.CSV");
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<none>";
    }

    // The workstations A and B, each with its two folders, sharing the program folder shared.
    void startWorkstations(const QString& shared, std::unique_ptr<TestPeer> (&stations)[2]) {
        QDir().mkpath(shared + "Logs");
        for (int i = 0; i < 2; ++i) {
            const QString folder = temp.path() + "/" + kNames[i];
            QDir().mkpath(folder + "/One");
            QDir().mkpath(folder + "/Two");
            // Each peer gets its values as one tab-joined string, which workstation splits again.
            stations[i] =
                std::make_unique<TestPeer>(QStringList{shared, folder + "/One", folder + "/Two", kNames[i]}.join(u'\t'));
        }
    }
    static inline const QString kNames[2] = {QStringLiteral("A"), QStringLiteral("B")};
};

TEST_P(CodeTablesTwoWorkstations, TwoExportsAtOnceEachCopyTheirOwnCodes) {
    // Run as a peer, the test plays the workstation its role names and returns; only the parent
    // goes on.
    if (const std::optional<QString> part = TestPeer::role()) {
        workstation(part->split(u'\t'));
        return;
    }
    const QString shared = temp.path() + "/shared/";
    const QString (&names)[2] = kNames;
    std::unique_ptr<TestPeer> stations[2];
    startWorkstations(shared, stations);
    const QString done = QStringLiteral("done BREAK.CSV Data File : Exported to OutPut Folder");
    // Twenty rounds alternate which workstation starts: A on even rounds, B on odd ones.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TestPeer& first = *stations[round % 2];
        TestPeer& second = *stations[1 - round % 2];
        first.send(QStringLiteral("export"));
        ASSERT_EQ(first.receive(), "box") << first.output().toStdString();  // copied to its first folder
        second.send(QStringLiteral("export"));
        ASSERT_EQ(second.receive(), "box") << second.output().toStdString();
        // Each in turn is let on to its second folder's box and then to the end of its export.
        for (TestPeer* w : {&first, &second}) {
            w->send(QStringLiteral("on"));
            ASSERT_EQ(w->receive(), "box") << w->output().toStdString();  // copied to its second folder
            w->send(QStringLiteral("on"));
            ASSERT_EQ(w->receive(), done) << w->output().toStdString();
        }
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(copied(temp.path() + "/" + name, "One"), fileOf(name));
            EXPECT_EQ(copied(temp.path() + "/" + name, "Two"), fileOf(name));
        }
        QFile staged(shared + "Logs/BREAK.CSV");
        ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
        const std::string last = staged.readAll().toStdString();
        // The shared export file holds one workstation's whole export, never a mix of the two.
        EXPECT_TRUE(last == fileOf("A") || last == fileOf("B")) << last;
    }
    // Each peer is finished and must exit with 0.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(stations[i]->finish(), 0) << names[i].toStdString() << ": " << stations[i]->output().toStdString();
    EXPECT_EQ(QDir(shared + "Logs").entryList(QDir::Files | QDir::Hidden), QStringList{"BREAK.CSV"})
        << "no file left beside it";
}

// A workstation switched off in the middle of its export leaves nothing where the new files have
// no name while they are written; where they have one, it leaves its new file beside the export
// file, and the next export, here of this process, removes it and leaves the new file of the
// workstation that is still exporting. That workstation then finishes as usual.
TEST_P(CodeTablesTwoWorkstations, AKilledExportsFileGoesWithTheNextExportAndALiveOnesStays) {
    if (const std::optional<QString> part = TestPeer::role()) {
        workstation(part->split(u'\t'));
        return;
    }
    // A leftover is told by its writer's mark, which the file system must keep.
    if (const QString missing = testsupport::missingFileFeatures(temp.path(), !namedFilesOnly()); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString shared = temp.path() + "/shared/";
    std::unique_ptr<TestPeer> stations[2];
    startWorkstations(shared, stations);
    const auto beside = [&] {
        QStringList out = QDir(shared + "Logs").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        out.removeAll(QStringLiteral("BREAK.CSV"));
        return out;
    };
    TestPeer& a = *stations[0];
    TestPeer& b = *stations[1];
    for (TestPeer* w : {&a, &b}) {
        w->send(QStringLiteral("export"));
        ASSERT_EQ(w->receive(), "box") << w->output().toStdString();  // copied to its first folder
    }
    // With named files only, each paused export has one new file beside the export file; with
    // unnamed files it has none.
    const int named = namedFilesOnly() ? 1 : 0;
    ASSERT_EQ(beside().size(), 2 * named);
    // A is killed while paused after its first copy.
    a.kill();
    const QStringList left = beside();
    ASSERT_EQ(left.size(), 2 * named) << "the killed export's file stays";

    // This process now exports as a third workstation, P, into the shared program folder with two
    // folders of its own.
    Session.AppFolder = shared;
    QDir(temp.path()).mkpath("P/One");
    QDir(temp.path()).mkpath("P/Two");
    folders(temp.path() + "/P/One", temp.path() + "/P/Two");
    TfrmUTL924* list = scaleCodes(descriptionsOf("P"));
    recorder.yesNoAnswers = {true};
    list->ExportCSVExecute();
    ASSERT_EQ(recorder.count(Kind::Message), 1);
    EXPECT_EQ(recorder.last().message, "BREAK.CSV Data File : Exported to OutPut Folder");
    const QStringList live = beside();
    // Only one leftover remains, and it is one of those present after the kill, so the removed one
    // is the killed export's.
    ASSERT_EQ(live.size(), named) << live.join(u' ').toStdString();
    if (named) {
        EXPECT_TRUE(left.contains(live[0]));
    }

    // B goes on from its pause and finishes as usual.
    b.send(QStringLiteral("on"));
    ASSERT_EQ(b.receive(), "box") << b.output().toStdString();  // copied to its second folder
    b.send(QStringLiteral("on"));
    ASSERT_EQ(b.receive(), "done BREAK.CSV Data File : Exported to OutPut Folder") << b.output().toStdString();
    EXPECT_EQ(copied(temp.path() + "/B", "One"), fileOf("B"));
    EXPECT_EQ(copied(temp.path() + "/B", "Two"), fileOf("B"));
    EXPECT_EQ(copied(temp.path() + "/P", "One"), fileOf("P"));
    QFile exported(shared + "Logs/BREAK.CSV");
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // B finished last, so the shared export file holds its codes.
    EXPECT_EQ(exported.readAll().toStdString(), fileOf("B"));
    EXPECT_EQ(beside(), QStringList{});
    EXPECT_EQ(b.finish(), 0) << b.output().toStdString();
}

// Each two-workstation test runs once per file-system mode, named UnnamedFiles or NamedFilesOnly.
INSTANTIATE_TEST_SUITE_P(FileSystems, CodeTablesTwoWorkstations, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NamedFilesOnly" : "UnnamedFiles");
                         });

}  // namespace

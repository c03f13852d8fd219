#include "VehicleFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "fleet/FLT200.h"
#include "fleet/FLT201.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

// Company 01 has the branches HQ and NTH and the roles DRV and MEC; its employees are E001 (no
// role, no branch), E002 (a driver at NTH) and E003 (a role and a branch that no longer exist);
// company 02 has E100.
class EmployeesTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows(
            "INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName], [TradingBranch], [BranchCategory],"
            " [DisplaySeq]) VALUES ('01','HQ','Head Office','HEAD OFFICE','Y','T',1),"
            " ('01','NTH','North Depot','NORTH','Y','B',2), ('02','B2','Other','OTHER','Y','B',1) ;\n"
            "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
            " ('01','FLTEMR','DRV','DRIVER'), ('01','FLTEMR','MEC','MECHANIC') ;\n"
            "INSERT INTO FLTEmployees (CO, EmplNo, SurName, FirstName, CellPhone, IDNo, ContractNo, LicenseRenewal,"
            " LicenseCode, PDPNo, PDPRenewal, RoleType, AssignedBranch) VALUES"
            " ('01','E002','Naidoo','Kevin','082 555 0101','8001015009087','C-1','2027/04/30','C1','PDP-1',"
            "  '2025/09/30','DRV','NTH'),"
            " ('01','E001','O''Connor','Siobhan','084 555 0103','9203030123085','','','','','','',''),"
            " ('01','E003','Old','Row','','ID3','','','','','','OLD','ZZ'),"
            " ('02','E100','Other','Company','','ID9','','','','','','','') ;");
        list = std::make_unique<TfrmFLT200>();
        list->show();  // builds the grid
        focusWindow(list.get());
    }
    void TearDown() override {
        list.reset();
        VehicleFixture::TearDown();
    }

    int recID(const QString& number, const QString& co = "01") {
        return stored("FLTEmployees", "RecID", "CO = '" + co + "' AND EmplNo = '" + number + "'").toInt();
    }
    QString column(const QString& number, const QString& name) {
        return stored("FLTEmployees", name, "CO = '01' AND EmplNo = '" + number + "'");
    }
    QStringList listed() const { return listedValues(list->cxGrid1, "EmplNo"); }

    std::unique_ptr<TfrmFLT200> list;
};

}  // namespace

TEST_F(EmployeesTest, ListShowsTheCompanysEmployeesByNumberAndADoubleClickDoesNothing) {
    EXPECT_EQ(list->windowTitle(), "Employee Master");
    EXPECT_EQ(list->Mask(), "NNNNNNNNNN");
    EXPECT_EQ(listed(), (QStringList{"E001", "E002", "E003"}));
    EXPECT_EQ(shownCaptions(list->cxGrid1), (QStringList{"Employee No.", "Surname", "First Names", "Cell Phone"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the hourglass is gone after the read

    list->cxGrid1->last();
    doubleClickCurrentRow(list->cxGrid1);
    EXPECT_EQ(forms(), 0);
}

TEST_F(EmployeesTest, AddPreselectsTheFirstBranchAndStoresEveryField) {
    nextForm<TfrmFLT201>([](TfrmFLT201& e) {
        EXPECT_EQ(e.xFunction, 1);
        EXPECT_EQ(e.focusWidget(), e.edtEmplNo);
        EXPECT_FALSE(e.edtEmplNo->isReadOnly());
        EXPECT_EQ(e.cbxAssignedBranch->count(), 2);  // no extra first item
        EXPECT_EQ(fld_ComboCode(e.cbxAssignedBranch), "HQ");
        EXPECT_EQ(e.cbxRoleType->count(), 2);
        EXPECT_EQ(e.cbxRoleType->currentIndex(), -1);
        QTest::keyClicks(e.edtEmplNo, "e004");  // no case rule
        e.edtSurName->setText("D'Souza");
        e.edtFirstName->setText("Maria");
        e.edtCellPhone->setText("071 555 0199");
        e.edtIDNo->setText("8808080808088");
        e.edtContractNo->setText("C-9");
        e.dtpLicenseRenewal->setDate(QDate(2026, 5, 31));
        e.edtLicenseCode->setText("EC1");
        e.edtPDPNo->setText("PDP-9");
        e.cbxRoleType->setCurrentIndex(sg_FindComboIndex("MEC", e.cbxRoleType, true));
        pressKey(Qt::Key_F10);
        EXPECT_FALSE(e.isVisible());
    });
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(forms(), 1);
    QStringList row;
    for (const char* c : {"CO", "SurName", "FirstName", "CellPhone", "IDNo", "ContractNo", "LicenseRenewal", "LicenseCode",
                          "PDPNo", "PDPRenewal", "RoleType", "AssignedBranch", "DTODate", "DTOTime", "DTOUser", "DTOMacID"})
        row << column("e004", c);
    EXPECT_EQ(row, (QStringList{"01", "D'Souza", "Maria", "071 555 0199", "8808080808088", "C-9", "2026/05/31", "EC1",
                                "PDP-9", "", "MEC", "HQ", "2024/03/01", "08:30:05", "CLERK", "WS01"}));
    EXPECT_EQ(stored("FLTEmployees", "EmplNo", "SurName = 'D''Souza'"), "e004");
    EXPECT_EQ(listed(), (QStringList{"E001", "E002", "E003", "e004"}));
    EXPECT_EQ(list->cxGrid1->value("EmplNo").toString(), "E001");  // from the top
}

TEST_F(EmployeesTest, EditorChecksInOrderAndRefusesANumberOfTheSameCompanyOnly) {
    using Field = QLineEdit* TfrmFLT201::*;
    const struct Case {
        int function;
        const char* number;  // add: typed; change: the row
        const char* surname;
        const char* first;
        const char* id;
        const char* message;  // empty: saved
        Field focus;
    } cases[] = {
        {1, "", "S", "F", "I", "Enter the Employee Number", &TfrmFLT201::edtEmplNo},
        {1, "E9", " ", "F", "I", "Enter the Employee Surname", &TfrmFLT201::edtSurName},
        {1, "E9", "S", "", "I", "Enter the Employee First Names", &TfrmFLT201::edtFirstName},
        {1, "E9", "S", "F", "", "Enter the I.D. Number", &TfrmFLT201::edtIDNo},
        {1, "E001", "S", "F", "I", "Duplicate Employee Code Entered", &TfrmFLT201::edtEmplNo},
        {1, "e001 ", "S", "F", "I", "Duplicate Employee Code Entered", &TfrmFLT201::edtEmplNo},  // as the server compares
        {1, "E100", "S", "F", "I", "", nullptr},  // another company's number
        {1, "E'5", "S", "F", "I", "", nullptr},
        {1, "E'5", "S", "F", "I", "Duplicate Employee Code Entered", &TfrmFLT201::edtEmplNo},
        {2, "E002", "", "F", "I", "Enter the Employee Surname", &TfrmFLT201::edtSurName},
        {2, "E002", "S", "F", "", "Enter the I.D. Number", &TfrmFLT201::edtIDNo},
    };
    for (const Case& c : cases) {
        Session.StatusTexts[1] = {};
        auto e = showEditor<TfrmFLT201>(c.function, c.function == 1 ? 0 : recID(c.number));
        if (c.function == 1) e->edtEmplNo->setText(c.number);
        e->edtSurName->setText(c.surname);
        e->edtFirstName->setText(c.first);
        e->edtIDNo->setText(c.id);
        const int before = count("FLTEmployees");
        pressKey(Qt::Key_F10);
        EXPECT_EQ(statusText(), c.message) << c.number;
        EXPECT_EQ(e->isVisible(), *c.message != 0) << c.number;
        if (c.focus) {
            EXPECT_EQ(e->focusWidget(), (*e).*c.focus) << c.number;
        }
        EXPECT_EQ(count("FLTEmployees"), before + (c.function == 1 && !*c.message ? 1 : 0)) << c.number;
    }
    EXPECT_EQ(count("FLTEmployees", "EmplNo = 'E100'"), 2);
    EXPECT_EQ(count("FLTEmployees", "EmplNo = 'E''5'"), 1);
}

TEST_F(EmployeesTest, ChangeKeepsTheNumberAndTheStoredCodesAndTheListStartsFromTheTop) {
    const struct {
        const char* number;
        const char* role;    // shown code, stored after an unchanged save
        const char* branch;
    } cases[] = {
        {"E001", "", ""},        // blank: unselected, saved blank
        {"E002", "DRV", "NTH"},  // the stored codes, not the first branch
        {"E003", "OLD", "ZZ"},   // codes without an item are kept
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(list->cxGrid1->locateRecID(recID(c.number)));
        nextForm<TfrmFLT201>([&](TfrmFLT201& e) {
            EXPECT_EQ(e.edtEmplNo->text(), c.number);
            EXPECT_TRUE(e.edtEmplNo->isReadOnly());
            EXPECT_EQ(e.edtEmplNo->focusPolicy(), Qt::NoFocus);
            EXPECT_TRUE(e.edtEmplNo->styleSheet().contains("#fffae6")) << e.edtEmplNo->styleSheet().toStdString();
            EXPECT_EQ(e.focusWidget(), e.edtSurName);
            EXPECT_EQ(fld_ComboCode(e.cbxRoleType), c.role) << c.number;
            EXPECT_EQ(fld_ComboCode(e.cbxAssignedBranch), c.branch) << c.number;
            EXPECT_EQ(e.cbxAssignedBranch->currentIndex() < 0, !*c.branch) << c.number;
            e.edtFirstName->setText("Changed");
            pressKey(Qt::Key_F10);
        });
        pressKey(Qt::Key_Return);
        EXPECT_EQ(column(c.number, "FirstName"), "Changed") << c.number;
        EXPECT_EQ(column(c.number, "RoleType"), c.role) << c.number;
        EXPECT_EQ(column(c.number, "AssignedBranch"), c.branch) << c.number;
        EXPECT_EQ(list->cxGrid1->value("EmplNo").toString(), "E001") << c.number;  // not on the edited row
    }
    EXPECT_EQ(column("E002", "SurName"), "Naidoo");
    EXPECT_EQ(count("FLTEmployees"), 4);
}

// Codes that hold a "-" beside the same code without it: a role "DRV-N" beside "DRV", and a
// branch "001-B" listed before "001" (the branches come in their display order). The picked
// items' codes are stored whole, and the editor opens on the stored codes' own items.
TEST_F(EmployeesTest, PickedCodesWithAHyphenAreStoredWholeAndOpenOnTheirOwnItems) {
    companyRows("INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName], [TradingBranch], [BranchCategory],"
                " [DisplaySeq]) VALUES ('01','001-B','Branch One B','BEE','Y','B',3),"
                " ('01','001','Branch One','ONE','Y','B',4) ;\n"
                "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
                " ('01','FLTEMR','DRV-N','NIGHT DRIVER') ;");
    const struct {
        const char* number;
        const char* role;  // the items picked
        const char* branch;
        const char* storedRole;
        const char* storedBranch;
    } cases[] = {
        {"E010", "DRV-N - NIGHT DRIVER", "001-B - BEE", "DRV-N", "001-B"},
        {"E011", "DRV - DRIVER", "001 - ONE", "DRV", "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        nextForm<TfrmFLT201>([&](TfrmFLT201& e) {
            e.edtEmplNo->setText(c.number);
            e.edtSurName->setText("Dlamini");
            e.edtFirstName->setText("Thabo");
            e.edtIDNo->setText("9001015009087");
            pickItem(e.cbxRoleType, c.role);
            pickItem(e.cbxAssignedBranch, c.branch);
        });
        pressKey(Qt::Key_Insert);
        EXPECT_EQ(column(c.number, "RoleType"), c.storedRole);
        EXPECT_EQ(column(c.number, "AssignedBranch"), c.storedBranch);

        ASSERT_TRUE(list->cxGrid1->locateRecID(recID(c.number)));
        nextForm<TfrmFLT201>([&](TfrmFLT201& e) {
            EXPECT_EQ(e.cbxRoleType->currentText(), c.role);
            EXPECT_EQ(e.cbxAssignedBranch->currentText(), c.branch);
            e.edtCellPhone->setText("082 555 0110");
        });
        pressKey(Qt::Key_Return);
        EXPECT_EQ(column(c.number, "CellPhone"), "082 555 0110");
        EXPECT_EQ(column(c.number, "RoleType"), c.storedRole);
        EXPECT_EQ(column(c.number, "AssignedBranch"), c.storedBranch);
    }
}

TEST_F(EmployeesTest, DeleteRemovesTheRowWithoutValidation) {
    companyRows("UPDATE FLTEmployees SET IDNo = '', SurName = '' WHERE EmplNo = 'E002' ;");
    ASSERT_TRUE(list->cxGrid1->locateRecID(recID("E002")));
    nextForm<TfrmFLT201>([](TfrmFLT201& e) {
        EXPECT_EQ(e.xFunction, 3);
        EXPECT_EQ(e.edtFirstName->text(), "Kevin");
        EXPECT_FALSE(e.pnlInput->isEnabled());
        EXPECT_EQ(e.actSave->text(), "DELETE");
        EXPECT_EQ(Session.StatusTexts[1].Text, "Press [F10] to Delete");
        EXPECT_EQ(Session.StatusTexts[1].Kind, "Error");
        pressKey(Qt::Key_F10);
        EXPECT_FALSE(e.isVisible());
    });
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(count("FLTEmployees", "EmplNo = 'E002'"), 0);
    EXPECT_EQ(listed(), (QStringList{"E001", "E003"}));

    nextForm<TfrmFLT201>([](TfrmFLT201&) { pressKey(Qt::Key_Escape); });  // Exit: nothing deleted
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(count("FLTEmployees"), 3);
}

TEST_F(EmployeesTest, UpdateAndDeleteOnAnEmptyListDoNothing) {
    companyRows("DELETE FROM FLTEmployees WHERE CO = '01' ;");
    list->GridRestoreExecute();
    ASSERT_EQ(list->cxGrid1->model()->recordCount(), 0);
    focusWindow(list.get());
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(forms(), 0);
    pressKey(Qt::Key_Insert);  // Add always opens
    EXPECT_EQ(forms(), 1);
}

TEST_F(EmployeesTest, ARefusedDateNamesItsBoxAndTheStoredDateStays) {
    auto e = showEditor<TfrmFLT201>(2, recID("E002"));
    const struct {
        TDateBox* box;
        const char* caption;
        const char* column;
        const char* stored;
    } boxes[] = {
        {e->dtpLicenseRenewal, "License Renewal", "LicenseRenewal", "2027/04/30"},
        {e->dtpPDPRenewal, "PDP Renewal", "PDPRenewal", "2025/09/30"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.caption);
        expectDateRefusedByName(*e, b.box, b.caption);
        EXPECT_EQ(column("E002", b.column).toStdString(), b.stored);
    }
}

TEST_F(EmployeesTest, AnIdNumberTooLongIsRefusedByNameAndTheEditorKeepsWhatWasTyped) {
    const QString id = QString::number(8001015009087LL).repeated(21).left(263);  // the column holds 30
    nextForm<TfrmFLT201>([&](TfrmFLT201& e) {
        e.edtEmplNo->setText("E010");
        e.edtSurName->setText("O'Neill");
        e.edtFirstName->setText("Sean");
        e.edtIDNo->setText(id);
        pressKey(Qt::Key_F10);
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
        EXPECT_EQ(recorder.last().message.toStdString(),
                  "SQL Error\rString or binary data would be truncated in table 'VelmoraCompany.dbo.FLTEmployees', "
                  "column 'IDNo'. Truncated value: '" + id.left(30).toStdString() + "'.");
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(QStringList({e.edtEmplNo->text(), e.edtSurName->text(), e.edtFirstName->text(), e.edtIDNo->text()}),
                  (QStringList{"E010", "O'Neill", "Sean", id}));
        pressKey(Qt::Key_Escape);
    });
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(forms(), 1);
    EXPECT_EQ(count("FLTEmployees", "EmplNo = 'E010'"), 0);
}

TEST_F(EmployeesTest, FailedReadsAreReportedByTheListAndTheEditorsQuery) {
    const int id = recID("E001");
    companyRows("DROP TABLE FLTEmployees ;");
    std::optional<Qt::CursorShape> during;  // the cursor while the read is reported
    recorder.onCall = [&](const RecordingDialogs::Call&) {
        if (QGuiApplication::overrideCursor()) during = QGuiApplication::overrideCursor()->shape();
    };
    list->GridRestoreExecute();
    EXPECT_EQ(during, Qt::WaitCursor);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "999999");
    EXPECT_TRUE(recorder.last().message.trimmed().startsWith("SQL Error on Table: FLTEmployees :-\r"));
    EXPECT_EQ(recorder.last().prgName, "FLT200");
    EXPECT_EQ(recorder.last().routine, "BuildGrid");
    EXPECT_EQ(list->cxGrid1->model()->sourceRowCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    auto e = showEditor<TfrmFLT201>(2, id);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 2);
    EXPECT_EQ(recorder.last().prgName, "Uni");
    EXPECT_EQ(recorder.last().routine, "ExtractData");
    EXPECT_EQ(e->edtEmplNo->text(), "");
}

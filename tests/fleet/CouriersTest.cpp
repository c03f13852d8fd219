/*
 * Tests the courier screens: the courier list with its vehicle counts, the courier editor, the
 * dialog that lists one courier's vehicles, and the vehicle editor. Each test seeds rows per
 * company, then works the screens with key presses. It registers a script with nextForm before the
 * key or double click that opens a form, and the script runs against that form once it opens.
 * Stored rows are read back with stored and count to check what each save or delete wrote. forms()
 * counts the forms opened so far, which lets a test check that a key opened nothing.
 */
#include "VehicleFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "fleet/FLT300.h"
#include "fleet/FLT300A.h"
#include "fleet/FLT300B.h"
#include "fleet/FLT300C.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// Company 01 has the couriers SWIFT (vehicles CV 1 and CV 2) and O'NEIL (ON 1), and a vehicle BL 1
// of no courier; company 02 has a courier SWIFT of its own (CV 9) and ACME.
class CouriersTest : public VehicleFixture {
protected:
    // The rows are inserted before the list is created and shown, so the list already holds them
    // when each test starts. Focusing the list lets later pressKey calls reach it.
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows(
            "INSERT INTO FLTCourierMst (CO, CourierCode, Name, Address1, Telephone1, Cellphone) VALUES"
            " ('01','SWIFT','Swift Couriers CC','4 Runway Park','031 555 0200','082 555 0200'),"
            " ('01','O''NEIL','O''Neil Transport','','011 555 0300',''),"
            " ('02','SWIFT','Swift of company 02','','',''), ('02','ACME','Acme','','','') ;\n"
            "INSERT INTO FLTCourierVehicles (CO, CourierCode, RegNo, Description, Model, EarnCommission) VALUES"
            " ('01','SWIFT','CV 1','Panel van','NV200','Y'), ('01','SWIFT','CV 2','Bakkie','','N'),"
            " ('01','O''NEIL','ON 1','Truck','','Y'), ('01','','BL 1','No courier','','N'),"
            " ('02','SWIFT','CV 9','Other company','','N') ;");
        list = std::make_unique<TfrmFLT300>();
        list->show();
        focusWindow(list.get());
    }
    // The list is destroyed before the fixture's own teardown runs.
    void TearDown() override {
        list.reset();
        VehicleFixture::TearDown();
    }

    // The code is quoted with sg_QuotedStr, so O'NEIL becomes 'O''NEIL' in the filter. The company
    // defaults to 01, which matters because SWIFT exists in both companies.
    int courierID(const QString& code, const QString& co = "01") {
        return stored("FLTCourierMst", "RecID", "CO = '" + co + "' AND CourierCode = " + sg_QuotedStr(code)).toInt();
    }
    int vehicleID(const QString& regNo, const QString& co = "01") {
        return stored("FLTCourierVehicles", "RecID", "CO = '" + co + "' AND RegNo = " + sg_QuotedStr(regNo)).toInt();
    }
    // The couriers as listed: code and vehicle count.
    QStringList couriers() const {
        QStringList out;
        // The list follows the model's order(), which is the order shown on screen. With the seed
        // rows this gives "O'NEIL 1", "SWIFT 2".
        for (int row : list->cxGrid1->model()->order())
            out << list->cxGrid1->model()->fieldValue(row, "CourierCode").toString() + " " +
                       list->cxGrid1->model()->fieldValue(row, "VehCnt").toString();
        return out;
    }
    static QStringList regNos(const TfrmFLT300B& b) { return listedValues(b.cxGrid1, "RegNo"); }
    void onCourier(const QString& code) { ASSERT_TRUE(list->cxGrid1->locateRecID(courierID(code))); }
    // The courier-vehicle list of the next Vehicles, running script.
    void nextVehicles(std::function<void(TfrmFLT300B&)> script) { nextForm<TfrmFLT300B>(std::move(script)); }

    // The fixture owns the list, and SetUp creates a new one for each test.
    std::unique_ptr<TfrmFLT300> list;
};

}  // namespace

TEST_F(CouriersTest, ListShowsTheCompanysCouriersWithTheirVehicleCounts) {
    EXPECT_EQ(list->windowTitle(), "Fleet Management - Courier Master");
    EXPECT_EQ(list->Mask(), "YYY");
    // SWIFT counts CV 1 and CV 2 only. CV 9 belongs to company 02, and BL 1 has an empty courier
    // code, so neither is counted.
    EXPECT_EQ(couriers(), (QStringList{"O'NEIL 1", "SWIFT 2"}));
    EXPECT_EQ(shownCaptions(list->cxGrid1), (QStringList{"Courier Code", "Name", "Telephone", "Cell Phone", "Vehicles"}));
    QStringList groups;
    for (const QGroupBox* g : list->findChildren<QGroupBox*>()) groups << g->title();
    EXPECT_EQ(groups, (QStringList{"Options", "Vehicles"}));
    EXPECT_EQ(list->actVehicles->shortcut(), QKeySequence(Qt::Key_F5));

    // The tool bar's commands run the pattern's actions.
    list->FormKeyDown(nullptr, TVelGrid::cmdNext);
    // The list starts on O'NEIL, so one cmdNext moves it to SWIFT.
    EXPECT_EQ(list->cxGrid1->value("CourierCode").toString(), "SWIFT");
    // Command 126 opens exactly one file through the fixture's opener. The test checks the end of
    // its path under Temp.
    list->FormKeyDown(nullptr, 126);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.front().endsWith("/Temp/FLT300-20240301-083005.xlsx")) << opener.opened.front().toStdString();
}

TEST_F(CouriersTest, AddStaysAtTheTopAndChangeReturnsToTheCourier) {
    // The script is registered here and runs only when the Insert press below opens the editor.
    nextForm<TfrmFLT300A>([](TfrmFLT300A& e) {
        EXPECT_EQ(e.focusWidget(), e.edtCourierCode);
        // keyClicks is used instead of setText, so the upper-casing is tested as the user types.
        QTest::keyClicks(e.edtCourierCode, "zip's");  // upper case as typed
        EXPECT_EQ(e.edtCourierCode->text(), "ZIP'S");
        e.edtName->setText("Zip's Freight");
        e.edtAddress1->setText("1 Main Road");
        e.edtAddress4->setText("Durban");
        // Eleven digits are typed but ten are stored as "4000123456", so the post code keeps only
        // its first ten characters.
        QTest::keyClicks(e.edtPostCode, "40001234567");
        e.edtTelephone1->setText("031 555 0400");
        e.edtCellphone->setText("082 555 0400");
        e.edtContact->setText("Sipho");
        e.edtEMail->setText("ops@fastr.example");
        pressKey(Qt::Key_F10);
    });
    pressKey(Qt::Key_Insert);
    const QString where = "CourierCode = 'ZIP''S'";
    QStringList row;
    // DTOUser and DTOMacID are not typed into the editor. The save fills them, and the test
    // expects "CLERK" and "WS01".
    for (const char* c : {"CO", "Name", "Address1", "Address4", "PostCode", "Telephone1", "Cellphone", "Contact", "EMail",
                          "DTOUser", "DTOMacID"})
        row << stored("FLTCourierMst", c, where);
    EXPECT_EQ(row, (QStringList{"01", "Zip's Freight", "1 Main Road", "Durban", "4000123456", "031 555 0400",
                                "082 555 0400", "Sipho", "ops@fastr.example", "CLERK", "WS01"}));
    EXPECT_EQ(couriers(), (QStringList{"O'NEIL 1", "SWIFT 2", "ZIP'S 0"}));
    EXPECT_EQ(list->cxGrid1->value("CourierCode").toString(), "O'NEIL");  // the top, not the new courier

    // Return opens the change editor on the current row, so the grid must first be placed on
    // O'NEIL.
    onCourier("O'NEIL");
    nextForm<TfrmFLT300A>([](TfrmFLT300A& e) {
        EXPECT_EQ(e.edtCourierCode->text(), "O'NEIL");
        EXPECT_TRUE(e.edtCourierCode->isReadOnly());
        // The read-only key field carries this tint in its style sheet, and focus starts on the
        // name instead.
        EXPECT_TRUE(e.edtCourierCode->styleSheet().contains("#eaf4ea")) << e.edtCourierCode->styleSheet().toStdString();
        EXPECT_EQ(e.focusWidget(), e.edtName);
        EXPECT_EQ(e.edtTelephone1->text(), "011 555 0300");
        e.edtName->setText("O'Neil Logistics");
        pressKey(Qt::Key_F10);
    });
    pressKey(Qt::Key_Return);
    EXPECT_EQ(stored("FLTCourierMst", "Name", "CO = '01' AND CourierCode = 'O''NEIL'"), "O'Neil Logistics");
    // Looking the row up by its new name confirms that the change landed in company 01's row.
    EXPECT_EQ(stored("FLTCourierMst", "CO", "Name = 'O''Neil Logistics'"), "01");
    EXPECT_EQ(list->cxGrid1->value("CourierCode").toString(), "O'NEIL");  // back on the changed courier
}

// Each case opens the editor directly with showEditor: function 1 adds, and function 2 changes the
// row found by code. It then saves with F10 and checks the status message, whether the editor is
// still visible, the focus and the row count.
TEST_F(CouriersTest, CourierEditorChecksInOrder) {
    using Field = QLineEdit* TfrmFLT300A::*;
    const struct Case {
        int function;
        const char* code;  // add: typed; change: the row
        const char* name;
        const char* message;  // empty: saved
        Field focus;
    } cases[] = {
        {1, " ", "N", "Enter the Courier Code", &TfrmFLT300A::edtCourierCode},
        {1, "NEW", "", "Enter the Courier Name", &TfrmFLT300A::edtName},
        {1, "SWIFT", "N", "Duplicate Courier Code Entered", &TfrmFLT300A::edtCourierCode},
        {1, "O'NEIL", "N", "Duplicate Courier Code Entered", &TfrmFLT300A::edtCourierCode},
        {1, "ACME", "N", "", nullptr},  // company 02's code
        {2, "SWIFT", " ", "Enter the Courier Name", &TfrmFLT300A::edtName},
        {2, "SWIFT", "Swift", "", nullptr},  // no duplicate check on change
    };
    for (const Case& c : cases) {
        // Clearing the status text stops one case's message from passing as the next case's.
        Session.StatusTexts[1] = {};
        auto e = showEditor<TfrmFLT300A>(c.function, c.function == 1 ? 0 : courierID(c.code));
        if (c.function == 1) e->edtCourierCode->setText(c.code);
        e->edtName->setText(c.name);
        const int before = count("FLTCourierMst");
        pressKey(Qt::Key_F10);
        EXPECT_EQ(statusText(), c.message) << c.code;
        // The editor stays open exactly when a message is expected, and closes on a successful
        // save.
        EXPECT_EQ(e->isVisible(), *c.message != 0) << c.code;
        if (c.focus) {
            EXPECT_EQ(e->focusWidget(), (*e).*c.focus) << c.code;
        }
        // The row count grows by one only for an add that saves. A change keeps the count the
        // same.
        EXPECT_EQ(count("FLTCourierMst"), before + (c.function == 1 && !*c.message ? 1 : 0)) << c.code;
    }
    // The add of ACME in company 01 gives two ACME rows, one per company.
    EXPECT_EQ(count("FLTCourierMst", "CourierCode = 'ACME'"), 2);
}

TEST_F(CouriersTest, DeletingACourierDeletesItsVehiclesOfTheCompanyOnlyWithoutValidation) {
    // The name is blanked first, to show that the delete does not check the name as a save would.
    companyRows("UPDATE FLTCourierMst SET Name = '' WHERE CO = '01' AND CourierCode = 'SWIFT' ;");
    onCourier("SWIFT");
    nextForm<TfrmFLT300A>([](TfrmFLT300A& e) {
        EXPECT_FALSE(e.pnlInput->isEnabled());
        EXPECT_EQ(e.actSave->text(), "DELETE");
        EXPECT_EQ(Session.StatusTexts[1].Text, "Press [F10] to Delete");
        pressKey(Qt::Key_F10);
        EXPECT_FALSE(e.isVisible());
    });
    // Delete opens the editor in delete mode, and the script above confirms it with F10.
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(count("FLTCourierMst", "CourierCode = 'SWIFT'"), 1);  // company 02's
    EXPECT_EQ(count("FLTCourierVehicles", "CO = '01' AND CourierCode = 'SWIFT'"), 0);
    EXPECT_EQ(count("FLTCourierVehicles", "CO = '02' AND CourierCode = 'SWIFT'"), 1);
    // Company 01 had four vehicles. Removing SWIFT's CV 1 and CV 2 leaves ON 1 and BL 1, which
    // makes 2, and company 02's CV 9 stays.
    EXPECT_EQ(count("FLTCourierVehicles", "CO = '01'"), 2);  // O'NEIL's and the one of no courier
    EXPECT_EQ(couriers(), (QStringList{"O'NEIL 1"}));
}

TEST_F(CouriersTest, ACourierGoneBeforeItsDeleteTakesNoVehiclesAndAFailedDeleteKeepsBoth) {
    // Removed by another user after the list showed it: the editor reads no row.
    const int gone = courierID("O'NEIL");
    companyRows("DELETE FROM FLTCourierMst WHERE CO = '01' AND CourierCode = 'O''NEIL' ;");
    // Function 3 is the delete mode. On a record ID that no longer exists, the editor loads an
    // empty code.
    auto e = showEditor<TfrmFLT300A>(3, gone);
    EXPECT_EQ(e->edtCourierCode->text(), "");
    pressKey(Qt::Key_F10);
    EXPECT_FALSE(e->isVisible());
    // If the delete removed vehicles by the empty code, BL 1 would go. All four company 01
    // vehicles remain, so none were deleted.
    EXPECT_EQ(count("FLTCourierVehicles", "CO = '01'"), 4);  // BL 1, of no courier, too

    // The vehicles' delete fails: the courier's delete is rolled back with it.
    companyRows("DROP TABLE FLTCourierVehicles ;");
    e = showEditor<TfrmFLT300A>(3, courierID("SWIFT"));
    pressKey(Qt::Key_F10);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
    EXPECT_TRUE(recorder.last().message.startsWith("SQL Error\r")) << recorder.last().message.toStdString();
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(count("FLTCourierMst", "CO = '01' AND CourierCode = 'SWIFT'"), 1);
}

TEST_F(CouriersTest, VehiclesListsTheCouriersVehiclesInADialogAndTheCountFollowsItsAddsAndDeletes) {
    onCourier("SWIFT");
    nextVehicles([&](TfrmFLT300B& b) {
        EXPECT_TRUE(b.isWindow());
        // The vehicle list is a top-level window and not an MDI sub-window.
        EXPECT_EQ(qobject_cast<QMdiSubWindow*>(b.parentWidget()), nullptr);
        EXPECT_EQ(b.windowTitle(), "Fleet Management - Courier Vehicles");
        EXPECT_EQ(b.xCourierCode, "SWIFT");
        EXPECT_EQ(b.xCourierName, "Swift Couriers CC");
        EXPECT_EQ(b.edtCourierCode->text(), "SWIFT");
        EXPECT_EQ(b.edtCourierName->text(), "Swift Couriers CC");
        EXPECT_TRUE(b.edtCourierCode->isReadOnly());
        EXPECT_TRUE(b.edtCourierName->isReadOnly());
        EXPECT_EQ(regNos(b), (QStringList{"CV 1", "CV 2"}));
        EXPECT_EQ(shownCaptions(b.cxGrid1), (QStringList{"Registration No.", "Vehicle Description", "Model", "Earn Commission"}));
        // The dialog defines no FormKeyDown method of its own.
        EXPECT_EQ(b.metaObject()->indexOfMethod("FormKeyDown(QObject*,int)"), -1);

        // "cv 3" is typed in lower case and stored as "CV 3", and "CV'4" tests quoting.
        for (const char* reg : {"cv 3", "CV'4"}) {
            nextForm<TfrmFLT300C>([reg](TfrmFLT300C& e) {
                EXPECT_EQ(e.xCourierCode, "SWIFT");
                QTest::keyClicks(e.edtRegNo, reg);
                e.edtDescription->setText("Scooter");
                e.chkEarnCommission->setChecked(true);
                pressKey(Qt::Key_F10);
            });
            pressKey(Qt::Key_Insert);
        }
        EXPECT_EQ(regNos(b), (QStringList{"CV 1", "CV 2", "CV 3", "CV'4"}));
        // After an add the grid stays on its first row and does not move to the new vehicle.
        EXPECT_EQ(b.cxGrid1->value("RegNo").toString(), "CV 1");  // an add stays at the top

        ASSERT_TRUE(b.cxGrid1->locateRecID(vehicleID("CV 2")));
        nextForm<TfrmFLT300C>([](TfrmFLT300C&) { pressKey(Qt::Key_F10); });
        pressKey(Qt::Key_Delete);
        EXPECT_EQ(regNos(b), (QStringList{"CV 1", "CV 3", "CV'4"}));
        // Escape closes the dialog, which lets the F5 press that opened it return.
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(b.isVisible());
    });
    pressKey(Qt::Key_F5);
    // Four forms were opened: the vehicle dialog, two add editors and one delete editor.
    ASSERT_EQ(forms(), 4);
    QStringList stored3;
    for (const char* c : {"CO", "CourierCode", "Description", "EarnCommission", "DTOUser"})
        stored3 << stored("FLTCourierVehicles", c, "RegNo = 'CV 3'");
    EXPECT_EQ(stored3, (QStringList{"01", "SWIFT", "Scooter", "Y", "CLERK"}));
    // The count is taken again once the dialog closes: CV 1, CV 3 and CV'4 make 3.
    EXPECT_EQ(couriers(), (QStringList{"O'NEIL 1", "SWIFT 3"}));

    // A double click on a courier is Vehicles too.
    list->cxGrid1->first();
    // first() put the list on O'NEIL, so the double click shows its single vehicle.
    nextVehicles([](TfrmFLT300B& b) { EXPECT_EQ(regNos(b), (QStringList{"ON 1"})); });
    doubleClickCurrentRow(list->cxGrid1);
    // Counting the four forms from before, the double click adds only the dialog, which makes 5.
    EXPECT_EQ(forms(), 5);
}

// The cases run in order against one table. A vehicle added by a case that saves is present for
// every later case.
TEST_F(CouriersTest, CourierVehicleChecksQuoteEveryValueAndTellTheTwoDuplicatesApart) {
    using Field = QLineEdit* TfrmFLT300C::*;
    const Field reg = &TfrmFLT300C::edtRegNo;
    const struct Case {
        const char* courier;
        const char* reg;
        const char* description;
        const char* message;  // empty: saved
        Field focus;
    } cases[] = {
        {"SWIFT", "", "Van", "Enter the Registration Number", reg},
        {"SWIFT", "CV 5", " ", "Enter the Description", &TfrmFLT300C::edtDescription},
        {"SWIFT", "cv 1", "Van", "Duplicate Form Code Entered", reg},
        {"SWIFT", "ON 1", "Van", "Vehicle Duplicate Form Code Entered", reg},  // O'NEIL's
        {"SWIFT", "BL 1", "Van", "Vehicle Duplicate Form Code Entered", reg},  // of no courier
        {"SWIFT", "CV 9", "Van", "", nullptr},                                  // company 02's
        {"O'NEIL", "ON 1", "Van", "Duplicate Form Code Entered", reg},
        {"O'NEIL", "CV 1", "Van", "Vehicle Duplicate Form Code Entered", reg},
        {"O'NEIL", "O'N 2", "Van", "", nullptr},
        {"SWIFT", "O'N 2", "Van", "Vehicle Duplicate Form Code Entered", reg},
    };
    for (const Case& c : cases) {
        Session.StatusTexts[1] = {};
        // The callback sets the courier code on the editor that showEditor creates, since each add
        // belongs to a courier.
        auto e = showEditor<TfrmFLT300C>(1, 0, [&](TfrmFLT300C& e) { e.xCourierCode = c.courier; });
        e->edtRegNo->setText(c.reg);
        e->edtDescription->setText(c.description);
        const int before = count("FLTCourierVehicles");
        pressKey(Qt::Key_F10);
        EXPECT_EQ(statusText(), c.message) << c.courier << " " << c.reg;
        EXPECT_EQ(e->isVisible(), *c.message != 0) << c.reg;
        if (c.focus) {
            EXPECT_EQ(e->focusWidget(), (*e).*c.focus) << c.reg;
        }
        // A row is added only when no message is expected.
        EXPECT_EQ(count("FLTCourierVehicles"), before + (*c.message ? 0 : 1)) << c.reg;
    }
    // Case "O'N 2" for O'NEIL saved it, which is why the last case, for SWIFT, finds it as another
    // courier's vehicle.
    EXPECT_EQ(stored("FLTCourierVehicles", "CourierCode", "RegNo = 'O''N 2'"), "O'NEIL");
    // The checkbox was never checked, so the save stores "N".
    EXPECT_EQ(stored("FLTCourierVehicles", "EarnCommission", "RegNo = 'O''N 2'"), "N");
}

TEST_F(CouriersTest, CourierVehicleChangeKeepsTheRegistrationAndDeleteDoesNotValidate) {
    companyRows("UPDATE FLTCourierVehicles SET Description = '' WHERE RegNo = 'CV 2' ;");
    onCourier("SWIFT");
    nextVehicles([&](TfrmFLT300B& b) {
        // Vehicles are listed CV 1 then CV 2, so last() is CV 2, whose description was blanked.
        b.cxGrid1->last();
        // The delete does not check the description, so the blank one does not stop it.
        nextForm<TfrmFLT300C>([](TfrmFLT300C&) { pressKey(Qt::Key_F10); });  // CV 2, blank description
        pressKey(Qt::Key_Delete);

        ASSERT_TRUE(b.cxGrid1->locateRecID(vehicleID("CV 1")));
        nextForm<TfrmFLT300C>([](TfrmFLT300C& e) {
            EXPECT_EQ(e.edtRegNo->text(), "CV 1");
            EXPECT_TRUE(e.edtRegNo->isReadOnly());
            // The registration cannot be changed, and with no focus policy the user cannot even
            // tab into it.
            EXPECT_EQ(e.edtRegNo->focusPolicy(), Qt::NoFocus);
            EXPECT_TRUE(e.edtRegNo->styleSheet().contains("#fffae6"));
            EXPECT_EQ(e.focusWidget(), e.edtDescription);
            EXPECT_EQ(e.edtModel->text(), "NV200");
            EXPECT_TRUE(e.chkEarnCommission->isChecked());
            e.chkEarnCommission->setChecked(false);
            e.edtModel->setText("NV200 1.6");
            pressKey(Qt::Key_F10);
        });
        // A double click on a vehicle opens the change editor, as Return does.
        doubleClickCurrentRow(b.cxGrid1);
        EXPECT_EQ(b.cxGrid1->value("RegNo").toString(), "CV 1");  // back on the changed vehicle
    });
    pressKey(Qt::Key_F5);
    // Three forms were opened: the vehicle dialog, the delete editor and the change editor.
    ASSERT_EQ(forms(), 3);
    EXPECT_EQ(count("FLTCourierVehicles", "RegNo = 'CV 2'"), 0);
    QStringList row;
    for (const char* c : {"CO", "CourierCode", "Description", "Model", "EarnCommission"})
        row << stored("FLTCourierVehicles", c, "RegNo = 'CV 1'");
    // Only Model and EarnCommission changed. CO, CourierCode and Description keep their stored
    // values.
    EXPECT_EQ(row, (QStringList{"01", "SWIFT", "Panel van", "NV200 1.6", "N"}));
}

TEST_F(CouriersTest, UpdateDeleteAndVehiclesDoNothingWithoutACurrentRow) {
    // An empty courier-vehicle list first: Update and Delete do nothing, Add opens.
    onCourier("O'NEIL");
    companyRows("DELETE FROM FLTCourierVehicles WHERE CourierCode = 'O''NEIL' ;");
    nextVehicles([&](TfrmFLT300B& b) {
        // The rows were removed after the list was shown. The dialog opens afterwards and loads
        // none.
        ASSERT_EQ(b.cxGrid1->model()->recordCount(), 0);
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Delete);
        // The only form open is the dialog itself, so Return and Delete opened nothing.
        EXPECT_EQ(forms(), 1);
        pressKey(Qt::Key_Insert);
        // Add still opens an editor when there are no rows.
        EXPECT_EQ(forms(), 2);
    });
    pressKey(Qt::Key_F5);

    companyRows("DELETE FROM FLTCourierMst ;");
    // GridRestoreExecute reloads the list, so it now has no rows.
    list->GridRestoreExecute();
    ASSERT_EQ(list->cxGrid1->model()->recordCount(), 0);
    // The list is focused again so the key presses below reach it.
    focusWindow(list.get());
    const int before = forms();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F5}) pressKey(key);
    // Calling VehiclesExecute directly, without a key press, also opens nothing.
    list->VehiclesExecute();
    EXPECT_EQ(forms(), before);
}

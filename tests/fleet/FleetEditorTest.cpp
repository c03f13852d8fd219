// What every fleet editor does with a failed check of a save: the message on its status bar and
// the user back in the box it names, with the box's text selected, so that what is typed next
// replaces the refused text instead of being added to it. And with a change whose row is gone.

#include "VehicleFixture.h"

#include "core/SysStatusBar.h"
#include "fleet/FLT101.h"
#include "fleet/FLT201.h"
#include "fleet/FLT300A.h"
#include "fleet/FLT300C.h"
#include "fleet/UTL924A.h"
#include "support/CaseNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

namespace {

struct RefusalCase {
    const char* name;
    // A new editor in add mode, set up by its caller.
    std::function<TFleetEditor*()> make;
    // Fills the shown editor; the box the check is expected to send the user back to.
    std::function<QLineEdit*(TFleetEditor&)> fill;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

template <class Editor>
Editor& as(TFleetEditor& e) {
    return dynamic_cast<Editor&>(e);
}

QLineEdit* vehicle(TFleetEditor& e, const char* reg, const char* plate, const char* description, QLineEdit* TfrmFLT101::*box) {
    auto& v = as<TfrmFLT101>(e);
    v.edtRegisterNo->setText(reg);
    v.edtLicenseNo->setText(plate);
    v.edtDescription->setText(description);
    v.cbxVehicleType->setCurrentIndex(1);
    return v.*box;
}

QLineEdit* courierVehicle(TFleetEditor& e, const char* regNo) {
    auto& v = as<TfrmFLT300C>(e);
    v.edtRegNo->setText(regNo);
    v.edtDescription->setText("Panel van");
    return v.edtRegNo;
}

TFleetEditor* swiftsVehicle() {
    auto* e = new TfrmFLT300C;
    e->xCourierCode = QStringLiteral("SWIFT");
    return e;
}

// Company 01 holds the vehicles R100 (CA 200) and R200 (CA 100), the employee E001, the couriers
// SWIFT (vehicle CV 1) and O'NEIL (ON 1) and the vehicle type TRK.
class FleetEditorRows : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows(
            "INSERT INTO FLTEmployees (CO, EmplNo, SurName, FirstName, IDNo) VALUES ('01','E001','Naidoo','Kevin','ID1') ;\n"
            "INSERT INTO FLTCourierMst (CO, CourierCode, Name) VALUES ('01','SWIFT','Swift'), ('01','O''NEIL','O''Neil') ;\n"
            "INSERT INTO FLTCourierVehicles (CO, CourierCode, RegNo, Description) VALUES"
            " ('01','SWIFT','CV 1','Panel van'), ('01','O''NEIL','ON 1','Truck') ;");
    }
};

class FleetEditorRefusal : public FleetEditorRows, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FleetEditorRefusal, SendsTheUserBackToTheBoxWithItsTextSelected) {
    const RefusalCase& c = GetParam();
    std::unique_ptr<TFleetEditor> e(c.make());
    e->xFunction = 1;
    e->show();
    focusWindow(e.get());
    QLineEdit* box = c.fill(*e);
    const QString refused = box->text();
    pressKey(Qt::Key_F10);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), c.message);
    EXPECT_EQ(Session.StatusTexts[1].Kind.toStdString(), "Error");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), refused);
    QTest::keyClicks(box, "Z9");
    EXPECT_EQ(box->text().toStdString(), "Z9");
}

INSTANTIATE_TEST_SUITE_P(
    Editors, FleetEditorRefusal,
    ::testing::Values(
        RefusalCase{"VehicleRegisterNumberTaken", [] { return new TfrmFLT101; },
                    [](TFleetEditor& e) { return vehicle(e, "R100", "CX 9", "Van", &TfrmFLT101::edtRegisterNo); },
                    "Duplicate Vehicle Register Number Entered"},
        RefusalCase{"VehiclePlateTaken", [] { return new TfrmFLT101; },
                    [](TFleetEditor& e) { return vehicle(e, "R301", "CA 100", "Van", &TfrmFLT101::edtLicenseNo); },
                    "Duplicate Vehicle License Plate Number Entered"},
        RefusalCase{"VehicleDescriptionOfBlanks", [] { return new TfrmFLT101; },
                    [](TFleetEditor& e) { return vehicle(e, "R301", "CX 9", "   ", &TfrmFLT101::edtDescription); },
                    "Enter the Vehcile Description"},
        RefusalCase{"EmployeeNumberTaken", [] { return new TfrmFLT201; },
                    [](TFleetEditor& e) {
                        auto& f = as<TfrmFLT201>(e);
                        f.edtEmplNo->setText("E001");
                        f.edtSurName->setText("Dlamini");
                        f.edtFirstName->setText("Lerato");
                        f.edtIDNo->setText("ID2");
                        return f.edtEmplNo;
                    },
                    "Duplicate Employee Code Entered"},
        RefusalCase{"CourierCodeTaken", [] { return new TfrmFLT300A; },
                    [](TFleetEditor& e) {
                        auto& f = as<TfrmFLT300A>(e);
                        f.edtCourierCode->setText("SWIFT");
                        f.edtName->setText("Swift again");
                        return f.edtCourierCode;
                    },
                    "Duplicate Courier Code Entered"},
        RefusalCase{"CourierVehicleOfTheSameCourier", swiftsVehicle,
                    [](TFleetEditor& e) { return courierVehicle(e, "CV 1"); }, "Duplicate Form Code Entered"},
        RefusalCase{"CourierVehicleOfAnotherCourier", swiftsVehicle,
                    [](TFleetEditor& e) { return courierVehicle(e, "ON 1"); }, "Vehicle Duplicate Form Code Entered"},
        RefusalCase{"CodeTaken",
                    [] {
                        auto* e = new TfrmUTL924A;
                        e->xCodeType = QStringLiteral("FLTVHT");
                        return e;
                    },
                    [](TFleetEditor& e) {
                        auto& f = as<TfrmUTL924A>(e);
                        f.edtCode->setText("TRK");
                        f.edtDescription->setText("TRUCK AGAIN");
                        return f.edtCode;
                    },
                    "Duplicate Code Entered"}),
    testsupport::NamedCase());


// A change saved from an editor, with its row deleted by another workstation after the editor
// read it or not.
struct ChangeCase {
    const char* name;
    // A new editor, set up by its caller.
    std::function<TFleetEditor*()> make;
    const char* table;
    const char* where;   // the row changed
    const char* column;  // where the box's text is stored
    std::function<QLineEdit*(TFleetEditor&)> box;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class FleetEditorChange : public FleetEditorRows, public ::testing::WithParamInterface<ChangeCase> {
protected:
    int recID() { return stored(GetParam().table, "RecID", GetParam().where).toInt(); }
    // The editor in change mode on the row, shown with the focus, "NEW TEXT" typed over its box.
    std::unique_ptr<TFleetEditor> changing(int id) {
        std::unique_ptr<TFleetEditor> e(GetParam().make());
        e->xFunction = 2;
        e->xRecID = id;
        e->show();
        focusWindow(e.get());
        box = GetParam().box(*e);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "NEW TEXT");
        return e;
    }
    int typedRows() { return count(GetParam().table, QString(GetParam().column) + " = 'NEW TEXT'"); }

    QLineEdit* box = nullptr;
};

TEST_P(FleetEditorChange, ToARowDeletedMeanwhileSaysSoAndKeepsTheEditorOpenWithTheTyping) {
    const int id = recID();
    auto e = changing(id);
    companyRows(QString("DELETE FROM %1 WHERE RecID = %2 ;").arg(GetParam().table).arg(id));  // another workstation
    const int rows = count(GetParam().table);
    for (int save = 1; save <= 2; ++save) {
        pressKey(Qt::Key_F10);
        EXPECT_TRUE(e->isVisible()) << save;
        EXPECT_EQ(statusText().toStdString(), "Record no longer Exists - Changes Not Saved") << save;
        EXPECT_EQ(Session.StatusTexts[1].Kind.toStdString(), "Error") << save;
        EXPECT_EQ(box->text().toStdString(), "NEW TEXT") << save;
        EXPECT_EQ(QApplication::focusWidget(), box) << save;
        EXPECT_EQ(count(GetParam().table), rows) << save;  // nothing written
        EXPECT_EQ(typedRows(), 0) << save;
    }
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 0);
    pressKey(Qt::Key_Escape);  // the user may still leave
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->result(), QDialog::Rejected);
}

TEST_P(FleetEditorChange, ThatStoresItsRowClosesTheEditor) {
    const int id = recID();
    auto e = changing(id);
    pressKey(Qt::Key_F10);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(stored(GetParam().table, GetParam().column, "RecID = " + QString::number(id)), "NEW TEXT");
    EXPECT_EQ(typedRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, FleetEditorChange,
    ::testing::Values(
        ChangeCase{"Vehicle", [] { return new TfrmFLT101; }, "FLTVehicles", "CO = '01' AND RegisterNo = 'R200'",
                   "Description", [](TFleetEditor& e) { return as<TfrmFLT101>(e).edtDescription; }},
        ChangeCase{"Employee", [] { return new TfrmFLT201; }, "FLTEmployees", "CO = '01' AND EmplNo = 'E001'",
                   "SurName", [](TFleetEditor& e) { return as<TfrmFLT201>(e).edtSurName; }},
        ChangeCase{"Courier", [] { return new TfrmFLT300A; }, "FLTCourierMst", "CO = '01' AND CourierCode = 'SWIFT'",
                   "Name", [](TFleetEditor& e) { return as<TfrmFLT300A>(e).edtName; }},
        ChangeCase{"CourierVehicle", swiftsVehicle, "FLTCourierVehicles", "CO = '01' AND RegNo = 'CV 1'",
                   "Description", [](TFleetEditor& e) { return as<TfrmFLT300C>(e).edtDescription; }},
        ChangeCase{"Code",
                   [] {
                       auto* e = new TfrmUTL924A;
                       e->xCodeType = QStringLiteral("FLTVHT");
                       return e;
                   },
                   "SysCodeMaster", "CO = '01' AND CodeType = 'FLTVHT' AND Code = 'TRK'", "Description",
                   [](TFleetEditor& e) { return as<TfrmUTL924A>(e).edtDescription; }}),
    testsupport::NamedCase());

}  // namespace

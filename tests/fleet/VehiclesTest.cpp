#include "VehicleFixture.h"

#include "core/TextRecorder.h"
#include "core/XlsxReader.h"
#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "core/VelGridPreview.h"
#include "core/VelGridPrinter.h"
#include "fleet/FLT100.h"
#include "fleet/FLT101.h"
#include "platform/ReplacingFile.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTest>
#include <QWindow>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

#include <cerrno>
#include <functional>

namespace {

using EditorScript = std::function<void(TfrmFLT101&)>;

class VehiclesTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        list = std::make_unique<TfrmFLT100>();
        list->show();  // builds the grid
    }
    void TearDown() override {
        list.reset();
        VehicleFixture::TearDown();
    }

    // The next editor the list opens shows, runs the script and, unless the script closed it, saves.
    void nextEditor(EditorScript script) { nextForm<TfrmFLT101>(std::move(script)); }
    // A stand-alone editor, shown.
    std::unique_ptr<TfrmFLT101> editor(int function, int recID) { return showEditor<TfrmFLT101>(function, recID); }
    static void fillNew(TfrmFLT101& e, const QString& reg, const QString& plate) {
        e.edtRegisterNo->setText(reg);
        e.edtLicenseNo->setText(plate);
        e.edtDescription->setText("New van");
        e.cbxVehicleType->setCurrentIndex(sg_FindComboIndex("CAR", e.cbxVehicleType, true));
    }
    int recID(const QString& reg, const QString& co = "01") {
        return stored("FLTVehicles", "RecID", "CO = '" + co + "' AND RegisterNo = '" + reg + "'").toInt();
    }
    QStringList listedPlates() const { return listedValues(list->cxGrid1, "LicenseNo"); }

    std::unique_ptr<TfrmFLT100> list;
};

}  // namespace

TEST_F(VehiclesTest, ListShowsTheCompanysVehiclesByPlateWithTheirColumns) {
    EXPECT_EQ(list->windowTitle(), "Fleet Management : Vehicle e Master File");
    EXPECT_EQ(list->Mask(), "YYYYNYNNNN");
    EXPECT_EQ(listedPlates(), (QStringList{"CA 100", "CA 200"}));  // company 02 is not listed
    EXPECT_EQ(shownCaptions(list->cxGrid1), (QStringList{"Register No.", "License Plate", "Vehicle Description", "Type", "Make", "Model", "Year"}));
    EXPECT_FALSE(list->cxGrid1->groupBoxVisible());
    EXPECT_FALSE(list->cxGrid1->filteringEnabled());
    // The grid keeps every field of the row, typed as stored.
    EXPECT_EQ(list->cxGrid1->value("RecID").toInt(), recID("R200"));
    EXPECT_EQ(list->cxGrid1->value("Tonnage").toDouble(), 0.0);
    EXPECT_EQ(list->cxGrid1->value("Make").toString(), "TOYOTA");
}

TEST_F(VehiclesTest, AddStoresEveryFieldWithStampsAndTheListMovesOn) {
    nextEditor([](TfrmFLT101& e) {
        fillNew(e, "R300", "CB 300");
        e.edtDescription->setText("O'Brien's van");
        e.cbxFuelType->setCurrentIndex(sg_FindComboIndex("PET", e.cbxFuelType, true));
        e.cbxCostCenter->setCurrentIndex(sg_FindComboIndex("CC1", e.cbxCostCenter, true));
        e.edtFuelCapacity->setText("0070");
        e.edtTonnage->setText("1.25");
        e.edtAssetValue->setText("99999.1");
        e.dtpLicenseRenewal->setDate(QDate(2025, 1, 31));
    });
    list->FormKeyDown(nullptr, 0);  // not a command: nothing happens
    list->actAdd->trigger();
    ASSERT_EQ(forms(), 1);
    const QString where = "RegisterNo = 'R300'";
    EXPECT_EQ(stored("FLTVehicles", "CO", where), "01");
    EXPECT_EQ(stored("FLTVehicles", "Description", where), "O'Brien's van");
    EXPECT_EQ(stored("FLTVehicles", "FuelType", where), "PET");
    EXPECT_EQ(stored("FLTVehicles", "CostCenter", where), "CC1");
    EXPECT_EQ(stored("FLTVehicles", "FuelCapacity", where), "70");
    EXPECT_EQ(stored("FLTVehicles", "Tonnage", where), "1.25");
    EXPECT_EQ(stored("FLTVehicles", "AssetValue", where), "99999.1");
    EXPECT_EQ(stored("FLTVehicles", "LicenseRenewal", where), "2025/01/31");
    EXPECT_EQ(stored("FLTVehicles", "AssetValueDate", where), "");  // no date chosen
    EXPECT_EQ(stored("FLTVehicles", "Status", where), "");          // no status chosen
    QStringList stamp;
    for (const char* column : {"DTODate", "DTOTime", "DTOUser", "DTOMacID"}) stamp << stored("FLTVehicles", column, where);
    EXPECT_EQ(stamp, (QStringList{"2024/03/01", "08:30:05", "CLERK", "WS01"}));
    EXPECT_EQ(listedPlates(), (QStringList{"CA 100", "CA 200", "CB 300"}));
}

TEST_F(VehiclesTest, AddValidatesInOrderAndRefusesDuplicatesOfTheSameCompanyOnly) {
    struct Case {
        const char* reg;
        const char* plate;
        const char* description;
        const char* type;
        const char* message;  // empty: accepted
    } cases[] = {
        {"", "CX 1", "Van", "CAR", "Enter the Registration Number"},
        {"R301", " ", "Van", "CAR", "Enter the License Number"},
        {"R301", "CX 1", "", "CAR", "Enter the Vehcile Description"},
        {"R301", "CX 1", "Van", "", "Select the Vehicle Type"},
        {"R100", "CX 1", "Van", "CAR", "Duplicate Vehicle Register Number Entered"},
        {"R301", "CA 100", "Van", "CAR", "Duplicate Vehicle License Plate Number Entered"},
        {"R301", "ca 100 ", "Van", "CAR", "Duplicate Vehicle License Plate Number Entered"},  // as the server compares
        {"R900", "GP 1", "Van", "CAR", ""},  // another company's register number and plate
    };
    for (const Case& c : cases) {
        Session.StatusTexts[1] = {};
        auto e = editor(1, 0);
        e->edtRegisterNo->setText(c.reg);
        e->edtLicenseNo->setText(c.plate);
        e->edtDescription->setText(c.description);
        e->cbxVehicleType->setCurrentIndex(sg_FindComboIndex(c.type, e->cbxVehicleType, true));
        const int before = count("FLTVehicles");
        e->SaveExecute();
        EXPECT_EQ(statusText(), c.message) << c.reg << " / " << c.plate;
        EXPECT_EQ(e->isVisible(), *c.message != 0) << c.plate;  // a refused save keeps the editor open
        EXPECT_EQ(count("FLTVehicles"), before + (*c.message ? 0 : 1)) << c.plate;
    }
    EXPECT_EQ(count("FLTVehicles", "LicenseNo = 'GP 1'"), 2);
}

TEST_F(VehiclesTest, ChangeReadsTheRowKeepsTheRegisterNumberAndAcceptsAnotherVehiclesPlate) {
    const int id = recID("R200");
    ASSERT_TRUE(list->cxGrid1->locateRecID(id));
    nextEditor([](TfrmFLT101& e) {
        EXPECT_EQ(e.edtLicenseNo->text(), "CA 100");
        EXPECT_EQ(e.edtAssetValue->text(), "180000.00");
        EXPECT_EQ(e.edtFuelCapacity->text(), "45");
        EXPECT_TRUE(e.edtRegisterNo->isReadOnly());
        EXPECT_EQ(e.edtRegisterNo->focusPolicy(), Qt::NoFocus);
        // A fuel code without an item is shown as its own item and kept.
        EXPECT_EQ(e.cbxFuelType->currentText(), "LPG");
        EXPECT_EQ(fld_ComboCode(e.cbxFuelType), "LPG");
        EXPECT_EQ(e.cbxStatus->currentText(), "A - ACTIVE");
        e.edtLicenseNo->setText("CA 200");  // another vehicle's plate: no check on change
        e.edtMake->setText("MAZDA");
    });
    list->actUpdate->trigger();
    EXPECT_EQ(stored("FLTVehicles", "LicenseNo", "RecID = " + QString::number(id)), "CA 200");
    EXPECT_EQ(stored("FLTVehicles", "Make", "RecID = " + QString::number(id)), "MAZDA");
    EXPECT_EQ(stored("FLTVehicles", "FuelType", "RecID = " + QString::number(id)), "LPG");
    EXPECT_EQ(stored("FLTVehicles", "AssetValue", "RecID = " + QString::number(id)), "180000");
    EXPECT_EQ(stored("FLTVehicles", "CO", "RecID = " + QString::number(id)), "01");
    EXPECT_EQ(list->cxGrid1->value("RecID").toInt(), id);  // back on the changed row
}

TEST_F(VehiclesTest, AFailedSaveShowsTheErrorAndKeepsTheEditorOpenWithWhatWasTyped) {
    // A server whose Make column is narrower than the editor's box refuses the longer make.
    companyRows("ALTER TABLE [dbo].[FLTVehicles]  ALTER COLUMN [Make] nvarchar(6) ;");
    const QStringList before = listedPlates();
    nextEditor([&](TfrmFLT101& e) {
        e.activateWindow();
        QApplication::processEvents();
        fillNew(e, "R300", "CB 300");
        QTest::keyClicks(e.edtMake, "mercedes");  // the box forces upper case
        e.edtFuelCapacity->setText("45");
        pressKey(Qt::Key_F10);
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
        EXPECT_EQ(recorder.last().message,
                  "SQL Error\rString or binary data would be truncated in table 'VelmoraCompany.dbo.FLTVehicles', "
                  "column 'Make'. Truncated value: 'MERCED'.");
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(QStringList({e.edtRegisterNo->text(), e.edtLicenseNo->text(), e.edtDescription->text(),
                               e.edtMake->text(), e.edtFuelCapacity->text(), fld_ComboCode(e.cbxVehicleType)}),
                  (QStringList{"R300", "CB 300", "New van", "MERCEDES", "45", "CAR"}));
        EXPECT_EQ(count("FLTVehicles", "RegisterNo = 'R300'"), 0);

        // Mended, but a fuel capacity beyond the int column: the box refuses it before any SQL
        // runs, names itself and keeps the user there; the editor stays open.
        companyRows("INSERT INTO FLTVehicles (CO, RegisterNo, LicenseNo) VALUES ('01', 'R400', 'CA 050') ;");
        e.edtMake->clear();
        QTest::keyClicks(e.edtMake, "merc");
        e.edtFuelCapacity->setText("9999999999");
        pressKey(Qt::Key_F10);
        EXPECT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
        EXPECT_EQ(statusText().toStdString(), "Number too Large for Fuel Capacity : 9999999999  (at most 2147483647)");
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.edtFuelCapacity->text(), "9999999999");
        EXPECT_EQ(QApplication::focusWidget(), e.edtFuelCapacity);
        EXPECT_EQ(e.edtFuelCapacity->selectedText(), "9999999999");
        EXPECT_EQ(listedPlates(), before);  // the list reads its rows only after the editor closes

        QTest::keyClicks(e.edtFuelCapacity, "80");  // replaces the refused number
        pressKey(Qt::Key_F10);
        EXPECT_FALSE(e.isVisible());
    });
    list->actAdd->trigger();
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
    EXPECT_EQ(stored("FLTVehicles", "Make", "RegisterNo = 'R300'"), "MERC");
    EXPECT_EQ(stored("FLTVehicles", "FuelCapacity", "RegisterNo = 'R300'"), "80");
    EXPECT_EQ(listedPlates(), (QStringList{"CA 050", "CA 100", "CA 200", "CB 300"}));
}

TEST_F(VehiclesTest, AChangeToAVehicleDeletedMeanwhileIsNoSaveAndTheListLosesItOnlyAfterExit) {
    const int id = recID("R200");
    ASSERT_TRUE(list->cxGrid1->locateRecID(id));
    nextEditor([&](TfrmFLT101& e) {
        e.edtDescription->selectAll();
        QTest::keyClicks(e.edtDescription, "Pool car, blue");
        companyRows("DELETE FROM FLTVehicles WHERE RegisterNo = 'R200' ;");  // another workstation
        pressKey(Qt::Key_F10);
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(statusText(), "Record no longer Exists - Changes Not Saved");
        EXPECT_EQ(e.edtDescription->text(), "Pool car, blue");
        EXPECT_EQ(listedPlates(), (QStringList{"CA 100", "CA 200"}));
        pressKey(Qt::Key_Escape);
    });
    list->actUpdate->trigger();
    EXPECT_EQ(forms(), 1);
    EXPECT_EQ(count("FLTVehicles", "Description = 'Pool car, blue'"), 0);
    EXPECT_EQ(listedPlates(), (QStringList{"CA 200"}));
    EXPECT_EQ(list->cxGrid1->value("RecID").toInt(), recID("R100"));
}

TEST_F(VehiclesTest, PurchaseDetailsAreShownOnlyAsTheStampBoxesAre) {
    // No column holds the purchase date and price: the editor shows them and takes no typing.
    for (const int function : {1, 2}) {
        auto e = editor(function, function == 1 ? 0 : recID("R100"));
        for (QLineEdit* box : {e->dtpPurchased, e->edtPurchasePrice, e->edtDTOUser}) {
            SCOPED_TRACE(box->objectName().toStdString() + " in mode " + std::to_string(function));
            EXPECT_TRUE(box->isReadOnly());
            EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
            QTest::keyClicks(box, "2024/01/31 5");
            EXPECT_EQ(box->text().toStdString(), "");
        }
        // Tab leaves them out, as it does the stamp boxes.
        e->edtFinancePeriod->setFocus();
        QTest::keyClick(e->edtFinancePeriod, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), e->edtServiceIntervals);
        // A click on one leaves the focus, cursor and all, in the box that had it.
        e->dtpLastServiceDate->setFocus();
        QTest::mouseClick(e->dtpPurchased, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), e->dtpLastServiceDate);
        EXPECT_TRUE(e->dtpLastServiceDate->hasFocus());
    }
}

TEST_F(VehiclesTest, AmountsAreReadAsUsersWriteThemTypedOrPasted) {
    const struct {
        const char* text;
        bool pasted;
        const char* read;    // the number the box shows once left; empty: refused
        const char* stored;  // AssetValue afterwards
    } cases[] = {
        {"R 250 000,50", false, "250000.50", "250000.5"},
        {"R 250 000,50", true, "250000.50", "250000.5"},
        {"1,234,567.89", false, "1234567.89", "1234567.89"},
        {"12,5", false, "12.5", "12.5"},
        {"12,50", true, "12.50", "12.5"},
        {"1,234", false, "1234", "1234"},
        {"r1 234 567,89", true, "1234567.89", "1234567.89"},  // longer than ten characters, read whole
        {"\u00a0250\u00a0000.5 ", true, "250000.5", "250000.5"},
        {"99999.1", false, "99999.1", "99999.1"},
        // Nobody groups thousands after a lone 0: the comma is the decimal point.
        {"0,500", false, "0.500", "0.5"},
        {",5", true, ".5", "0.5"},
        {"0,500,000", false, "", ""},
        {"1,234,567,890.1,234", true, "", ""},  // a comma after the point
        {"1,23,4", false, "", ""},
        {"12,3456", false, "", ""},
        {"1.234,56", true, "", ""},
        {"12,34,56", true, "", ""},
        {"R 12 345 678 901", true, "", ""},  // a number of eleven digits
        {"ZAR 100", true, "", ""},
        {"-5", false, "", ""},
        {"R", false, "", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString() + (c.pasted ? " pasted" : " typed"));
        const bool refused = !*c.read;
        Session.StatusTexts[1] = {};
        auto e = editor(1, 0);
        fillNew(*e, "R301", "CX 301");
        QLineEdit* box = e->edtAssetValue;
        box->setFocus();
        enterAndTab(box, text, c.pasted);
        if (refused) {
            EXPECT_EQ(box->text().toStdString(), text.toStdString());  // as typed, never changed unseen
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(Session.StatusTexts[1].Kind.toStdString(), "Error");
            EXPECT_TRUE(Session.StatusTexts[1].Text.contains("Asset Value")) << Session.StatusTexts[1].Text.toStdString();
        } else {
            EXPECT_EQ(box->text().toStdString(), c.read);  // what will be stored, seen
            EXPECT_EQ(QApplication::focusWidget(), e->dtpAssetValueDate);
            EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), "");
        }
        // F10 stores what was read; a refused amount stops the save with its message.
        box->setFocus();
        const QString message = Session.StatusTexts[1].Text;
        pressKey(Qt::Key_F10);
        EXPECT_EQ(e->isVisible(), refused);
        EXPECT_EQ(stored("FLTVehicles", "AssetValue", "RegisterNo = 'R301'").toStdString(), refused ? "<none>" : c.stored);
        if (refused) {
            EXPECT_EQ(Session.StatusTexts[1].Text, message);
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
        companyRows("DELETE FROM FLTVehicles WHERE RegisterNo = 'R301' ;");
    }
}

TEST_F(VehiclesTest, WholeNumbersAreReadAsUsersWriteThemTypedOrPasted) {
    const struct {
        const char* box;  // the caption of its line
        const char* text;
        bool pasted;
        const char* read;     // what the box shows once left; empty: refused
        const char* stored;   // the column afterwards
        const char* refusal;  // the message of a refused text
    } cases[] = {
        {"Fuel Capacity", "62.5", false, "", "", "Invalid Number Entered for Fuel Capacity : 62.5"},
        {"Service Intervals", "2023/01/15", false, "", "", "Invalid Number Entered for Service Intervals : 2023/01/15"},
        {"Last Service KM", "12a", true, "", "", "Invalid Number Entered for Last Service KM : 12a"},
        {"Finance Period", "-5", false, "", "", "Invalid Number Entered for Finance Period : -5"},
        {"Last KM Reading", "\u0661\u0662", true, "", "", "Invalid Number Entered for Last KM Reading : \u0661\u0662"},
        {"Fuel Capacity", "9999999999", false, "", "",
         "Number too Large for Fuel Capacity : 9999999999  (at most 2147483647)"},
        {"Last KM Reading", "2 147 483 648", true, "", "",
         "Number too Large for Last KM Reading : 2147483648  (at most 2147483647)"},
        {"Last KM Reading", "123456789012345678901234567890", true, "", "",
         "Number too Large for Last KM Reading : 123456789012345678901234567890  (at most 2147483647)"},
        {"Finance Period", "125 000", true, "125000", "125000", ""},
        {"Service Intervals", "15\u00a0000", true, "15000", "15000", ""},
        {"Last KM Reading", "2147483647", false, "2147483647", "2147483647", ""},
        {"Last Service KM", "1,234,567", true, "1234567", "1234567", ""},
        {"Fuel Capacity", "0070", false, "70", "70", ""},
        {"Fuel Capacity", "", false, "", "0", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.box) + ": " + c.text + (c.pasted ? " pasted" : " typed"));
        const bool refused = *c.refusal != 0;
        Session.StatusTexts[1] = {};
        auto e = editor(1, 0);
        fillNew(*e, "R301", "CX 301");
        const std::pair<const char*, QLineEdit*> boxes[] = {
            {"Fuel Capacity", e->edtFuelCapacity},     {"Finance Period", e->edtFinancePeriod},
            {"Service Intervals", e->edtServiceIntervals}, {"Last Service KM", e->edtLastServiceKM},
            {"Last KM Reading", e->edtLastKM},
        };
        const char* columns[] = {"FuelCapacity", "FinancePeriod", "ServiceIntervals", "LastServiceKM", "LastKM"};
        int at = 0;
        while (QLatin1String(boxes[at].first) != QLatin1String(c.box)) ++at;
        QLineEdit* box = boxes[at].second;
        box->setFocus();
        enterAndTab(box, text, c.pasted);
        if (refused) {
            EXPECT_EQ(box->text().toStdString(), c.text);  // as typed, never changed unseen
            EXPECT_EQ(box->selectedText().toStdString(), c.text);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(Session.StatusTexts[1].Kind.toStdString(), "Error");
            EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), c.refusal);
        } else {
            EXPECT_EQ(box->text().toStdString(), c.read);  // what will be stored, seen
            EXPECT_NE(QApplication::focusWidget(), box);
            EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), "");
        }
        // F10 stores what was read; a refused number stops the save with its message, before SQL.
        box->setFocus();
        pressKey(Qt::Key_F10);
        EXPECT_EQ(e->isVisible(), refused);
        EXPECT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 0);
        EXPECT_EQ(stored("FLTVehicles", columns[at], "RegisterNo = 'R301'").toStdString(), refused ? "<none>" : c.stored);
        if (refused) {
            EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), c.refusal);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(box->selectedText().toStdString(), c.text);
        }
        companyRows("DELETE FROM FLTVehicles WHERE RegisterNo = 'R301' ;");
    }
}

TEST_F(VehiclesTest, AValueReadFromTheRowGoesBackAsStoredWhileUntouched) {
    // Values that the boxes would refuse if they were typed: too long as shown, signed, beyond
    // the boxes' own form; a save that changes only the description keeps every one of them.
    const struct {
        const char* column;
        const char* value;   // as the row holds it (SQL)
        const char* stored;  // the column after the save
    } cases[] = {
        {"AssetValue", "12345678.5", "12345678.5"},  // shown "12345678.50": eleven characters
        {"AssetValue", "-100", "-100"},
        {"InsureValue", "1234567.125", "1234567.125"},
        {"Tonnage", "-0.5", "-0.5"},
        {"Tonnage", "0.30000000000000004", "0.30000000000000004"},
        {"FuelCapacity", "-5", "-5"},
        {"LastKM", "2147483647", "2147483647"},
        {"LicenseRenewal", "'31/12/2024'", "31/12/2024"},
        {"AssetValueDate", "'2024-06-30'", "2024-06-30"},
        {"AssetValue", "250000.5", "250000.5"},  // and one the boxes would take as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value);
        Session.StatusTexts[1] = {};
        companyRows(QString("UPDATE FLTVehicles SET [%1] = %2 WHERE RegisterNo = 'R100' ;").arg(c.column, c.value));
        auto e = editor(2, recID("R100"));
        e->edtDescription->setFocus();
        e->edtDescription->selectAll();
        QTest::keyClicks(e->edtDescription, "Delivery truck, north");
        pressKey(Qt::Key_F10);
        EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), "");
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(stored("FLTVehicles", "Description", "RegisterNo = 'R100'"), "Delivery truck, north");
        EXPECT_EQ(stored("FLTVehicles", c.column, "RegisterNo = 'R100'").toStdString(), c.stored);
        // Each case on the fixture's row.
        companyRows("UPDATE FLTVehicles SET Description = 'Delivery truck', AssetValue = 250000.5, InsureValue = 0,"
                    " Tonnage = 3.5, FuelCapacity = 120, LastKM = 0, LicenseRenewal = '2024/06/30',"
                    " AssetValueDate = '' WHERE RegisterNo = 'R100' ;");
    }
}

TEST_F(VehiclesTest, AStoredValueTheUserRetypesIsCheckedAsTyped) {
    companyRows("UPDATE FLTVehicles SET AssetValue = -100, FuelCapacity = -5 WHERE RegisterNo = 'R100' ;");
    auto e = editor(2, recID("R100"));
    EXPECT_EQ(e->edtAssetValue->text(), "-100.00");
    EXPECT_EQ(e->edtFuelCapacity->text(), "-5");
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* refusal;
    } retyped[] = {
        {e->edtAssetValue, "-100", "Invalid Amount Entered for Asset Value : -100"},
        {e->edtFuelCapacity, "-6", "Invalid Number Entered for Fuel Capacity : -6"},
    };
    for (const auto& [box, typed, refusal] : retyped) {
        const QString shown = box->text();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        pressKey(Qt::Key_F10);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(), refusal);
        EXPECT_EQ(QApplication::focusWidget(), box);
        // Put back as it was read, it is the stored value again.
        box->selectAll();
        QTest::keyClicks(box, shown);
    }
    pressKey(Qt::Key_F10);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(stored("FLTVehicles", "AssetValue", "RegisterNo = 'R100'"), "-100");
    EXPECT_EQ(stored("FLTVehicles", "FuelCapacity", "RegisterNo = 'R100'"), "-5");
}

TEST_F(VehiclesTest, ARefusedDateNamesItsBoxStopsTheSaveAndTheStoredDateStays) {
    auto e = editor(2, recID("R100"));
    const struct {
        TDateBox* box;
        const char* caption;
        const char* column;
    } boxes[] = {
        {e->dtpLicenseRenewal, "License Renewal", "LicenseRenewal"},
        {e->dtpAssetValueDate, "Asset Valued at", "AssetValueDate"},
        {e->dtpInsurePolRenewal, "Policy Renewal", "InsurePolRenewal"},
        {e->dtpMaintPlanExpDate, "Expiry Date", "MaintPlanExpDate"},
        {e->dtpLastServiceDate, "Last Serviced", "LastServiceDate"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.caption);
        const QString before = stored("FLTVehicles", b.column, "RegisterNo = 'R100'");
        expectDateRefusedByName(*e, b.box, b.caption);
        EXPECT_EQ(stored("FLTVehicles", b.column, "RegisterNo = 'R100'"), before);
    }
    EXPECT_EQ(stored("FLTVehicles", "LicenseRenewal", "RegisterNo = 'R100'").toStdString(), "2024/06/30");
}

TEST_F(VehiclesTest, AStoredBlankRegisterNumberStaysEditable) {
    companyRows("UPDATE FLTVehicles SET RegisterNo = '' WHERE RegisterNo = 'R200' ;");
    auto e = editor(2, recID(""));
    EXPECT_FALSE(e->edtRegisterNo->isReadOnly());
    e->edtRegisterNo->setText("R201");
    e->SaveExecute();
    EXPECT_EQ(stored("FLTVehicles", "LicenseNo", "RegisterNo = 'R201'"), "CA 100");
}

// Codes that hold a "-" beside the same code without it, in a code table and in the cost
// centres: the picked item's code is stored whole, and the editor opens on the stored code's item.
TEST_F(VehiclesTest, APickedCodeWithAHyphenIsStoredWholeAndOpensOnItsOwnItem) {
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
                " ('01','FLTVHT','4X4','FOUR BY FOUR'), ('01','FLTVHT','4X4-D','FOUR BY FOUR DIESEL') ;\n"
                "INSERT INTO GLGCostCenterMaster (CO, CostCenter, Description) VALUES ('01','CC1-N','DEPOT NIGHT') ;");
    const struct {
        const char* reg;
        const char* type;  // the items picked
        const char* costCenter;
        const char* storedType;
        const char* storedCostCenter;
    } cases[] = {
        {"R301", "4X4-D - FOUR BY FOUR DIESEL", "CC1-N - DEPOT NIGHT", "4X4-D", "CC1-N"},
        {"R302", "4X4 - FOUR BY FOUR", "CC1 - DEPOT", "4X4", "CC1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        auto added = editor(1, 0);
        added->edtRegisterNo->setText(c.reg);
        added->edtLicenseNo->setText(QStringLiteral("P ") + c.reg);
        added->edtDescription->setText("Bakkie");
        pickItem(added->cbxVehicleType, c.type);
        pickItem(added->cbxCostCenter, c.costCenter);
        pressKey(Qt::Key_F10);
        ASSERT_FALSE(added->isVisible()) << statusText().toStdString();
        const QString where = QStringLiteral("RegisterNo = '") + c.reg + "'";
        EXPECT_EQ(stored("FLTVehicles", "VehicleType", where), c.storedType);
        EXPECT_EQ(stored("FLTVehicles", "CostCenter", where), c.storedCostCenter);

        // Opened again: on the items picked, and an unchanged save keeps the codes.
        auto changed = editor(2, recID(c.reg));
        EXPECT_EQ(changed->cbxVehicleType->currentText(), c.type);
        EXPECT_EQ(changed->cbxCostCenter->currentText(), c.costCenter);
        changed->edtDescription->setText("Bakkie, changed");
        pressKey(Qt::Key_F10);
        EXPECT_EQ(stored("FLTVehicles", "Description", where), "Bakkie, changed");
        EXPECT_EQ(stored("FLTVehicles", "VehicleType", where), c.storedType);
        EXPECT_EQ(stored("FLTVehicles", "CostCenter", where), c.storedCostCenter);
    }
}

// A stored code is found by the whole code; trailing blanks do not count, letter case does, and
// a code that the list does not hold is shown as its own item and kept.
TEST_F(VehiclesTest, AStoredCodeIsFoundWholeAndOneWithoutItemIsKept) {
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
                " ('01','FLTVHT','4X4','FOUR BY FOUR'), ('01','FLTVHT','4X4-D','FOUR BY FOUR DIESEL') ;");
    const struct {
        const char* row;    // VehicleType as the row holds it
        const char* shown;  // the chosen item
        const char* saved;  // after a save that does not touch the list
    } cases[] = {
        {"4X4-D", "4X4-D - FOUR BY FOUR DIESEL", "4X4-D"},
        {"4X4", "4X4 - FOUR BY FOUR", "4X4"},
        {"4X4-D ", "4X4-D - FOUR BY FOUR DIESEL", "4X4-D"},
        {"4x4-d", "4x4-d", "4x4-d"},
        {"4X4-X", "4X4-X", "4X4-X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        companyRows(QStringLiteral("UPDATE FLTVehicles SET VehicleType = '") + c.row + "' WHERE RegisterNo = 'R100' ;");
        auto e = editor(2, recID("R100"));
        EXPECT_EQ(e->cbxVehicleType->currentText(), c.shown);
        EXPECT_EQ(e->cbxFuelType->currentText(), "DSL - DIESEL");
        e->SaveExecute();
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(stored("FLTVehicles", "VehicleType", "RegisterNo = 'R100'"), c.saved);
    }
}

TEST_F(VehiclesTest, UpdateOnAnEmptyListOpensNothingAndAddStores) {
    companyRows("DELETE FROM FLTVehicleTxans ; DELETE FROM FLTVehicles WHERE CO = '01' ;");
    list->GridRestoreExecute();
    ASSERT_EQ(list->cxGrid1->model()->recordCount(), 0);
    list->actUpdate->trigger();
    EXPECT_EQ(forms(), 0);
    nextEditor([](TfrmFLT101& e) {
        EXPECT_EQ(e.xFunction, 1);
        fillNew(e, "R1", "P1");
    });
    list->actAdd->trigger();
    EXPECT_EQ(count("FLTVehicles", "CO = '01' AND RegisterNo = 'R1'"), 1);
}

TEST_F(VehiclesTest, DeleteIsRefusedWhileTheVehicleHasTransactionsThenDeletes) {
    const int id = recID("R100");
    ASSERT_TRUE(list->cxGrid1->locateRecID(id));
    nextEditor([](TfrmFLT101& e) {
        EXPECT_FALSE(e.pnlInput->isEnabled());
        EXPECT_EQ(e.actSave->text(), "DELETE");
        EXPECT_EQ(Session.StatusTexts[1].Text, "Press [F10] to Delete");
        EXPECT_EQ(Session.StatusTexts[1].Kind, "Error");
    });
    list->actDelete->trigger();
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    const auto& error = recorder.of(RecordingDialogs::Kind::SystemError).front();
    EXPECT_EQ(error.errorNo, "999999");
    EXPECT_EQ(error.message.trimmed(), "CANNOT DELETE Vehicle\r\rThere are Transactions Processed against this Vehicle");
    EXPECT_EQ(error.prgName, "FLT101");
    EXPECT_EQ(error.routine, "DeleteData");
    EXPECT_EQ(count("FLTVehicles", "RecID = " + QString::number(id)), 1);
    EXPECT_EQ(list->cxGrid1->value("RecID").toInt(), id);  // the list stays on it

    companyRows("DELETE FROM FLTVehicleTxans ;");
    nextEditor([](TfrmFLT101&) {});
    list->FormKeyDown(nullptr, TVelGrid::cmdFirst);
    list->cxGrid1->locateRecID(id);
    list->actDelete->trigger();
    EXPECT_EQ(count("FLTVehicles", "RecID = " + QString::number(id)), 0);
    EXPECT_EQ(listedPlates(), (QStringList{"CA 100"}));
}

TEST_F(VehiclesTest, DeleteAlsoValidatesSoAVehicleWithoutTypeCannotBeDeleted) {
    companyRows("DELETE FROM FLTVehicleTxans ; UPDATE FLTVehicles SET VehicleType = '' WHERE RegisterNo = 'R100' ;");
    auto e = editor(3, recID("R100"));
    e->SaveExecute();
    EXPECT_EQ(statusText(), "Select the Vehicle Type");
    EXPECT_EQ(count("FLTVehicles", "RegisterNo = 'R100'"), 1);
}

TEST_F(VehiclesTest, AFailedReadIsReportedAndLeavesTheListEmpty) {
    companyRows("DROP TABLE FLTVehicles ;");
    list->FormKeyDown(nullptr, 127);  // restore builds the grid again
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    const auto& error = recorder.last();
    EXPECT_EQ(error.errorNo, "999999");
    EXPECT_TRUE(error.message.trimmed().startsWith("SQL Error on Table: FLTVehicles :-\r")) << error.message.toStdString();
    EXPECT_EQ(error.prgName, "FLT100");
    EXPECT_EQ(error.routine, "BuildGrid");
    EXPECT_EQ(list->cxGrid1->model()->sourceRowCount(), 0);
}

TEST_F(VehiclesTest, PrintsToAPdfWithThePageHeader) {
    const std::unique_ptr<TVelGridPrinter> printer = list->PreparePrint();
    EXPECT_EQ(printer->PageSettings.LeftHeader,
              " Company : [01]  Head Office\r Program : [Version: 14.47.0] FLT100 - Fleet Management : Vehicle e "
              "Master File\r User    : CLERK\r ");
    EXPECT_EQ(printer->PageSettings.RightHeader, "Date : 2024/03/01   \rTime : 08:30:05     \rPage : [Page #]           \r ");

    const QString pdf = temp.filePath("vehicles.pdf");
    recorder.formScripts.push_back([&](QDialog& form) {
        auto& preview = dynamic_cast<TVelPrintPreview&>(form);
        QPrinter* target = preview.printer();
        target->setOutputFormat(QPrinter::PdfFormat);
        target->setOutputFileName(pdf);
        preview.print();
        return int(QDialog::Accepted);
    });
    list->FormKeyDown(nullptr, 124);
    ASSERT_EQ(forms(), 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
}

// Every column of the list shown, one description of 97 characters, printed on A4 upright: too
// narrow for every column's widest text. Only the description gives way, to what the others
// leave of the page: every other column has the width it has on paper wide enough for all, and
// prints its caption and every value whole, the short ones (keys, codes, years) included.
TEST_F(VehiclesTest, APageTooNarrowForEveryColumnCutsOnlyTheWidestAndKeepsTheShortOnesWhole) {
    const QString longText = "Refrigerated 8 ton delivery truck with tail lift, dual rear axle and sleeper cab for long routes.";
    ASSERT_EQ(longText.size(), 97);
    companyRows("UPDATE FLTVehicles SET Description = '" + longText + "', Model = 'FTR 850' WHERE RegisterNo = 'R100' ;");
    list->FormKeyDown(nullptr, 127);  // read the rows again
    TVelGrid* grid = list->cxGrid1;
    for (int c = 0; c < int(grid->columns().size()); ++c) grid->setColumnVisible(c, true);
    const std::unique_ptr<TVelGridPrinter> printer = list->PreparePrint();
    ASSERT_EQ(printer->PageSettings.PageSize.id(), QPageSize::A4);
    ASSERT_EQ(printer->PageSettings.Orientation, QPageLayout::Portrait);

    TextRecorder device(300);  // A4 paper
    QPainter painter(&device);
    printer->paint(painter, device.paper(), 1, 0, [] { return false; });
    painter.end();
    const QStringList page = device.pages.front();

    const TVelGridPrinter::Layout a4 = printer->layout(device, device.paper());
    const QRectF roomy(0, 0, device.paper().width() * 2, device.paper().height());
    const TVelGridPrinter::Layout needs = printer->layout(device, roomy);
    ASSERT_EQ(a4.columns.size(), grid->columns().size());
    ASSERT_LT(needs.columns.back().x + needs.columns.back().width, needs.body.right());  // all fit there
    const auto& end = a4.columns.back();
    EXPECT_NEAR(end.x + end.width, a4.body.right(), 0.01);  // the table fills the page

    const int description = grid->columnIndex("Description");
    for (std::size_t i = 0; i < a4.columns.size(); ++i) {
        const int c = a4.columns[i].column;
        const QString caption = grid->columns()[c].Caption;
        if (c == description) {
            EXPECT_LT(a4.columns[i].width, needs.columns[i].width);
            continue;
        }
        EXPECT_NEAR(a4.columns[i].width, needs.columns[i].width, 1e-6) << caption.toStdString();
        EXPECT_TRUE(page.contains(caption)) << caption.toStdString() << ": " << page.join(" | ").toStdString();
        for (int r = 0; r < grid->model()->sourceRowCount(); ++r) {
            const QString text = grid->model()->displayText(r, c);
            EXPECT_TRUE(text.isEmpty() || page.contains(text))
                << caption.toStdString() << " row " << r << ": " << page.join(" | ").toStdString();
        }
    }
    EXPECT_TRUE(page.contains("Vehicle Description"));
    EXPECT_TRUE(page.contains("Pool car"));
    EXPECT_FALSE(page.contains(longText));
    const auto cut = std::find_if(page.begin(), page.end(), [](const QString& t) { return t.endsWith(QChar(0x2026)); });
    ASSERT_NE(cut, page.end());
    EXPECT_TRUE(longText.startsWith(cut->chopped(1))) << cut->toStdString();
}

TEST_F(VehiclesTest, ExportsTheListToAnXlsxWithTheSameRowsAndOpensIt) {
    list->FormKeyDown(nullptr, 126);
    ASSERT_EQ(opener.opened.size(), 1);
    const QString file = opener.opened.front();
    EXPECT_TRUE(file.endsWith("/Temp/FLT100-20240301-083005.xlsx")) << file.toStdString();
    bool ok = false;
    const XlsxSheet sheet = readXlsx(file, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(sheet.size(), 3u);
    auto line = [](const std::vector<XlsxCell>& row) {
        QStringList out;
        for (const auto& c : row) out << c.text;
        return out;
    };
    EXPECT_EQ(line(sheet[0]), (QStringList{"Register No.", "License Plate", "Vehicle Description", "Type", "Make", "Model", "Year"}));
    EXPECT_EQ(line(sheet[1]).mid(0, 5), (QStringList{"R200", "CA 100", "Pool car", "CAR", "TOYOTA"}));
    EXPECT_EQ(line(sheet[2]).mid(0, 5), (QStringList{"R100", "CA 200", "Delivery truck", "TRK", "ISUZU"}));
}

TEST_F(VehiclesTest, ExportNamesItsFileOnTheStatusBarAndInAMessageWhenNoProgramOpenedIt) {
    // A file that cannot be written: nothing opens, the error says which file and why, and the
    // status bar names no file.
    const QString target = appFolder() + "/Temp/FLT100-20240301-083005.xlsx";
    ASSERT_TRUE(QDir().mkpath(target));
    list->FormKeyDown(nullptr, 126);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::Message), 0);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().message.toStdString(),
              ("\rCannot create " + target + ": " + platform::fileErrorText(EISDIR)).toStdString());
    EXPECT_EQ(list->StatusBar1->panel(1).Text, "");
    ASSERT_TRUE(QDir().rmdir(target));

    opener.answer = false;  // no program for .xlsx files
    list->FormKeyDown(nullptr, 126);
    ASSERT_EQ(opener.opened.size(), 1);
    const QString file = QDir::toNativeSeparators(opener.opened.front());
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::Message), 1);
    EXPECT_TRUE(recorder.last().message.contains(file)) << recorder.last().message.toStdString();
    EXPECT_TRUE(list->StatusBar1->panel(1).Text.endsWith(file));

    opener.answer = true;  // opened, or so the desktop says: the status bar still names the file
    list->FormKeyDown(nullptr, 126);
    EXPECT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::Message), 1);
    EXPECT_TRUE(list->StatusBar1->panel(1).Text.endsWith(file));
}

TEST_F(VehiclesTest, EscClosesAnOpenListOrCalendarFirstAndOnlyThenTheEditor) {
    const struct {
        const char* what;
        std::function<void(TfrmFLT101&)> open;
        bool popup;
    } cases[] = {
        {"an open drop-down list", [](TfrmFLT101& e) { e.cbxFuelType->setFocus(); e.cbxFuelType->showPopup(); }, true},
        {"an open calendar", [](TfrmFLT101& e) { e.dtpLicenseRenewal->showCalendar(); }, true},
        {"a text box", [](TfrmFLT101& e) { e.edtMake->setFocus(); }, false},
    };
    for (const auto& c : cases) {
        auto e = editor(1, 0);
        e->edtRegisterNo->setText("R300");  // typing that an accidental Esc would lose
        c.open(*e);
        const bool popup = QApplication::activePopupWidget() != nullptr;
        EXPECT_EQ(popup, c.popup) << c.what;
        pressKey(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.what;
        EXPECT_EQ(e->isVisible(), popup) << c.what;  // a popup took the first Esc
        if (!popup) continue;
        EXPECT_EQ(e->edtRegisterNo->text(), "R300") << c.what;
        e->activateWindow();  // the window system gives the editor its focus back
        QApplication::processEvents();
        pressKey(Qt::Key_Escape);  // now the editor's own
        EXPECT_FALSE(e->isVisible()) << c.what;
        EXPECT_EQ(e->result(), QDialog::Rejected) << c.what;
    }
}

TEST_F(VehiclesTest, EditorsOpenInTheirFirstFieldAndAStoredVehicleInItsDescription) {
    auto adding = editor(1, 0);
    EXPECT_EQ(adding->focusWidget(), adding->edtRegisterNo);
    auto changing = editor(2, recID("R100"));
    EXPECT_EQ(changing->focusWidget(), changing->edtDescription);
    auto deleting = editor(3, recID("R100"));
    EXPECT_FALSE(deleting->pnlInput->isAncestorOf(deleting->focusWidget()));
}

TEST_F(VehiclesTest, GroupBoxAndNavigationCommandsKeepOrMoveTheCurrentRow) {
    TVelGrid* grid = list->cxGrid1;
    list->FormKeyDown(nullptr, TVelGrid::cmdLast);
    const int last = grid->value("RecID").toInt();
    EXPECT_EQ(last, recID("R100"));
    list->FormKeyDown(nullptr, TVelGrid::cmdGroupBox);
    EXPECT_TRUE(grid->groupBoxVisible());
    EXPECT_EQ(grid->value("RecID").toInt(), last);
    list->FormKeyDown(nullptr, TVelGrid::cmdGroupBox);
    EXPECT_FALSE(grid->groupBoxVisible());
    EXPECT_EQ(grid->value("RecID").toInt(), last);
    list->FormKeyDown(nullptr, TVelGrid::cmdPrior);
    EXPECT_EQ(grid->value("RecID").toInt(), recID("R200"));
    list->FormKeyDown(nullptr, TVelGrid::cmdFiltering);
    EXPECT_TRUE(grid->filteringEnabled());
    list->FormKeyDown(nullptr, 128);  // reserved: nothing
    EXPECT_EQ(grid->value("RecID").toInt(), recID("R200"));
}

TEST(FleetFields, NumbersGoOutAsPlainDecimalText) {
    struct Case {
        const char* in;
        const char* whole;
        const char* amount;
    } cases[] = {
        {"", "0", "0"},         {"007", "7", "7"},       {"0.1", "0", "0.1"},
        {"1234567.89", "0", "1234567.89"}, {".", "0", "0"}, {"9999999999", "9999999999", "9999999999"},
        {"0.0000001", "0", "0.0000001"},
        {"R 250 000,50", "0", "250000.5"},  // amounts through the boxes' own reader
        {"1,23,4", "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fld_WholeText(c.in), c.whole) << c.in;
        EXPECT_EQ(fld_AmountText(c.in), c.amount) << c.in;
    }
    EXPECT_EQ(fld_AmountDisplay(1500.5, 2), "1500.50");
    EXPECT_EQ(fld_AmountDisplay(1500.555, 2), "1500.555");  // shown in full rather than rounded
}

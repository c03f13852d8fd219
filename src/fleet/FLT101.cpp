/*
 * Editor for one FLTVehicles row, keyed by xRecID. The constructor lays the widgets out in three
 * columns and lists them in fields_, which maps each stored column to its widget and kind. That
 * one table drives the load (fld_Load), the INSERT column and value lists, and the UPDATE SET
 * list. FormShow fills the code combos first, then reads the row for any function but 1.
 * ValidateData, InsertData, UpdateData and DeleteData check input and queue the SQL with
 * sg_AddSQL. The last-updated stamps and the purchase boxes are display-only and are not in
 * fields_.
 */
#include "fleet/FLT101.h"

#include "core/CMNForm.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysQuery.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmFLT101::TfrmFLT101(QWidget* parent) : TFleetEditor(QStringLiteral("FLT101"), parent) {
    setWindowTitle(QStringLiteral("Fleet Management : Vehicle Master Maintenance"));
    ValidatesDelete = true;

    // Three columns, so that the whole editor and its status bar fit a small screen: the vehicle
    // itself; its valuation, insurance and maintenance plan; its finance, service and stamps.
    auto* columns = new QHBoxLayout(pnlInput);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(pnlInput);
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // Stretch factors 4:3:3 give the vehicle column 40% of the width and each group column 30%.
    columns->addWidget(left, 4);
    columns->addLayout(middle, 3);
    columns->addLayout(right, 3);

    // Number boxes wide enough for ten digits.
    const int letter = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    auto text = [this](int length, bool upper) { return fld_NewTextBox(this, length, upper); };
    auto whole = [this, letter] {
        auto* box = new TWholeBox(this);
        // Eight 'M' widths, e.g. 8 × 9 px = 72 px minimum for a 9-pixel font.
        box->setMinimumWidth(letter * 8);
        return box;
    };
    auto amount = [this, letter] {
        auto* box = new TAmountBox(this);
        box->setMinimumWidth(letter * 8);
        return box;
    };
    auto date = [this] { return new TDateBox(this); };
    auto combo = [this] { return fld_CodeCombo(this); };
    // Each call adds a titled group box at the bottom of the given column; the TFormGrid built on
    // it lays that group's fields out.
    auto group = [&](QVBoxLayout* column, const QString& title) {
        auto* box = new QGroupBox(title, pnlInput);
        column->addWidget(box);
        return box;
    };

    TFormGrid main(left);
    edtRegisterNo = main.add(QStringLiteral("Register Number"), text(30, true));
    edtLicenseNo = main.add(QStringLiteral("License Plate No."), text(30, true));
    edtDescription = main.add(QStringLiteral("Vehicle Description"), text(100, false));
    cbxVehicleType = main.add(QStringLiteral("Vehicle Type"), combo());
    edtMake = main.add(QStringLiteral("Make"), text(30, true));
    edtModel = main.add(QStringLiteral("Model"), text(30, true));
    edtYear = main.add(QStringLiteral("Year"), text(6, true));
    edtVINNo = main.add(QStringLiteral("V.I.N Number"), text(50, true));
    edtEngineNo = main.add(QStringLiteral("Engine No."), text(50, true));
    cbxFuelType = main.add(QStringLiteral("Fuel Type"), combo());
    edtFuelCapacity = main.add(QStringLiteral("Fuel Capacity"), whole(), QStringLiteral(" L"));
    cbxTransType = main.add(QStringLiteral("Transmission Type"), combo());
    edtTonnage = main.add(QStringLiteral("Tonnage"), amount());
    edtTrackingID = main.add(QStringLiteral("Tracking I.D."), text(50, true));
    edtTollTagID = main.add(QStringLiteral("Toll Tag I.D."), text(50, true));
    dtpLicenseRenewal = main.add(QStringLiteral("License Renewal"), date());
    cbxCostCenter = main.add(QStringLiteral("Cost Center"), combo());
    cbxStatus = main.add(QStringLiteral("Vehicle Status"), combo());
    cbxStatus->addItems({QStringLiteral("A - ACTIVE"), QStringLiteral("B - WRITTEN OFF"), QStringLiteral("C - NOT IN USE"),
                         QStringLiteral("Z - SOLD")});
    // No status is selected until a stored row sets one or the user picks one.
    cbxStatus->setCurrentIndex(-1);
    main.finish();

    TFormGrid asset(group(middle, QStringLiteral("[ Asset Valuation ]")));
    edtAssetValue = asset.add(QStringLiteral("Asset Value"), amount());
    dtpAssetValueDate = asset.add(QStringLiteral("Asset Valued at"), date());

    TFormGrid insurance(group(middle, QStringLiteral("[ Insurance Details ]")));
    edtInsuredBy = insurance.add(QStringLiteral("Insured By"), text(100, true));
    edtInsurePolNo = insurance.add(QStringLiteral("Policy No."), text(50, true));
    dtpInsurePolRenewal = insurance.add(QStringLiteral("Policy Renewal"), date());
    edtInsureValue = insurance.add(QStringLiteral("Insured Value"), amount());

    TFormGrid maintenance(group(middle, QStringLiteral("[ Maintenance Plan ]")));
    edtMaintPlanBy = maintenance.add(QStringLiteral("Maint.Plan by"), text(100, true));
    edtMaintPlanNo = maintenance.add(QStringLiteral("Policy No."), text(50, true));
    dtpMaintPlanExpDate = maintenance.add(QStringLiteral("Expiry Date"), date());
    middle->addStretch();

    TFormGrid finance(group(right, QStringLiteral("[ Finance / Lease ]")));
    edtFinanceBy = finance.add(QStringLiteral("Financed by"), text(100, false));
    edtFinanceNo = finance.add(QStringLiteral("Contract No."), text(50, false));
    edtFinancePeriod = finance.add(QStringLiteral("Finance Period"), whole(), QStringLiteral(" Months"));
    // Purchased and Purchase Price are display-only and absent from fields_, so nothing in this
    // editor loads or saves them.
    dtpPurchased = finance.add(QStringLiteral("Purchased"), cmn_MakeShownBox(this, QStringLiteral("dtpPurchased")));
    edtPurchasePrice =
        finance.add(QStringLiteral("Purchase Price"), cmn_MakeShownBox(this, QStringLiteral("edtPurchasePrice")));

    TFormGrid service(group(right, QStringLiteral("[ Service Details ]")));
    edtServiceIntervals = service.add(QStringLiteral("Service Intervals"), whole(), QStringLiteral(" km"));
    dtpLastServiceDate = service.add(QStringLiteral("Last Serviced"), date());
    edtLastServiceKM = service.add(QStringLiteral("Last Service KM"), whole(), QStringLiteral(" km"));
    edtLastKM = service.add(QStringLiteral("Last KM Reading"), whole());

    TFormGrid stamp(group(right, QStringLiteral("[ Last Updated ]")));
    // The stamps are filled by ExtractData and written by sg_DTOValues and sg_DTOUpdate, not
    // through fields_.
    edtDTODateTime = stamp.add(QStringLiteral("Date/Time"), cmn_MakeShownBox(this, QStringLiteral("edtDTODateTime")));
    edtDTOUser = stamp.add(QStringLiteral("User"), cmn_MakeShownBox(this, QStringLiteral("edtDTOUser")));
    edtDTOMacID = stamp.add(QStringLiteral("Machine ID"), cmn_MakeShownBox(this, QStringLiteral("edtDTOMacID")));
    right->addStretch();

    using K = TFieldKind;
    // The INSERT builds its column list and its value list from this same table, so one entry
    // gives its column both name and value. A new stored column needs only a widget and an entry
    // here. CO, RecID and the DTO stamps are handled outside the table.
    fields_ = {
        {QStringLiteral("RegisterNo"), K::Text, edtRegisterNo},
        {QStringLiteral("LicenseNo"), K::Text, edtLicenseNo},
        {QStringLiteral("Description"), K::Text, edtDescription},
        {QStringLiteral("VehicleType"), K::Code, cbxVehicleType},
        {QStringLiteral("Make"), K::Text, edtMake},
        {QStringLiteral("Model"), K::Text, edtModel},
        {QStringLiteral("Year"), K::Text, edtYear},
        {QStringLiteral("VINNo"), K::Text, edtVINNo},
        {QStringLiteral("EngineNo"), K::Text, edtEngineNo},
        {QStringLiteral("FuelType"), K::Code, cbxFuelType},
        {QStringLiteral("FuelCapacity"), K::Whole, edtFuelCapacity},
        {QStringLiteral("TransType"), K::Code, cbxTransType},
        {QStringLiteral("Tonnage"), K::Amount, edtTonnage},
        {QStringLiteral("TrackingID"), K::Text, edtTrackingID},
        {QStringLiteral("TollTagID"), K::Text, edtTollTagID},
        {QStringLiteral("LicenseRenewal"), K::Date, dtpLicenseRenewal},
        {QStringLiteral("CostCenter"), K::Code, cbxCostCenter},
        {QStringLiteral("AssetValue"), K::Amount, edtAssetValue, 2},
        {QStringLiteral("AssetValueDate"), K::Date, dtpAssetValueDate},
        {QStringLiteral("InsuredBy"), K::Text, edtInsuredBy},
        {QStringLiteral("InsurePolNo"), K::Text, edtInsurePolNo},
        {QStringLiteral("InsurePolRenewal"), K::Date, dtpInsurePolRenewal},
        {QStringLiteral("InsureValue"), K::Amount, edtInsureValue, 2},
        {QStringLiteral("MaintPlanBy"), K::Text, edtMaintPlanBy},
        {QStringLiteral("MaintPlanNo"), K::Text, edtMaintPlanNo},
        {QStringLiteral("MaintPlanExpDate"), K::Date, dtpMaintPlanExpDate},
        {QStringLiteral("FinanceBy"), K::Text, edtFinanceBy},
        {QStringLiteral("FinanceNo"), K::Text, edtFinanceNo},
        {QStringLiteral("FinancePeriod"), K::Whole, edtFinancePeriod},
        {QStringLiteral("ServiceIntervals"), K::Whole, edtServiceIntervals},
        {QStringLiteral("LastServiceDate"), K::Date, dtpLastServiceDate},
        {QStringLiteral("LastServiceKM"), K::Whole, edtLastServiceKM},
        {QStringLiteral("LastKM"), K::Whole, edtLastKM},
        {QStringLiteral("Status"), K::Code, cbxStatus},
    };
}

void TfrmFLT101::FormShow() {
    // The code lists are filled before ExtractData runs, so that the stored codes are set into
    // combos that already hold their items.
    flt_Guarded(this, [&] {
        const QString blank = QStringLiteral("*BLANK*");
        sld_LoadCombo(QStringLiteral("SysCodeMaster"), *cbxVehicleType, blank, QStringLiteral("FLTVHT"));
        sld_LoadCombo(QStringLiteral("SysCodeMaster"), *cbxFuelType, blank, QStringLiteral("FLTFUL"));
        sld_LoadCombo(QStringLiteral("SysCodeMaster"), *cbxTransType, blank, QStringLiteral("FLTTRT"));
        sld_LoadCombo(QStringLiteral("GLGCostCenterMaster"), *cbxCostCenter, blank);
    });
    // Function 1 is the new-record case, also the only one with the duplicate checks; every other
    // function reads the stored row.
    if (xFunction != 1) {
        ExtractData();
        // Locks the register number only when the stored row has one, and moves the cursor to the
        // description.
        if (!sg_Trim(edtRegisterNo->text()).isEmpty()) {
            // A stored register number is the vehicle's key in its transactions: it stays.
            cmn_ShowOnly(edtRegisterNo);
            edtDescription->setFocus();
        }
    }
}

void TfrmFLT101::ExtractData() {
    const db::ResultSet rows = flt_ReadRow(QStringLiteral("SELECT * FROM FLTVehicles ") + QStringLiteral(" WHERE RecID = ") +
                                           sg_QuotedStr(QString::number(xRecID)),
                                       QStringLiteral("FLTVehicles"), QStringLiteral("FLT101"));
    if (rows.isEmpty()) return;  // no row (or a failed read): the fields stay empty
    // Only the first row is used.
    fld_Load(fields_, rows, 0);
    // The stored date and time are joined by one space, e.g. "<date> <time>".
    edtDTODateTime->setText(rows.text(0, QStringLiteral("DTODate")) + QLatin1Char(' ') +
                            rows.text(0, QStringLiteral("DTOTime")));
    edtDTOUser->setText(rows.text(0, QStringLiteral("DTOUser")));
    edtDTOMacID->setText(rows.text(0, QStringLiteral("DTOMacID")));
}

bool TfrmFLT101::ValidateData() {
    // Checks run in order and stop at the first failure. The message names the field, the widget
    // goes to Refuse, and Refuse's result is returned.
    const QString vehicleType = fld_ComboCode(cbxVehicleType);
    if (sg_Trim(edtRegisterNo->text()).isEmpty()) return Refuse(QStringLiteral("Enter the Registration Number"), edtRegisterNo);
    if (sg_Trim(edtLicenseNo->text()).isEmpty()) return Refuse(QStringLiteral("Enter the License Number"), edtLicenseNo);
    if (sg_Trim(edtDescription->text()).isEmpty())
        return Refuse(QStringLiteral("Enter the Vehcile Description"), edtDescription);
    if (vehicleType.isEmpty()) return Refuse(QStringLiteral("Select the Vehicle Type"), cbxVehicleType);
    if (xFunction == 1) {
        // Both duplicate checks are limited to the session's company, so another company may use
        // the same register or plate number.
        const QString select = QStringLiteral("SELECT RecID FROM FLTVehicles ") + QStringLiteral(" WHERE CO = ") +
                               sg_QuotedStr(Session.CO);
        if (sld_CheckDuplicates(select + QStringLiteral(" AND RegisterNo = ") + sg_QuotedStr(edtRegisterNo->text()),
                                QStringLiteral("TableName")))
            return Refuse(QStringLiteral("Duplicate Vehicle Register Number Entered"), edtRegisterNo);
        if (sld_CheckDuplicates(select + QStringLiteral(" AND LicenseNo = ") + sg_QuotedStr(edtLicenseNo->text()),
                                QStringLiteral("TableName")))
            return Refuse(QStringLiteral("Duplicate Vehicle License Plate Number Entered"), edtLicenseNo);
    }
    return true;
}

void TfrmFLT101::InsertData() {
    // Columns run CO, the fields_ columns, then the four stamps; values follow in the same order:
    // company, fld_QuotedValues, then sg_DTOValues.
    sg_AddSQL(QStringLiteral("INSERT INTO FLTVehicles ( [CO],") + fld_ColumnList(fields_) +
                  QStringLiteral(",[DTODate],[DTOTime],[DTOUser],[DTOMacID] ) VALUES ( ") + sg_QuotedStr(Session.CO) +
                  QLatin1Char(',') + fld_QuotedValues(fields_) + sg_DTOValues(),
              QString());
}

void TfrmFLT101::UpdateData() {
    // CO is not in the SET list, so an update keeps the row's company. The row is chosen by RecID
    // alone.
    sg_AddSQL(QStringLiteral("UPDATE FLTVehicles SET ") + fld_SetList(fields_) + sg_DTOUpdate() +
                  QStringLiteral(" WHERE [RecID] = ") + sg_QuotedStr(QString::number(xRecID)),
              QString());
}

void TfrmFLT101::DeleteData() {
    // The count's failure names the query component, as every read of the suite's client does; it is
    // shown by the read and nothing is deleted.
    const std::optional<db::ResultSet> count = sg_TryOpenQuery(
        dm_Company,
        QStringLiteral("SELECT COUNT(*) AS Txans \n FROM FLTVehicleTxans\n WHERE CO = ") + sg_QuotedStr(Session.CO) +
            QStringLiteral("\n AND RegisterNo = ") + sg_QuotedStr(edtRegisterNo->text()),
        QStringLiteral("FLTVehicleTxans"), QStringLiteral("999999"), QStringLiteral("Uni"),
        QStringLiteral("DeleteData"));
    // A failed count returns before anything is queued.
    if (!count) return;
    // An empty result counts as no transactions. A count above zero, e.g. 3, shows the error and
    // queues no delete.
    if (!count->isEmpty() && count->integer(0, QStringLiteral("Txans")) > 0) {
        sg_ShowSystemError(QStringLiteral("999999"),
                           QStringLiteral("CANNOT DELETE Vehicle\r\rThere are Transactions Processed against this Vehicle"),
                           QStringLiteral("FLT101"), QStringLiteral("DeleteData"));
        return;
    }
    // Reached only when no transaction of this company refers to the register number; the row is
    // removed by RecID.
    sg_AddSQL(QStringLiteral("DELETE FROM FLTVehicles ") + QStringLiteral(" WHERE RecID = ") +
                  sg_QuotedStr(QString::number(xRecID)),
              QString());
}

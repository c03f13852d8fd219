#include "fleet/FLT300.h"

#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "fleet/FLT300A.h"
#include "fleet/FLT300B.h"

#include <QAction>

// Print, the grid buttons and Excel of the tool bar are on while the list is active; after the
// courier editor the list goes back to the courier only when it was changed.
TfrmFLT300::TfrmFLT300(QWidget* parent)
    : TListScreen(QStringLiteral("FLT300"), QStringLiteral("YYY"), {TAfterEditor::ChangedRow}, parent) {
    setWindowTitle(QStringLiteral("Fleet Management - Courier Master"));
    resize(900, 520);
    cxGrid1->setColumns({
        {QStringLiteral("CourierCode"), QStringLiteral("Courier Code"), TVelColumnKind::Text, true, 100},
        {QStringLiteral("Name"), QStringLiteral("Name"), TVelColumnKind::Text, true, 260},
        {QStringLiteral("Telephone1"), QStringLiteral("Telephone"), TVelColumnKind::Text, true, 120},
        {QStringLiteral("Cellphone"), QStringLiteral("Cell Phone"), TVelColumnKind::Text, true, 120},
        {QStringLiteral("VehCnt"), QStringLiteral("Vehicles"), TVelColumnKind::Integer, true, 70},
        {QStringLiteral("Address1"), QStringLiteral("Address1"), TVelColumnKind::Text, false, 160},
    });
    actVehicles = flt_MakeAction(this, QStringLiteral("actVehicles"), QStringLiteral("Vehicles"), QKeySequence(Qt::Key_F5));
    AddSideGroup(QStringLiteral("Vehicles"), {actVehicles});
    connect(actVehicles, &QAction::triggered, this, &TfrmFLT300::VehiclesExecute);
    connect(cxGrid1, &TVelGrid::recordDoubleClicked, this, &TfrmFLT300::VehiclesExecute);
}

void TfrmFLT300::BuildGrid() {
    // The count reads the vehicles of one courier through their company and courier code.
    LoadGrid(QStringLiteral("SELECT T0.*, ") + QStringLiteral(" COALESCE( ") +
                 QStringLiteral(" (SELECT COUNT(*) FROM FLTCourierVehicles T1 ") +
                 QStringLiteral("  WHERE T0.CO = T1.CO AND T0.CourierCode = T1.CourierCode), 0) AS VehCnt ") +
                 QStringLiteral(" FROM FLTCourierMst T0 ") + QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(Session.CO) +
                 QStringLiteral(" ORDER BY [CourierCode] "),
             QStringLiteral("FLTCourierMst"), QStringLiteral("FLT300"));
}

void TfrmFLT300::VehiclesExecute() {
    OnCurrentRow([&] {
        {
            TfrmFLT300B vehicles(this);
            vehicles.xCourierCode = cxGrid1->value(QStringLiteral("CourierCode")).toString();
            vehicles.xCourierName = cxGrid1->value(QStringLiteral("Name")).toString();
            dialogs().execForm(vehicles);
        }
        BuildGrid();  // the counts changed
    });
}

std::unique_ptr<TFleetEditor> TfrmFLT300::CreateEditor() { return std::make_unique<TfrmFLT300A>(this); }

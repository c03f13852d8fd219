/*
 * Vehicle list screen for the session's company. The constructor fixes the grid's columns.
 * BuildGrid loads every FLTVehicles row of Session.CO, ordered by license plate. CreateEditor
 * gives the FLT101 editor, and a double-clicked record goes to UpdateExecute.
 */
#include "fleet/FLT100.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "fleet/FLT101.h"

TfrmFLT100::TfrmFLT100(QWidget* parent) : TListScreen(QStringLiteral("FLT100"), QStringLiteral("YYYYNYNNNN"), {}, parent) {
    setWindowTitle(QStringLiteral("Fleet Management : Vehicle e Master File"));
    resize(900, 560);
    // Each column's first string is the FLTVehicles column it shows, so it must match a name
    // returned by the SELECT * in BuildGrid.
    cxGrid1->setColumns({
        {QStringLiteral("RecID"), QStringLiteral("RecID"), TVelColumnKind::Integer, false, 50},
        {QStringLiteral("CO"), QStringLiteral("CO"), TVelColumnKind::Text, false, 40},
        {QStringLiteral("RegisterNo"), QStringLiteral("Register No."), TVelColumnKind::Text, true, 110},
        {QStringLiteral("LicenseNo"), QStringLiteral("License Plate"), TVelColumnKind::Text, true, 110},
        {QStringLiteral("Description"), QStringLiteral("Vehicle Description"), TVelColumnKind::Text, true, 220},
        {QStringLiteral("VehicleType"), QStringLiteral("Type"), TVelColumnKind::Text, true, 70},
        {QStringLiteral("Make"), QStringLiteral("Make"), TVelColumnKind::Text, true, 100},
        {QStringLiteral("Model"), QStringLiteral("Model"), TVelColumnKind::Text, true, 100},
        {QStringLiteral("Year"), QStringLiteral("Year"), TVelColumnKind::Text, true, 60, Qt::AlignHCenter},
    });
    connect(cxGrid1, &TVelGrid::recordDoubleClicked, this, [this] { UpdateExecute(); });
}

void TfrmFLT100::BuildGrid() {
    // Only the current company's vehicles are read; the company code goes through sg_QuotedStr.
    LoadGrid(QStringLiteral("SELECT * FROM FLTVehicles \n WHERE CO = ") + sg_QuotedStr(Session.CO) +
                 QStringLiteral("\n ORDER BY LicenseNo "),
             QStringLiteral("FLTVehicles"), QStringLiteral("FLT100"));
}

// A new editor on each call, whose ownership passes to the caller.
std::unique_ptr<TFleetEditor> TfrmFLT100::CreateEditor() { return std::make_unique<TfrmFLT101>(this); }

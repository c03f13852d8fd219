#include "fleet/FLT200.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "fleet/FLT201.h"

// No tool-bar button reaches the list while it is active; after an editor the list starts again
// from its first row.
TfrmFLT200::TfrmFLT200(QWidget* parent)
    : TListScreen(QStringLiteral("FLT200"), QStringLiteral("NNNNNNNNNN"), {TAfterEditor::FirstRow}, parent) {
    setWindowTitle(QStringLiteral("Employee Master"));
    resize(760, 520);
    cxGrid1->setColumns({
        {QStringLiteral("RecID"), QStringLiteral("RecID"), TVelColumnKind::Integer, false, 50},
        {QStringLiteral("CO"), QStringLiteral("CO"), TVelColumnKind::Text, false, 40},
        {QStringLiteral("EmplNo"), QStringLiteral("Employee No."), TVelColumnKind::Text, true, 110},
        {QStringLiteral("SurName"), QStringLiteral("Surname"), TVelColumnKind::Text, true, 180},
        {QStringLiteral("FirstName"), QStringLiteral("First Names"), TVelColumnKind::Text, true, 200},
        {QStringLiteral("CellPhone"), QStringLiteral("Cell Phone"), TVelColumnKind::Text, true, 120},
    });
}

void TfrmFLT200::BuildGrid() {
    sg_SetCursor(QStringLiteral("BUSY"));
    LoadGrid(QStringLiteral("SELECT * FROM FLTEmployees\n WHERE CO = ") + sg_QuotedStr(Session.CO) +
                 QStringLiteral("\n ORDER BY EmplNo "),
             QStringLiteral("FLTEmployees"), QStringLiteral("FLT200"));
    // Also after a failed read, so that the hourglass does not stay over the program.
    sg_SetCursor(QStringLiteral("RESET"));
}

std::unique_ptr<TFleetEditor> TfrmFLT200::CreateEditor() { return std::make_unique<TfrmFLT201>(this); }

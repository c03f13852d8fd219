#include "fleet/VEL126.h"

#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "fleet/VEL126A.h"

#include <QAction>

const std::vector<std::pair<QString, QString>>& vel126_StatusTexts() {
    static const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("X"), QStringLiteral("Pending Start")}, {QString(), QStringLiteral("Pending Start")},
        {QStringLiteral("0"), QStringLiteral("Pending Start")}, {QStringLiteral("1"), QStringLiteral("Running...")},
        {QStringLiteral("9"), QStringLiteral("Completed")},
    };
    return texts;
}

// Print, the grid buttons and Excel are on while the list is active, and its grid commands run.
TfrmVEL126::TfrmVEL126(QWidget* parent)
    : TListScreen(QStringLiteral("VEL126"), QStringLiteral("YYY"), {TAfterEditor::FirstRow, false}, parent) {
    setWindowTitle(QStringLiteral("View Day-End Processes"));
    resize(800, 460);
    cxGrid1->setColumns({
        {QStringLiteral("RunDate"), QStringLiteral("Run Date"), TVelColumnKind::Text, true, 100},
        {QStringLiteral("MonthEnd"), QStringLiteral("M/End"), TVelColumnKind::Text, true, 60, Qt::AlignHCenter},
        {QStringLiteral("StartDate"), QStringLiteral("Start Date"), TVelColumnKind::Text, true, 100},
        {QStringLiteral("StartTime"), QStringLiteral("Start Time"), TVelColumnKind::Text, true, 90},
        {QStringLiteral("EndDate"), QStringLiteral("End Date"), TVelColumnKind::Text, true, 100},
        {QStringLiteral("EndTime"), QStringLiteral("End Time"), TVelColumnKind::Text, true, 90},
        {QStringLiteral("Status"), QStringLiteral("Status"), TVelColumnKind::Text, true, 120, {}, 2,
         vel126_StatusTexts()},
    });
    actViewLogs =
        flt_MakeAction(this, QStringLiteral("actViewLogs"), QStringLiteral("View Logs"), QKeySequence(Qt::Key_F2));
    actDeleteRun = flt_MakeAction(this, QStringLiteral("actDeleteRun"), QStringLiteral("Delete Run"),
                                  QKeySequence(Qt::CTRL | Qt::Key_Delete));
    AddOption(actViewLogs);
    connect(actViewLogs, &QAction::triggered, this, &TfrmVEL126::ViewLogsExecute);
    connect(actDeleteRun, &QAction::triggered, this, &TfrmVEL126::DeleteRunExecute);
    connect(cxGrid1, &TVelGrid::recordDoubleClicked, this, &TfrmVEL126::ViewLogsExecute);
}

void TfrmVEL126::BuildGrid() {
    sg_SetCursor(QStringLiteral("BUSY"));
    LoadGrid(QStringLiteral("SELECT * FROM SysEODLog WITH (NOLOCK) \n") + " WHERE [CO] = " + sg_QuotedStr(Session.CO) +
                 "\n" + " AND [Branch] = " + sg_QuotedStr(Session.Branch) + "\n" + " AND [RunDate] <= " +
                 sg_QuotedStr(sg_GetServerDate(0)) + "\n" + " ORDER BY [RunDate] DESC ",
             QStringLiteral("SysEODLog"), QStringLiteral("VEL126"));
    // Also after a failed read, so that the hourglass does not stay over the program.
    sg_SetCursor(QStringLiteral("RESET"));
}

void TfrmVEL126::ViewLogsExecute() {
    OnCurrentRow([&] {
        TfrmVEL126A view(this);
        view.xRecID = cxGrid1->value(QStringLiteral("RECID")).toInt();
        dialogs().execForm(view);
    });
}

void TfrmVEL126::DeleteRunExecute() {
    OnCurrentRow([&] {
        sg_AddSQL(QStringLiteral("DELETE FROM SysEODLog ") + " WHERE RecID = " +
                      sg_QuotedStr(cxGrid1->value(QStringLiteral("RecID")).toString()),
                  QStringLiteral("NEW"));
        if (gData) gData->vel_ExecSQL(1);  // a failure is shown by the executor
        BuildGrid();
    });
}

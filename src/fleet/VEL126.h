#pragma once

// VEL126 "View Day-End Processes": the day-end runs of the session's company and branch up to the
// server date, newest first, in an MDI child of the main window (opened as a new window each
// time from the message bar). F2 or a double click shows the run with its log (VEL126A);
// Ctrl+Delete deletes the current run at once, one still marked running too, which is how a run
// left stuck is cleared. The list has no editors: no Add, Update or Delete.

#include "fleet/ListScreen.h"

#include <utility>
#include <vector>

// How a day-end run's Status shows: "X", empty and "0" "Pending Start", "1" "Running...", "9"
// "Completed".
const std::vector<std::pair<QString, QString>>& vel126_StatusTexts();

class TfrmVEL126 : public TListScreen {
    Q_OBJECT
public:
    explicit TfrmVEL126(QWidget* parent = nullptr);

    QAction* actViewLogs;
    QAction* actDeleteRun;

    void BuildGrid() override;
    // The current run in VEL126A; nothing without a current run.
    void ViewLogsExecute();
    // Deletes the current run without asking and reads the runs again.
    void DeleteRunExecute();

protected:
    std::unique_ptr<TFleetEditor> CreateEditor() override { return nullptr; }
};

#pragma once

// The grid commands as the list screens call them: the stored layouts in the company table
// SYSSaveGrids, and the customise, print-header and Excel routines fed from the session.

#include <QString>

class QIODevice;
class TVelGrid;
class TVelGridPrinter;

// Stores the layout text (the whole device, from its start) of the screen for the session's
// company and user: one MERGE with bound values on the company connection, in a transaction of
// its own that is committed before the call returns. A database error rolls back and throws
// std::runtime_error with "Uni.sgrd_SaveGrids - Failed to save grid layout for "<ScreenID>".
// Reason: <message>".
void sgrd_SaveGrids(const QString& ScreenID, QIODevice& Layout);

// Deletes the session user's stored layout of the screen through the batch executor, which
// reports its own failure.
void sfvel_DeleteGrid(const QString& ScreenID);

// CMN005 for the grid with the session's cost right, storing through the two routines above.
void sfvel_CustomiseGrid(TVelGrid* View, const QString& ScreenID);

// The page header with the session's company, branch, version and user and the server's date.
void sfvel_SetPrintHeader(TVelGridPrinter* Printer, const QString& Title, const QString& Extra);

// Exports to the program folder's Temp folder under Name and the date-time stamp, and opens it;
// the file written or empty. Opened (when given) tells whether the desktop took the file to open.
QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, bool* Opened = nullptr);

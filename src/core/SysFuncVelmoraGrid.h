#pragma once

// The grid commands of the list screens: customise (CMN005 and the stored layout), the print
// header of the grid printer, and the Excel export.

#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class QWidget;
class TVelGrid;
class TVelGridPrinter;

// Where stored layouts go (SysGridStore.h gives the session's, in the company database).
struct TGridLayoutStore {
    // Stores the layout text (the whole device, from its start) of the screen for the session's
    // company and user; throws on a database error.
    std::function<void(const QString& ScreenID, QIODevice& Layout)> SaveGrids;
    // Deletes the stored layout of the screen; reports its own failure.
    std::function<void(const QString& ScreenID)> DeleteGrid;
};

// Cost and profit columns (field name containing "cost", "profit" or "gp", letter case ignored)
// are not offered to users who may not see cost.
bool sfvel_IsCostColumn(const QString& fieldName);

// Lets the user choose the visible columns and their order in CMN005, then applies, saves or
// deletes the layout in Store as the dialog asks. AllowViewCost is the session's flag ("Y" shows
// cost columns). A failed save throws after the choice was applied. The screens call the
// session's form in SysGridStore.h.
void sfvel_CustomiseGrid(TVelGrid* View, const QString& ScreenID, const QString& AllowViewCost,
                         const TGridLayoutStore& Store, QWidget* parent = nullptr);

// The session values the page header shows.
struct TPrintHeaderValues {
    QString CO;
    QString BRName;
    QString EXEVersion;
    QString UserCode;
    QString ServerDate;  // "yyyy/mm/dd"
    QString Time;        // "HH:mm:ss"
};

void sfvel_SetPrintHeader(TVelGridPrinter* Printer, const QString& Title, const QString& Extra,
                          const TPrintHeaderValues& Values);

// Why an export wrote no file: what it could not do with the file ("Cannot create ", "Cannot
// write ") and the system's reason.
struct TExportFault {
    QString what;
    QString reason;
};

// Writes the grid to the native File as the export writes it (its folder made where missing): the
// file takes its name only once it reads back whole, with every line the grid gave it, and is on
// the disk; what stands at the name is treated as the program's file writer treats it. The fault
// when no file was written, with nothing of the export left behind.
std::optional<TExportFault> sfvel_WriteExportFile(const TVelGrid& Grid, const QString& File);

// Exports the grid to AppFolder + "Temp\" + Name + "-" + Stamp + ".xlsx" (sfvel_WriteExportFile)
// and opens it. A failed export leaves no file and opens nothing; it shows the system error
// "999999" with the file and the system's reason (the Temp folder or the new file not made, the
// file not written whole, the name refused). Returns the file written, or empty; Opened (when
// given) tells whether the desktop took the file to open.
QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, const QString& AppFolder, const QString& Stamp,
                            bool* Opened = nullptr);

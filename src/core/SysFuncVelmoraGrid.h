#pragma once

// The grid commands of the list screens: customise (CMN005 and the stored layout), the print
// header of the grid printer, and the Excel export.

#include <QString>

#include <functional>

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

// Writes the grid's visible columns in view order and all its lines (groups expanded) to an
// .xlsx file; false when the file could not be written completely, with Reason (when given) set
// to why: the system's words where a file operation failed, else the library's. The writer's
// scratch files (nameless) go in the file's folder.
bool sfvel_WriteGridXlsx(const TVelGrid& Grid, const QString& Path, QString* Reason = nullptr);

// Exports the grid to AppFolder + "Temp\" + Name + "-" + Stamp + ".xlsx" and opens it. The file
// is written under a temporary name and renamed when complete, so a failed export leaves no
// file and opens nothing; it shows the system error "999999" with the file and the system's
// reason (the Temp folder not made, the new file not created or not written, the rename
// refused). Returns the file written, or empty; Opened (when given) tells whether the desktop
// took the file to open.
QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, const QString& AppFolder, const QString& Stamp,
                            bool* Opened = nullptr);

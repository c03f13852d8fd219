#pragma once

// The .xlsx file of a grid's export: its cells written by libxlsxwriter in constant-memory mode,
// and the file read back as a spreadsheet reader reads it before it counts as written. The
// library checks the writes of its container but not those of its scratch files, so a disk that
// refuses the scratch work would otherwise give a short file that looks whole.

#include <QString>
#include <QtGlobal>

class TVelGrid;

namespace platform {
class WorkFolder;
}

// What a sheet was given: the rows that hold a cell, and the cells.
struct TXlsxSheetCounts {
    qint64 rows = 0;
    qint64 cells = 0;
};

// Writes the grid's visible columns in view order and all its lines (groups expanded) as an .xlsx
// file at Out, a name the library opens itself (the file writer's way to its new file), the
// library's scratch files and the rows' own in Work; then reads the file back (sfvel_CheckXlsx).
// True only when the file holds every line the grid gave it; else false with Reason set to why:
// the system's words where a file operation failed (one the library did not check included,
// where the system said why), else the library's, else that the file is incomplete. Every file
// the library or this opened is let go either way.
bool sfvel_WriteGridXlsx(const TVelGrid& Grid, const QString& Out, const platform::WorkFolder& Work, QString& Reason);

// Reads the .xlsx file at Path back: its zip container whole (each entry where the central
// directory puts it, its data inflating to the size and check sum listed there), every XML part
// ending with the close of the element it began with, and the first sheet holding Expected's rows
// and cells. False with Reason saying what is wrong.
bool sfvel_CheckXlsx(const QString& Path, const TXlsxSheetCounts& Expected, QString& Reason);

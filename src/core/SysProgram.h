#pragma once

// The program's file name as the suite knows it. Every key this program uses in the suite's
// tables (versions, menu titles, lock timers, modules) is made from it, whatever the file that
// runs here is called.

#include <QString>

inline constexpr const char* kSuiteEXEName = "velFLT.exe";

// The program name of the suite's version table: the file name up to, not including, its first
// "." (the whole name when it has none). The version look-up, the first row and the update all
// take it from here, so they always name the same row.
inline QString sg_ProgramName(const QString& EXEName) {
    const qsizetype dot = EXEName.indexOf(u'.');
    return dot < 0 ? EXEName : EXEName.left(dot);
}

#pragma once

// The day-end check of the session's company and branch, the idle-lock minutes and the period
// that holds a date.

#include <QString>

// Logs yesterday's day-end run and starts the day-end program when no run is logged for it;
// false only when logging failed. Read errors are shown and thrown again (db::Error).
bool End_Of_Day_Check();

// True while a day-end run started from this computer is in progress.
bool sfvel_Check_DayEnd_Progress();

// Idle-lock minutes for the program, branch and user group; 0 means no lock.
int sfvel_Get_LockAppTimer(const QString& PgmName);

// The period (AP) that holds Date ("yyyy/mm/dd"), 0 when none; work texts 1 to 4 then hold its
// FromDate, ToDate, APActive and APOpen.
int sld_GetPeriod(const QString& Date);

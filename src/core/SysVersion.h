#pragma once

// The program version check of start-up, against the version the common database records for
// this suite and program (zcVersions).

// True when the program may go on: its first start at the site (the row is recorded), the
// recorded version, or the mismatch dialog let it. A database error on the read is shown
// ("900004") and raised again as db::Error.
bool sg_CheckEXEVersion();

// Shows the version-mismatch dialog for Session.EXEVersion against Session.DBVersion; True when
// the program may go on.
bool sg_ShowVersionMismatch();

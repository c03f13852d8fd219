#pragma once

// Readers of the common database's control tables.

#include <QString>

// The program's display name from the suite's menu table; empty when it has no row or the read
// fails (the failure is shown).
void slc_GetEXETitle(const QString& EXEName, QString& Title);

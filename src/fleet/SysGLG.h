#pragma once

// General-ledger accounts of the company (GLGAccMaster) for the screens that take an account.
// Both routines leave the account in the session's work values: work integer 1 the account
// number; work texts 1 Description, 2 GroupDescription, 3 GLCategory, 4 AllowJnls, 5 AllowVAT,
// 6 VATCode, 7 ControlAcc, 8 AccType.

#include <QString>

// Clears all work values and lets the user pick an account in the picker (VEL007) over the main
// window, with the account types (empty, one, or several separated by ",") and description
// filter; the choice goes into the work values. True when an account was chosen.
bool glg_SelectAccount(const QString& AccType, const QString& Description);

// Clears all work values; False for the account number 0 and for an account the company does not
// have; else fills the work values and gives True. A read error throws std::runtime_error
// ("[SysGLG.glg_GetAccName] SQL Error reading object "GLGAccMaster".\r" + the database message).
bool glg_GetAccName(int AccNo);

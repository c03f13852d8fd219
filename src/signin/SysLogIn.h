#pragma once

// The sign-in sequence: one user into one company database of the suite. Each step writes into
// Session as it goes; a refusal leaves the session as far as it got and the reason (sometimes
// empty) in Session.LastError, with Session.LogInResult "1".
//
// A database error inside a read is shown with the system error dialog and then either refuses
// the sign-in (the user and cash-office reads) or is raised again as db::Error, so the caller's
// action ends with it.

#include "core/SysGlobals.h"
#include "db/Connection.h"

#include <QString>

#include <optional>

// The state of one sign-in, kept between its steps.
struct TSignInState {
    QString UserCode;        // as given to sli_LogIn
    QString Password;        // as given (never shown or logged)
    int DBIndex = 0;         // the zcSettings RecID of the database
    QString SelectedCO;      // company and branch to sign into
    QString SelectedBranch;
    QString UserDefCO;       // the user's own defaults, used only to find the cash-office till
    QString UserDefBranch;
};

extern TSignInState SignInState;

// A copy of the whole session and of the sign-in state, taken when it is made. A database or
// branch switch keeps one before its sign-in steps write into the session, and puts both back
// when a step refuses or raises, so the user works on where they were.
class TSessionCopy {
public:
    TSessionCopy();
    const TSession& session() const { return session_; }
    void Restore() const;

private:
    TSession session_;
    TSignInState state_;
};

// Signs UserCode into the database numbered DBIndex; CO and Branch replace the database's
// default company and branch only when both are non-blank.
bool sli_LogIn(const QString& UserCode, const QString& Password, int DBIndex, const QString& CO = QString(),
               const QString& Branch = QString());
// The same once sli_GetCompanySettings has connected the database of SignInState.DBIndex (the
// fingerprint forms, which read the enrolled fingers from it first): it is not read or connected
// again.
bool sli_LogInConnected(const QString& UserCode, const QString& Password, const QString& CO = QString(),
                        const QString& Branch = QString());

// The zcSettings row of DisplayName into the session; False when there is none.
bool VerifyDatabase(const QString& DisplayName);

// The steps of sli_LogIn. The branch switch calls sli_VerifyUserCompany and sli_LoadCompanyBranch
// (which loads the shared branches, the defaults and the programs too) after setting
// SignInState.SelectedCO and SelectedBranch; the fingerprint forms call sli_GetCompanySettings on
// its own and then sli_LogInConnected.
bool sli_GetCompanySettings();
bool sli_VerifyUser();
bool sli_VerifyUserCompany();
bool sli_LoadCompanyBranch();
bool sli_LoadCompany();
bool sli_LoadBranch();
bool sli_GetPeriod();
bool sli_OpenPeriod(int AP);
bool sli_SharedBranches();
void sli_LoadDefaults();
void sli_LoadDefaultBank();
void sli_LoadZorProgs();

// How a failed read is reported: the system error dialog with these values (the text is prefix
// followed by the database message), and then either the read gives no rows to its caller or
// the error goes on to the caller's caller.
struct TReadErrors {
    const char* errorNo;
    const char* prefix;
    const char* program;
    const char* routine;
    bool raise;
    const char* lastErrorPrefix = nullptr;  // when set, Session.LastError names the failure too
};

// The rows of sql on the connection; nothing when it failed and on.raise is false.
std::optional<db::ResultSet> sli_ReadRows(db::Connection& (*connection)(), const QString& sql, const TReadErrors& on);

// Sends the day's birthday message of every employee of the company and branch who has none
// recorded today (transaction type "POSEMP") and records each in EMPTxans. False when nobody has
// a birthday today or a record could not be written. Never raises: the sign-in stands whatever
// happens here.
bool sli_Process_Birthday_SMSs();
// The employees of the session's company and branch born on Today's month and day, with the
// count of their "POSEMP" rows of Today as SMSSent, in name order.
QString sli_BirthdaySQL(const QString& Today);

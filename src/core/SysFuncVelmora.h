#pragma once

// The suite's look-ups on the loaded session: parameters, access rules, and the access check
// that may ask one or two supervisors to authorise an operation on the spot.

#include <QString>

#include <optional>

// The value of the first parameter whose code equals ParamCode (letter case ignored) and whose
// number is ParamNo; empty when there is none. Never touches the database.
QString sfvel_GetParam(const QString& ParamCode, int ParamNo);

// The value of the first access rule whose module code equals ModCode exactly and whose number
// is AccessNo; empty when there is none. Never touches the database.
QString sfvel_GetAccess(const QString& ModCode, int AccessNo);

// "Y" allows; "S", "F", "G" ask one supervisor (CMN900); "D", "W", "V" two (CMN901); anything
// else refuses. A refusal shows the security-access notice when ShowMsg is "Y".
bool sfvel_CheckUserAccess(const QString& ModCode, int AccessNo, const QString& ShowMsg);

// Supervisor override helpers shared by the override dialogs.

// Equal texts, compared in a time that does not depend on where they differ (passwords).
bool sfvel_SameSecret(const QString& A, const QString& B);

// Where a failed read of a supervisor's right is reported (system error dialog).
struct TOverrideRightErrors {
    QString GroupErrorNo;
    QString UserErrorNo;
    QString PrgName;
    QString Routine;
};

// The supervisor's right for the pair, read afresh: "N", replaced by the group row's Options for
// the supervisor's group and then by the user row's for the supervisor at the session company and
// branch. Nothing when a read failed; its error has then been shown.
std::optional<QString> sfvel_ReadOverrideRight(const QString& ModCode, int AccessNo, const QString& UserGroup,
                                               const QString& UserCode, const TOverrideRightErrors& Errors);

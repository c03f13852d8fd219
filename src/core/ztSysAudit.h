#pragma once

// One audit-trail entry of the suite: validated, then turned into its INSERT into SYSAUDIT.

#include <QString>

class TSysAudit {
public:
    TSysAudit() = default;
    virtual ~TSysAudit() = default;

    // Empties the keys, texts, stamp and statement, zeroes the amounts; the last validation
    // result stays.
    void Prepare();
    // "0" with the statement in zReturnSQL, or code + " - " + message (zReturnSQL untouched).
    QString GenerateSQL();

    QString zErrorCode;
    QString zErrorMessage;
    QString zReturnSQL;
    int zFoundRecID = 0;

    QString zCO;
    QString zBranch;
    QString zMODCode;
    QString zFormCode;
    QString zAccount;
    QString zStockCode;
    QString zLinkCode;
    QString zDescription1;
    QString zFieldName;
    QString zFieldDesc;
    QString zOldText;
    QString zNewText;

    QString zDTODate;
    QString zDTOTime;
    QString zDTOUser;
    QString zDTOMacID;

    double zOldValue = 0;
    double zNewValue = 0;
};

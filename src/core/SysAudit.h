#pragma once

// The audit request a screen fills field by field and turns into the INSERT of its audit row,
// which it adds to its own batch so the row is written with the change it records.

#include <QString>

struct TAuditRequest {
    QString Branch;
    QString ModCode;
    QString FormCode;
    QString Account;
    QString FieldName;
    QString FieldDesc;
    QString StockCode;
    QString LinkCode;
    QString Description1;
    QString OldText;
    QString NewText;
    double OldValue = 0;
    double NewValue = 0;
    QString ResultSQL;
    QString ErrorText;
};

extern TAuditRequest AuditRequest;

// Empties the request (the statement of a previous request too); ModCode := Session.ModCode.
void saud_Clear_Request();
// Builds AuditRequest.ResultSQL; false with AuditRequest.ErrorText set, and no statement left
// behind, when the request is refused.
bool saud_Build_AuditSQL();

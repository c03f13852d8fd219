#include "core/SysAudit.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/ztSysAudit.h"

TAuditRequest AuditRequest;

void saud_Clear_Request() {
    AuditRequest = TAuditRequest{};
    AuditRequest.ModCode = Session.ModCode;
}

namespace {
// A refused request must not leave an earlier statement for the caller to add to its batch.
bool refuse(const QString& reason) {
    AuditRequest.ErrorText = reason;
    AuditRequest.ResultSQL.clear();
    return false;
}
}  // namespace

bool saud_Build_AuditSQL() {
    if (sg_Trim(AuditRequest.Branch).isEmpty()) return refuse(QStringLiteral("Branch Code Blank"));
    if (sg_Trim(AuditRequest.ModCode).isEmpty()) return refuse(QStringLiteral("Module Code Blank"));
    if (sg_Trim(AuditRequest.FormCode).isEmpty()) return refuse(QStringLiteral("Form Code Blank"));

    TSysAudit audit;
    audit.Prepare();
    audit.zCO = Session.CO;
    audit.zBranch = AuditRequest.Branch;
    audit.zMODCode = AuditRequest.ModCode;
    audit.zFormCode = AuditRequest.FormCode;
    audit.zAccount = AuditRequest.Account;
    audit.zStockCode = AuditRequest.StockCode.left(25);
    audit.zLinkCode = AuditRequest.LinkCode.left(25);
    audit.zDescription1 = AuditRequest.Description1.left(50);
    audit.zFieldName = AuditRequest.FieldName.left(30);
    audit.zFieldDesc = AuditRequest.FieldDesc.left(50);
    audit.zOldText = AuditRequest.OldText.left(50);
    audit.zNewText = AuditRequest.NewText.left(50);
    audit.zOldValue = AuditRequest.OldValue;
    audit.zNewValue = AuditRequest.NewValue;
    audit.zDTODate = sg_GetServerDate(0);
    audit.zDTOTime = sg_GetTime();
    audit.zDTOUser = Session.UserCode;
    audit.zDTOMacID = Session.MacID;

    const QString result = audit.GenerateSQL();
    if (result != QLatin1String("0")) return refuse(result);
    AuditRequest.ResultSQL = audit.zReturnSQL;
    return true;
}

#include "core/ztSysAudit.h"

#include "core/SysFuncGlobal.h"

#include <QLocale>
#include <QStringList>

void TSysAudit::Prepare() {
    for (QString* field : {&zCO, &zBranch, &zMODCode, &zFormCode, &zAccount, &zStockCode, &zLinkCode, &zDescription1,
                           &zFieldName, &zFieldDesc, &zOldText, &zNewText, &zDTODate, &zDTOTime, &zDTOUser, &zDTOMacID,
                           &zReturnSQL})
        field->clear();
    zOldValue = 0;
    zNewValue = 0;
    zFoundRecID = 0;
}

QString TSysAudit::GenerateSQL() {
    zErrorCode = QStringLiteral("0");
    zErrorMessage.clear();
    // Every check runs; the last blank field found stands.
    const struct {
        const QString& value;
        const char* code;
        const char* message;
    } checks[] = {
        {zCO, "1", "Company Code is Blank"},       {zBranch, "2", "Branch Code is Blank"},
        {zMODCode, "3", "Module Code is Blank"},   {zDTODate, "4", "TimeStamp DATE is Blank"},
        {zDTOTime, "5", "TimeStamp TIME is Blank"}, {zDTOUser, "6", "TimeStamp User is Blank"},
        {zDTOMacID, "7", "TimeStamp MacID is Blank"},
    };
    for (const auto& check : checks) {
        if (sg_Trim(check.value).isEmpty()) {
            zErrorCode = QLatin1String(check.code);
            zErrorMessage = QLatin1String(check.message);
        }
    }
    if (zErrorCode != QLatin1String("0")) return zErrorCode + " - " + zErrorMessage;

    const auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    const QStringList values = {
        zCO,          zBranch,          zMODCode,         zFormCode,        zAccount,
        zStockCode,   zLinkCode,        zDescription1.left(50), zFieldName.left(50), zFieldDesc.left(200),
        zOldText.left(200), zNewText.left(200), number(zOldValue), number(zNewValue), zDTODate.left(10),
        zDTOTime.left(8), zDTOUser, zDTOMacID,
    };
    QStringList quoted;
    for (const QString& v : values) quoted << sg_QuotedStr(v);
    zReturnSQL = QStringLiteral("INSERT INTO SYSAUDIT ( "
                                "[CO], [Branch], [ModCode], [FormCode], [Account], [StockCode], [LinkCode], [Description1],  "
                                "[FieldName], [Fielddesc], [Oldtext], [Newtext], [OldValue], [NewValue], [DTODate],  "
                                "[DTOTime], [DTOUser], [DTOMacID]   "
                                " ) VALUES ( ") +
                 quoted.join(QLatin1Char(',')) + ")";
    return QStringLiteral("0");
}

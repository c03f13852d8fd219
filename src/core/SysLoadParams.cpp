#include "core/SysLoadParams.h"

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <array>
#include <bitset>
#include <exception>

namespace {

const QString kUnit = QStringLiteral("SysLoadParams");

// The arrays are rebuilt from scratch so that nothing of an earlier company or branch survives a
// switch. A slot takes the first parameter of its code and number, the one sfvel_GetParam finds.
void copyToModuleArrays() {
    const QStringList& codes = sg_ModuleParamCodes();
    std::array<std::bitset<300>, 15> filled;
    for (auto& array : Session.ModuleParams) array.fill(QString());
    for (const TParameter& p : Session.Parameters) {
        if (p.ParamNo < 1 || p.ParamNo > 300) continue;
        int module = int(codes.size()) - 1;
        while (module >= 0 && codes[module].compare(p.ParamCode, Qt::CaseInsensitive) != 0) --module;
        if (module < 0 || filled[std::size_t(module)][std::size_t(p.ParamNo - 1)]) continue;
        filled[std::size_t(module)][std::size_t(p.ParamNo - 1)] = true;
        Session.ModuleParams[module + 1][p.ParamNo] = p.ParamValue;
    }
}

}  // namespace

QString par_Key(const QString& ParamCode, int ParamNo) { return ParamCode + "_" + QString::number(ParamNo); }

bool par_LoadParameters(const QString& CO, const QString& Branch) {
    if (!par_Load_ParamControl()) return false;

    TParameterIndex index;
    for (TParameter& p : Session.Parameters) {
        const QString key = par_Key(p.ParamCode, p.ParamNo);
        if (!index.contains(key)) index.insert(key, &p);
    }
    if (!par_LoadAllParam_Overrides(index, CO, Branch, Session.UserGroup)) return false;

    copyToModuleArrays();
    return par_LoadVATRates();
}

bool par_Load_ParamControl() {
    Session.Parameters.clear();
    try {
        const db::ResultSet rows = cData->VelmoraCommon().query(
            "SELECT * FROM zcSysParmControl WITH (NOLOCK)" + QString(" WHERE [Suite] = ") +
            sg_QuotedStr(Session.Suite) + " ORDER BY [ParmType], [ModCode], [ParmNo]");
        for (int r = 0; r < rows.rowCount(); ++r) {
            // An empty type reads as a module type: the row's module code names it.
            const QString type = rows.text(r, "ParmType").left(1);
            TParameter p;
            if (type == QLatin1String("B"))
                p.ParamCode = QStringLiteral("BRANCH");
            else if (type == QLatin1String("C"))
                p.ParamCode = QStringLiteral("CO");
            else if (type == QLatin1String("U"))
                p.ParamCode = QStringLiteral("USER");
            else
                p.ParamCode = sg_Trim(rows.text(r, "ModCode"));
            p.ParamNo = int(rows.integer(r, "ParmNo"));
            p.ParamName = rows.text(r, "ParmName");
            p.ParamValue = rows.text(r, "DefaultValue");
            Session.Parameters.add(std::move(p));
        }
    } catch (const std::exception& e) {
        Session.LastError = QStringLiteral("[%1.par_Load_ParamControl] SQL Error reading \"zcSysParmControl\".\r\"%2\".")
                                .arg(kUnit, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Later rows win: company, branch, the per-company modules (CRD, GSM, GLG), the per-branch
// modules (all others), then the user group's values for the "USER" parameters.
bool par_LoadAllParam_Overrides(TParameterIndex& Params, const QString& CO, const QString& Branch,
                                const QString& UserGroup) {
    static const QString sql = QStringLiteral(
        "SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority] FROM SYSParameter WITH (NOLOCK)"
        " WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND [UserCode] = ''"
        " UNION ALL "
        "SELECT 'BRANCH' AS [ParamCode], [ParamNo], [ParamValue], 2 AS [Priority] FROM SYSParameter WITH (NOLOCK)"
        " WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] = '' AND [UserCode] = ''"
        " UNION ALL "
        "SELECT [ModCode] AS [ParamCode], [ParamNo], [ParamValue], 3 AS [Priority] FROM SYSParameter WITH (NOLOCK)"
        " WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] IN ('CRD','GSM','GLG') AND [UserCode] = ''"
        " UNION ALL "
        "SELECT [ModCode] AS [ParamCode], [ParamNo], [ParamValue], 4 AS [Priority] FROM SYSParameter WITH (NOLOCK)"
        " WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] NOT IN ('CRD','GSM','GLG') AND [UserCode] = ''"
        " UNION ALL "
        "SELECT 'USER' AS [ParamCode], [ParamNo], [ParamValue], 5 AS [Priority] FROM SYSGrpParam WITH (NOLOCK)"
        " WHERE [CO] = :CO AND [UserGroup] = :UserGroup"
        " ORDER BY [Priority]");
    try {
        const db::ResultSet rows =
            gData->Velmora().query(sql, {{"CO", CO}, {"Branch", Branch}, {"UserGroup", UserGroup}});
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString code = rows.text(r, "ParamCode");
            const int number = int(rows.integer(r, "ParamNo"));
            const QString value = rows.text(r, "ParamValue");
            const QString key = par_Key(code, number);
            if (TParameter* found = Params.value(key)) {
                found->ParamValue = value;
            } else {
                TParameter& added = Session.Parameters.add({code, number, QString(), value});
                Params.insert(key, &added);
            }
        }
    } catch (const std::exception& e) {
        Session.LastError = QStringLiteral("[%1.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"%2\".")
                                .arg(kUnit, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool par_LoadVATRates() {
    Session.VatRates.clear();
    try {
        const db::ResultSet rows = gData->Velmora().query(QStringLiteral("SELECT * FROM SysTax WITH (NOLOCK) ORDER BY [SeqNo]"));
        if (rows.isEmpty()) {
            Session.LastError = QStringLiteral("NO VAT Rates Found.");
            return false;
        }
        for (int r = 0; r < rows.rowCount(); ++r)
            Session.VatRates.add({rows.text(r, "TaxCode"), rows.text(r, "TaxDesc"), rows.number(r, "TaxRate"),
                                  rows.text(r, "FromDate"), rows.text(r, "ToDate")});
    } catch (const std::exception& e) {
        Session.LastError =
            QStringLiteral("[%1.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"%2\".").arg(kUnit, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

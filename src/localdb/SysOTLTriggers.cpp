/*
 * Writes server-trigger rows for offline tills into SVRTrig on the company database. The calls run
 * in this order: otltrig_Queue_Triggers checks the one global request, then reads either every
 * non-head-office branch or the single requested branch. For each branch it reads that branch's
 * offline tills and hands them to otltrig_Insert_Triggers. That routine builds one INSERT per till
 * and runs the branch's statements as a single batch. All routines share OTLTrigRequest: they read
 * its values from it, and they leave ErrorText, RowsWritten and ErrorShown on it for the caller.
 */
#include "localdb/SysOTLTriggers.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"

#include <QStringList>

#include <optional>

// The one request every routine reads; its values stay set between calls until
// otltrig_Clear_Request.
TOTLTrigRequest OTLTrigRequest;

namespace {

// The program name the read errors give: the query component's.
const QString kQueryProgram = QStringLiteral("Uni");

// The lines of a query's SQL, as the query holds them.
QString lines(const QStringList& sql) { return sql.join(QLatin1Char('\n')); }

// A read of the queueing on the company database; a failure is shown (number "999999", Routine)
// and marked on the request, and gives no rows, with the database's message in Failure.
std::optional<db::ResultSet> readRows(const QStringList& SQL, const QString& Table, const QString& Routine,
                                      QString& Failure) {
    try {
        return sg_OpenQuery(dm_Company, lines(SQL), Table, QStringLiteral("999999"), kQueryProgram, Routine);
    } catch (const db::Error& e) {
        OTLTrigRequest.ErrorShown = true;
        Failure = e.message();
        return std::nullopt;
    }
}

}  // namespace

// Assigning a fresh value restores the defaults as well as clearing: TxTp "OTLSVR", AllBranches
// "N", RowsWritten 0, ErrorShown false.
void otltrig_Clear_Request() { OTLTrigRequest = TOTLTrigRequest{}; }

bool otltrig_Check_Request() {
    TOTLTrigRequest& r = OTLTrigRequest;
    // Stores the reason and yields false, so each check below refuses in one line.
    const auto refuse = [&](const char* reason) {
        r.ErrorText = QString::fromLatin1(reason);
        return false;
    };
    if (sg_Trim(r.CO).isEmpty()) return refuse("Company Code is Blank");
    // Only "Y" serves every branch: any other flag names one branch, which must be given.
    if (r.AllBranches != QLatin1String("Y") && sg_Trim(r.Branch).isEmpty()) return refuse("Branch Code is Blank");
    if (sg_Trim(r.TxTp).isEmpty()) return refuse("Transaction Type is Blank");
    if (sg_Trim(r.SubAccount).isEmpty()) return refuse("Sub-Account Transaction Action CANNOT be Blank");
    return true;
}

bool otltrig_Queue_Triggers() {
    TOTLTrigRequest& r = OTLTrigRequest;
    // Reset before the check, so a refused request reports no rows and no shown error left from an
    // earlier queueing.
    r.RowsWritten = 0;
    r.ErrorShown = false;
    if (!otltrig_Check_Request()) {
        Session.LastError = r.ErrorText;
        return false;
    }
    // The branch routines' results are ignored here; their outcome reaches the caller only through
    // RowsWritten, ErrorText and ErrorShown.
    if (r.AllBranches == QLatin1String("Y"))
        otltrig_Read_Branches();
    else
        otltrig_Read_Offline_Tills(r.Branch);
    return true;
}

bool otltrig_Read_Branches() {
    TOTLTrigRequest& r = OTLTrigRequest;
    QString failure;
    const std::optional<db::ResultSet> branches =
        readRows({QStringLiteral("SELECT [Branch], [BranchCategory], [BranchType] "),
                  QStringLiteral(" FROM SYSBranch WITH (NOLOCK) "), QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(r.CO),
                  QStringLiteral("   AND [BranchCategory] <> ") + sg_QuotedStr(QStringLiteral("H")),
                  QStringLiteral(" ORDER BY [Branch] ")},
                 QStringLiteral("SYSBranch"), QStringLiteral("otltrig_Read_Branches"), failure);
    if (!branches) {
        // The database's message follows the table name, e.g. "SQL Error on Table: SYSBranch :-"
        // then the text.
        r.ErrorText = "SQL Error on Table: SYSBranch :-" + failure;
        return false;
    }
    if (branches->isEmpty()) {
        r.ErrorText = QStringLiteral("NO Branch Records FOUND");
        return false;
    }
    // A branch with no offline tills sets ErrorText but the loop goes on, so ErrorText ends
    // holding the last such reason even when later branches wrote rows.
    for (int row = 0; row < branches->rowCount(); ++row)
        otltrig_Read_Offline_Tills(branches->text(row, QStringLiteral("Branch")));
    return true;
}

bool otltrig_Read_Offline_Tills(const QString& Branch) {
    TOTLTrigRequest& r = OTLTrigRequest;
    QString failure;
    const std::optional<db::ResultSet> tills =
        readRows({QStringLiteral("SELECT TillNo FROM POSTillMaster WITH (NOLOCK)"),
                  QStringLiteral(" WHERE [CO] = ") + sg_QuotedStr(r.CO),
                  QStringLiteral("   AND [Branch] = ") + sg_QuotedStr(Branch),
                  QStringLiteral("   AND [OfflineTill] = ") + sg_QuotedStr(QStringLiteral("Y")),
                  QStringLiteral(" ORDER BY [TillNo] ")},
                 QStringLiteral("POSTillMaster"), QStringLiteral("otltrig_Read_Offline_Tills"), failure);
    if (!tills) return false;  // the error stands as shown; ErrorText stays
    if (tills->isEmpty()) {
        r.ErrorText = QStringLiteral("NO Offline TILLS FOUND ");
        return false;
    }
    otltrig_Insert_Triggers(Branch, *tills);
    return true;
}

bool otltrig_Insert_Triggers(const QString& Branch, const db::ResultSet& Tills) {
    const TOTLTrigRequest& r = OTLTrigRequest;
    // Built once and shared by every row; its 28 columns match the 28 values below in order.
    static const QString head = QStringLiteral("INSERT INTO SVRTrig ( ") +
                                QStringLiteral("[Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], "
                                               "[Description1], [PriceCode],  ") +
                                QStringLiteral("[Account], [SubAccount], [DocNo], [TillNo], [Text1], [Text2], [Text3], ") +
                                QStringLiteral("[CreateDate], [CreateTime], [CreateUser], [CreateMacID], ") +
                                QStringLiteral("[ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID],  ") +
                                QStringLiteral("[ReturnMsg], [SAPRetnCode], [SAPRetnMsg], [SAPKey], [RetryCnt] ") +
                                QStringLiteral(" ) VALUES ( ");
    // Starts the statement list afresh, so only this branch's rows go into the batch.
    sg_ClearSQL();
    for (int row = 0; row < Tills.rowCount(); ++row) {
        const QString tillNo = Tills.text(row, QStringLiteral("TillNo"));
        // Text3 takes the till number as TillNo does; the four Process fields and the four return
        // and SAP fields get eight empty strings.
        const QStringList values = {
            QStringLiteral("0"), r.CO, Branch, r.TxTp, r.StockCode, r.LinkCode, r.Description1, r.PriceCode,
            r.Account, r.SubAccount, r.DocNo, tillNo, r.Text1, r.Text2, tillNo,
            sg_GetServerDate(0), sg_GetTime(), Session.UserCode, Session.MacID,
            QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
            QString::number(r.RetryCnt),
        };
        // Every value, RetryCnt included, goes through sg_QuotedList and is joined by commas.
        sg_AddSQL(head + sg_QuotedList(values, QStringLiteral(",")) + QLatin1Char(')'), QString());
    }
    // This throws rather than returning false, so the error passes out through
    // otltrig_Queue_Triggers to its caller.
    if (!gData) throw db::Error("The company database is not connected");
    if (!gData->vel_ExecSQL(1)) {
        OTLTrigRequest.ErrorShown = true;
        return false;
    }
    // Adds to the queueing's total: two branches with 3 and 2 offline tills give 5. A failed batch
    // adds nothing.
    OTLTrigRequest.RowsWritten += Tills.rowCount();
    return true;
}

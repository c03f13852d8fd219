#include "core/SysQuery.h"

#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"

namespace {

// Runs read; a database error is shown with the system error dialog and raised again.
template <typename Read>
auto shownOnError(const QString& table, const QString& errorNumber, const QString& program, const QString& routine,
                  Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const db::Error& e) {
        sg_ShowSystemError(errorNumber, "SQL Error on Table: " + table + " :-\r" + e.message(), program, routine);
        throw;
    }
}

}  // namespace

db::ResultSet sg_OpenQuery(const std::function<db::Connection&()>& connection, const QString& sql,
                           const QString& table, const QString& errorNumber, const QString& program,
                           const QString& routine, const db::Params& params) {
    // Every row is read when the query opens, as the server's default result set gives them.
    return shownOnError(table, errorNumber, program, routine, [&] { return connection().query(sql, params); });
}

std::optional<db::ResultSet> sg_TryOpenQuery(const std::function<db::Connection&()>& connection, const QString& sql,
                                             const QString& table, const QString& errorNumber, const QString& program,
                                             const QString& routine) {
    try {
        return sg_OpenQuery(connection, sql, table, errorNumber, program, routine);
    } catch (const db::Error&) {
        return std::nullopt;  // shown by the read
    }
}

void sg_StreamQuery(const std::function<db::Connection&()>& connection, const QString& sql, db::RowSink& sink,
                    const QString& table, const QString& errorNumber, const QString& program, const QString& routine,
                    const db::Params& params) {
    shownOnError(table, errorNumber, program, routine, [&] { connection().stream(sql, sink, params); });
}

db::ResultSet sg_OpenQuery(db::Connection& connection, const QString& sql, const QString& table,
                           const QString& errorNumber, const QString& program, const QString& routine,
                           const db::Params& params) {
    return sg_OpenQuery([&]() -> db::Connection& { return connection; }, sql, table, errorNumber, program, routine,
                        params);
}

QString sg_QueryServerDate() {
    const db::ResultSet rows =
        sg_OpenQuery(dm_Common, QStringLiteral("SELECT current_timestamp as SDate"), QStringLiteral("XXXXX"));
    if (rows.isEmpty()) return QStringLiteral("Not Found");
    // "yyyy/mm/dd HH:mm:ss": the date is what stands before the first blank
    return sg_Trim(rows.text(0, QStringLiteral("SDate")).section(' ', 0, 0));
}

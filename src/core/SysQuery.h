#pragma once

// The read pattern: a query on a data module's connection whose database error is shown with
// the system error dialog — number, "SQL Error on Table: " + table + " :-\r" + the client's
// message, program and routine — and then raised again to the caller as db::Error.

#include "db/Connection.h"

#include <QString>

#include <functional>
#include <optional>

db::ResultSet sg_OpenQuery(db::Connection& connection, const QString& sql, const QString& table,
                           const QString& errorNumber = QStringLiteral("999999"),
                           const QString& program = QStringLiteral("Uni"), const QString& routine = QString(),
                           const db::Params& params = {});

// The same on the connection a data module gives, so that a module without one is reported
// like any other database error.
db::ResultSet sg_OpenQuery(const std::function<db::Connection&()>& connection, const QString& sql,
                           const QString& table, const QString& errorNumber = QStringLiteral("999999"),
                           const QString& program = QStringLiteral("Uni"), const QString& routine = QString(),
                           const db::Params& params = {});

// The same read for a caller that goes on without the rows: the failure is shown as above and
// answered with no result instead of raised.
std::optional<db::ResultSet> sg_TryOpenQuery(const std::function<db::Connection&()>& connection, const QString& sql,
                                             const QString& table,
                                             const QString& errorNumber = QStringLiteral("999999"),
                                             const QString& program = QStringLiteral("Uni"),
                                             const QString& routine = QString());

// The same read with the rows handed to sink as the engine fetches them (Connection::stream),
// for reads too large to hold as a result set; a failure is shown and raised the same way.
void sg_StreamQuery(const std::function<db::Connection&()>& connection, const QString& sql, db::RowSink& sink,
                    const QString& table, const QString& errorNumber = QStringLiteral("999999"),
                    const QString& program = QStringLiteral("Uni"), const QString& routine = QString(),
                    const db::Params& params = {});

// The server's date "yyyy/mm/dd" from the common database, "Not Found" when no row came.
QString sg_QueryServerDate();

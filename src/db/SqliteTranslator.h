#pragma once

// Translates one SQL Server statement (DML and queries) into the SQLite statements that give
// SQL Server's answer, values written into a column held to its width or range as SQL Server
// holds them. Constructs it does not know are errors that name them.

#include "db/SqliteConnection.h"

#include <vector>

namespace db {

class SqliteSchema;

class SqliteTranslator {
public:
    SqliteTranslator(SqliteConnection& connection, const SqliteSchema& schema);

    // Once after opening: the scalar functions the translations call.
    void attach();

    // The SQLite statements that perform the statement (a MERGE gives several, run in order).
    std::vector<SqliteStatement> translate(const std::vector<sql::Token>& tokens, sql::Range range) const;

private:
    SqliteConnection& connection_;
    const SqliteSchema& schema_;
    int spid_;  // @@SPID: fixed for the connection's life, different from every other connection's
};

}  // namespace db

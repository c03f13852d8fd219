#pragma once

// The DDL of SQL Server on the embedded engine, and the catalogue it keeps so that the
// program's catalogue queries (INFORMATION_SCHEMA, sys.*, sysobjects, …) get SQL Server's answers.

#include "db/SqlTokenizer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class SqliteConnection;

namespace catalogue {
class Catalogue;
}

class SqliteSchema {
public:
    explicit SqliteSchema(SqliteConnection& connection);
    ~SqliteSchema();

    // Once after opening: the bookkeeping tables (created when missing), the catalogue
    // views of this connection and the catalogue functions (OBJECT_ID, COL_NAME, object_name).
    void attach();

    // When the statement is DDL (CREATE/ALTER/DROP TABLE, CREATE/DROP INDEX, CREATE/DROP
    // PROCEDURE), runs it and returns true; false for any other statement. Throws db::Error.
    bool execute(const std::vector<sql::Token>& tokens, sql::Range range);

    // The SQLite table or view that serves a catalogue object as the program names it
    // (schema empty when the name had none): INFORMATION_SCHEMA.TABLES, sys.indexes, SysIndexes, …
    std::optional<std::string> catalogueTable(std::string_view schema, std::string_view name) const;

private:
    SqliteConnection& connection_;
    std::string catalogName_;  // TABLE_CATALOG: the file name without extension
    std::unique_ptr<catalogue::Catalogue> catalogue_;
};

}  // namespace db

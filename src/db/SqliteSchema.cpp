#include "db/SqliteSchema.h"

#include "db/SqliteConnection.h"

namespace db {

SqliteSchema::SqliteSchema(SqliteConnection& connection) : connection_(connection) {}
SqliteSchema::~SqliteSchema() = default;

void SqliteSchema::attach() {}

bool SqliteSchema::execute(const std::vector<sql::Token>&, sql::Range) { return false; }

std::optional<std::string> SqliteSchema::catalogueTable(std::string_view, std::string_view) const {
    return std::nullopt;
}

}  // namespace db

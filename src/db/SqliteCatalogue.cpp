#include "db/SqliteCatalogue.h"

#include "db/Connection.h"
#include "db/SqlTokenizer.h"
#include "db/SqliteConnection.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace db::catalogue {

// ---------------------------------------------------------------------------------------------
// Statements

namespace {

// The bookkeeping runs the same few statements for every column and object of a schema run:
// prepared once per connection and reused, so a run does not parse them again each time.
using StatementPool = std::unordered_map<std::string, std::vector<sqlite3_stmt*>, sql::TextHash, std::equal_to<>>;
std::unordered_map<sqlite3*, StatementPool>& pools() {
    static std::unordered_map<sqlite3*, StatementPool> all;
    return all;
}

}  // namespace

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    auto& statements = pools()[db];
    auto found = statements.find(sql);
    if (found == statements.end()) found = statements.emplace(std::string(sql), std::vector<sqlite3_stmt*>()).first;
    home_ = &found->second;
    if (!home_->empty()) {
        stmt_ = home_->back();
        home_->pop_back();
        return;
    }
    if (sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        throw Error(sqliteMessage(db));
}

Stmt::~Stmt() {
    if (!stmt_) return;
    // The pool goes with the connection; a statement still alive then is finalized here.
    if (pools().find(db_) == pools().end()) {
        sqlite3_finalize(stmt_);
        return;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    home_->push_back(stmt_);
}

namespace {

// Finalizes the statements kept for reuse on a connection that is about to close.
void releaseStatements(sqlite3* db) {
    auto found = pools().find(db);
    if (found == pools().end()) return;
    for (auto& [sql, statements] : found->second)
        for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
    pools().erase(found);
}

}  // namespace

Stmt& Stmt::bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Stmt& Stmt::bind(int index, std::string_view value) {
    sqlite3_bind_text(stmt_, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Stmt::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error(sqliteMessage(db_));
}

void Stmt::run() {
    while (step()) {
    }
}

void Stmt::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Stmt::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
int64_t Stmt::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Stmt::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string sqliteName(std::string_view name) { return sql::quoted(name, '"', '"'); }

// ---------------------------------------------------------------------------------------------
// Types

namespace {

enum class Family { Integer, Bit, Exact, Money, Approx, Char, NChar, Lob, Binary, DateTime, Other };

struct KnownType {
    std::string_view name;
    Family family;
    int systemTypeId;
    int bytes;       // fixed size (sys.columns.max_length)
    int precision;   // sys.columns.precision for fixed types
    int scale;
    int64_t minValue, maxValue;
};

constexpr KnownType kTypes[] = {
    {"tinyint", Family::Integer, 48, 1, 3, 0, 0, 255},
    {"smallint", Family::Integer, 52, 2, 5, 0, -32768, 32767},
    {"int", Family::Integer, 56, 4, 10, 0, -2147483648LL, 2147483647LL},
    {"bigint", Family::Integer, 127, 8, 19, 0, INT64_MIN, INT64_MAX},
    {"bit", Family::Bit, 104, 1, 1, 0, 0, 1},
    {"decimal", Family::Exact, 106, 0, 0, 0, 0, 0},
    {"numeric", Family::Exact, 108, 0, 0, 0, 0, 0},
    {"money", Family::Money, 60, 8, 19, 4, 0, 0},
    {"smallmoney", Family::Money, 122, 4, 10, 4, 0, 0},
    {"float", Family::Approx, 62, 8, 53, 0, 0, 0},
    {"real", Family::Approx, 59, 4, 24, 0, 0, 0},
    {"char", Family::Char, 175, 0, 0, 0, 0, 0},
    {"varchar", Family::Char, 167, 0, 0, 0, 0, 0},
    {"nchar", Family::NChar, 239, 0, 0, 0, 0, 0},
    {"nvarchar", Family::NChar, 231, 0, 0, 0, 0, 0},
    {"text", Family::Lob, 35, 16, 0, 0, 0, 0},
    {"ntext", Family::Lob, 99, 16, 0, 0, 0, 0},
    {"image", Family::Lob, 34, 16, 0, 0, 0, 0},
    {"binary", Family::Binary, 173, 0, 0, 0, 0, 0},
    {"varbinary", Family::Binary, 165, 0, 0, 0, 0, 0},
    {"datetime", Family::DateTime, 61, 8, 23, 3, 0, 0},
    {"smalldatetime", Family::DateTime, 58, 4, 16, 0, 0, 0},
    {"date", Family::DateTime, 40, 3, 10, 0, 0, 0},
    {"datetime2", Family::DateTime, 42, 8, 27, 7, 0, 0},
    {"time", Family::DateTime, 41, 5, 16, 7, 0, 0},
    {"uniqueidentifier", Family::Other, 36, 16, 0, 0, 0, 0},
    {"sql_variant", Family::Other, 98, 8016, 0, 0, 0, 0},
    {"xml", Family::Other, 241, -1, 0, 0, 0, 0},
};

const KnownType* knownType(std::string_view name) {
    for (const auto& t : kTypes)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

std::string systemTypeName(std::string_view first, const std::function<bool(std::string_view)>& takeWord) {
    const std::string name = sql::lowerAscii(first);
    if (name == "integer") return "int";
    if (name == "dec") return "decimal";
    if (name == "double") return takeWord("precision") ? "float" : name;
    if (name == "char" || name == "character") return takeWord("varying") ? "varchar" : "char";
    if (name == "binary") return takeWord("varying") ? "varbinary" : name;
    if (name == "national") {
        if (takeWord("text")) return "ntext";
        if (takeWord("char") || takeWord("character")) return takeWord("varying") ? "nvarchar" : "nchar";
    }
    return name;
}

std::optional<TypeFacts> typeFacts(const ColumnType& type) {
    const KnownType* k = knownType(type.name);
    if (!k) return std::nullopt;
    TypeFacts f;
    f.systemTypeId = k->systemTypeId;
    f.maxLength = k->bytes;
    f.precision = k->precision;
    f.scale = k->scale;
    const std::string upper = sql::upperAscii(type.name);
    const bool isMax = type.length < 0;
    switch (k->family) {
    case Family::Integer:
    case Family::Bit:
        f.affinity = Affinity::Integer;
        f.sqliteDecl = upper;
        f.minValue = k->minValue;
        f.maxValue = k->maxValue;
        if (k->family == Family::Integer) {
            f.numPrecision = k->precision;
            f.numRadix = 10;
            f.numScale = 0;
        }
        break;
    case Family::Exact:
        // Stored as doubles so that division and sums behave as decimals do, not as integers.
        f.affinity = Affinity::Real;
        f.sqliteDecl = "REAL";
        f.precision = type.precision;
        f.scale = type.scale;
        f.maxLength = type.precision <= 9 ? 5 : type.precision <= 19 ? 9 : type.precision <= 28 ? 13 : 17;
        f.numPrecision = type.precision;
        f.numRadix = 10;
        f.numScale = type.scale;
        break;
    case Family::Money:
        f.affinity = Affinity::Real;
        f.sqliteDecl = "REAL";
        f.numPrecision = k->precision;
        f.numRadix = 10;
        f.numScale = k->scale;
        break;
    case Family::Approx:
        f.affinity = Affinity::Real;
        f.sqliteDecl = upper;
        f.numPrecision = k->precision;
        f.numRadix = 2;
        break;
    case Family::Char:
    case Family::NChar: {
        const bool unicode = k->family == Family::NChar;
        f.affinity = Affinity::Text;
        f.sqliteDecl = upper;  // the width is the catalogue's: changing it leaves the SQLite table alone
        f.maxLength = isMax ? -1 : type.length * (unicode ? 2 : 1);
        f.charLength = isMax ? -1 : type.length;
        f.octetLength = f.maxLength;
        f.charset = unicode ? "UNICODE" : "iso_1";
        f.varLength = type.name == "varchar" || type.name == "nvarchar";
        f.keyable = !isMax;
        break;
    }
    case Family::Lob:
        f.keyable = false;
        if (type.name == "image") {
            f.affinity = Affinity::Blob;
            f.sqliteDecl = "BLOB";
            f.charLength = f.octetLength = 2147483647;
        } else if (type.name == "ntext") {
            f.affinity = Affinity::Text;
            f.sqliteDecl = "NTEXT";
            f.charLength = 1073741823;
            f.octetLength = 2147483646;
            f.charset = "UNICODE";
        } else {
            f.affinity = Affinity::Text;
            f.sqliteDecl = "TEXT";
            f.charLength = f.octetLength = 2147483647;
            f.charset = "iso_1";
        }
        break;
    case Family::Binary:
        f.affinity = Affinity::Blob;
        f.sqliteDecl = "BLOB";
        f.maxLength = isMax ? -1 : type.length;
        f.charLength = f.octetLength = f.maxLength;
        f.varLength = type.name == "varbinary";
        f.keyable = !isMax;
        break;
    case Family::DateTime:
        if (type.name == "time") {
            f.affinity = Affinity::Text;
            f.sqliteDecl = "TEXT";
        } else {
            f.affinity = Affinity::DateTime;
            f.sqliteDecl = upper;  // the connection reads these columns back as date-times
        }
        if (type.name == "datetime2" || type.name == "time") f.scale = type.scale;
        f.dtPrecision = f.scale;
        break;
    case Family::Other:
        if (type.name == "sql_variant") {
            f.affinity = Affinity::Blob;  // no affinity: a value keeps the type it came with
            f.sqliteDecl = "BLOB";
        } else {
            f.affinity = Affinity::Text;
            f.sqliteDecl = "TEXT";
            if (type.name == "xml") {
                f.charLength = f.octetLength = -1;
                f.charset = "UNICODE";
                f.keyable = false;
            }
        }
        break;
    }
    return f;
}

// ---------------------------------------------------------------------------------------------
// Model

Column* Table::find(std::string_view column) {
    for (auto& c : columns)
        if (sql::equalsNoCase(c.name, column)) return &c;
    return nullptr;
}

const Column* Table::find(std::string_view column) const { return const_cast<Table*>(this)->find(column); }

const Column* Table::byId(int64_t columnId) const {
    for (const auto& c : columns)
        if (c.id == columnId) return &c;
    return nullptr;
}

const Column* Table::identity() const {
    for (const auto& c : columns)
        if (c.identity) return &c;
    return nullptr;
}

bool Index::covers(int64_t columnId) const {
    for (const auto& c : columns)
        if (c.columnId == columnId) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Bookkeeping tables and views

namespace {

// Object ids start high, as user objects do in SQL Server; the default constraint names carry them.
constexpr int64_t kFirstObjectId = 0x2A6B1C00;

const char* const kBookkeeping = R"(
CREATE TABLE velcat_objects (
  object_id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL COLLATE SQLSERVER_CI,
  type TEXT NOT NULL COLLATE SQLSERVER_CI,
  parent_id INTEGER NOT NULL DEFAULT 0,
  column_id INTEGER NOT NULL DEFAULT 0,
  definition TEXT);
CREATE INDEX velcat_objects_name ON velcat_objects (name);
CREATE TABLE velcat_columns (
  object_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE SQLSERVER_CI,
  type_name TEXT NOT NULL COLLATE SQLSERVER_CI,
  length INTEGER NOT NULL,
  decl_precision INTEGER NOT NULL,
  decl_scale INTEGER NOT NULL,
  system_type_id INTEGER NOT NULL,
  max_length INTEGER NOT NULL,
  precision INTEGER NOT NULL,
  scale INTEGER NOT NULL,
  char_length INTEGER,
  octet_length INTEGER,
  num_precision INTEGER,
  num_radix INTEGER,
  num_scale INTEGER,
  dt_precision INTEGER,
  charset TEXT COLLATE SQLSERVER_CI,
  collation TEXT COLLATE SQLSERVER_CI,
  is_nullable INTEGER NOT NULL,
  is_identity INTEGER NOT NULL,
  seed INTEGER,
  increment INTEGER,
  default_object_id INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (object_id, column_id)) WITHOUT ROWID;
CREATE TABLE velcat_indexes (
  object_id INTEGER NOT NULL,
  index_id INTEGER NOT NULL,
  name TEXT COLLATE SQLSERVER_CI,
  type INTEGER NOT NULL,
  is_unique INTEGER NOT NULL,
  is_primary_key INTEGER NOT NULL,
  is_unique_constraint INTEGER NOT NULL,
  sqlite_index TEXT,
  PRIMARY KEY (object_id, index_id)) WITHOUT ROWID;
CREATE TABLE velcat_index_columns (
  object_id INTEGER NOT NULL,
  index_id INTEGER NOT NULL,
  index_column_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  key_ordinal INTEGER NOT NULL,
  is_descending_key INTEGER NOT NULL,
  is_included_column INTEGER NOT NULL,
  PRIMARY KEY (object_id, index_id, index_column_id)) WITHOUT ROWID;
)";

// The views; %CAT% is the catalogue (database) name as an SQL literal.
const char* const kViews = R"(
CREATE TEMP VIEW velcat_is_tables AS
SELECT %CAT% AS TABLE_CATALOG, 'dbo' COLLATE SQLSERVER_CI AS TABLE_SCHEMA, name AS TABLE_NAME,
       'BASE TABLE' COLLATE SQLSERVER_CI AS TABLE_TYPE
  FROM velcat_objects WHERE type = 'U ';
CREATE TEMP VIEW velcat_is_columns AS
SELECT %CAT% AS TABLE_CATALOG, 'dbo' COLLATE SQLSERVER_CI AS TABLE_SCHEMA, t.name AS TABLE_NAME,
       c.name AS COLUMN_NAME,
       (SELECT COUNT(*) FROM velcat_columns p WHERE p.object_id = c.object_id AND p.column_id <= c.column_id)
         AS ORDINAL_POSITION,
       d.definition AS COLUMN_DEFAULT,
       CASE WHEN c.is_nullable THEN 'YES' ELSE 'NO' END COLLATE SQLSERVER_CI AS IS_NULLABLE,
       c.type_name AS DATA_TYPE, c.char_length AS CHARACTER_MAXIMUM_LENGTH,
       c.octet_length AS CHARACTER_OCTET_LENGTH, c.num_precision AS NUMERIC_PRECISION,
       c.num_radix AS NUMERIC_PRECISION_RADIX, c.num_scale AS NUMERIC_SCALE,
       c.dt_precision AS DATETIME_PRECISION, NULL AS CHARACTER_SET_CATALOG, NULL AS CHARACTER_SET_SCHEMA,
       c.charset AS CHARACTER_SET_NAME, NULL AS COLLATION_CATALOG, NULL AS COLLATION_SCHEMA,
       c.collation AS COLLATION_NAME, NULL AS DOMAIN_CATALOG, NULL AS DOMAIN_SCHEMA, NULL AS DOMAIN_NAME
  FROM velcat_objects t
  JOIN velcat_columns c ON c.object_id = t.object_id
  LEFT JOIN velcat_objects d ON d.object_id = c.default_object_id
 WHERE t.type = 'U ';
CREATE TEMP VIEW velcat_sys_objects AS
SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, parent_id AS parent_object_id, type,
       CASE type WHEN 'U ' THEN 'USER_TABLE' WHEN 'D ' THEN 'DEFAULT_CONSTRAINT'
                 WHEN 'PK' THEN 'PRIMARY_KEY_CONSTRAINT' WHEN 'UQ' THEN 'UNIQUE_CONSTRAINT'
                 WHEN 'P ' THEN 'SQL_STORED_PROCEDURE' END COLLATE SQLSERVER_CI AS type_desc,
       0 AS is_ms_shipped, 0 AS is_published, 0 AS is_schema_published
  FROM velcat_objects;
CREATE TEMP VIEW velcat_sys_tables AS
SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, 0 AS parent_object_id, type,
       'USER_TABLE' COLLATE SQLSERVER_CI AS type_desc, 0 AS is_ms_shipped, 0 AS is_published,
       0 AS is_schema_published
  FROM velcat_objects WHERE type = 'U ';
CREATE TEMP VIEW velcat_sys_procedures AS
SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, 0 AS parent_object_id, type,
       'SQL_STORED_PROCEDURE' COLLATE SQLSERVER_CI AS type_desc, 0 AS is_ms_shipped
  FROM velcat_objects WHERE type = 'P ';
CREATE TEMP VIEW velcat_sys_sql_modules AS
SELECT object_id, definition FROM velcat_objects WHERE type = 'P ';
CREATE TEMP VIEW velcat_sys_default_constraints AS
SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, parent_id AS parent_object_id, type,
       'DEFAULT_CONSTRAINT' COLLATE SQLSERVER_CI AS type_desc, 0 AS is_ms_shipped,
       column_id AS parent_column_id, definition, 0 AS is_system_named
  FROM velcat_objects WHERE type = 'D ';
CREATE TEMP VIEW velcat_sys_key_constraints AS
SELECT o.name, o.object_id, NULL AS principal_id, 1 AS schema_id, o.parent_id AS parent_object_id, o.type,
       CASE o.type WHEN 'PK' THEN 'PRIMARY_KEY_CONSTRAINT' ELSE 'UNIQUE_CONSTRAINT' END
         COLLATE SQLSERVER_CI AS type_desc, 0 AS is_ms_shipped,
       (SELECT i.index_id FROM velcat_indexes i WHERE i.object_id = o.parent_id AND i.name = o.name)
         AS unique_index_id
  FROM velcat_objects o WHERE o.type IN ('PK', 'UQ');
CREATE TEMP VIEW velcat_sys_columns AS
SELECT object_id, name, column_id, system_type_id, system_type_id AS user_type_id, max_length, precision,
       scale, collation AS collation_name, is_nullable, 0 AS is_ansi_padded, 0 AS is_rowguidcol,
       is_identity, 0 AS is_computed, default_object_id, 0 AS rule_object_id
  FROM velcat_columns;
CREATE TEMP VIEW velcat_sys_indexes AS
SELECT object_id, name, index_id, type,
       CASE type WHEN 1 THEN 'CLUSTERED' ELSE 'NONCLUSTERED' END COLLATE SQLSERVER_CI AS type_desc,
       is_unique, 1 AS data_space_id, 0 AS ignore_dup_key, is_primary_key, is_unique_constraint,
       0 AS fill_factor, 0 AS is_padded, 0 AS is_disabled, 0 AS is_hypothetical, 1 AS allow_row_locks,
       1 AS allow_page_locks, 0 AS has_filter
  FROM velcat_indexes
UNION ALL
SELECT o.object_id, NULL, 0, 0, 'HEAP', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0
  FROM velcat_objects o
 WHERE o.type = 'U '
   AND NOT EXISTS (SELECT 1 FROM velcat_indexes i WHERE i.object_id = o.object_id AND i.index_id = 1);
CREATE TEMP VIEW velcat_sys_index_columns AS
SELECT object_id, index_id, index_column_id, column_id, key_ordinal, 0 AS partition_ordinal,
       is_descending_key, is_included_column
  FROM velcat_index_columns;
CREATE TEMP VIEW velcat_sysindexes AS
SELECT i.object_id AS id,
       i.is_unique * 2 + (i.type = 1) * 16 + i.is_primary_key * 2048 + i.is_unique_constraint * 4096 AS status,
       1 AS groupid, i.index_id AS indid, i.name,
       (SELECT COUNT(*) FROM velcat_index_columns k
         WHERE k.object_id = i.object_id AND k.index_id = i.index_id AND k.is_included_column = 0) AS keycnt,
       0 AS rowcnt, 0 AS OrigFillFactor
  FROM velcat_sys_indexes i;
CREATE TEMP VIEW velcat_sysobjects AS
SELECT name, object_id AS id, type AS xtype, 1 AS uid, 0 AS info, 0 AS status, 0 AS base_schema_ver,
       0 AS replinfo, parent_id AS parent_obj, NULL AS crdate, 0 AS ftcatid, 0 AS schema_ver,
       0 AS stats_schema_ver, type, 0 AS userstat, 0 AS sysstat, 0 AS indexdel, NULL AS refdate,
       0 AS version, 0 AS deltrig, 0 AS instrig, 0 AS updtrig, 0 AS seltrig, 0 AS category, 0 AS cache
  FROM velcat_objects;
CREATE TEMP VIEW velcat_syscolumns AS
SELECT name, object_id AS id, system_type_id AS xtype, 0 AS typestat, system_type_id AS xusertype,
       max_length AS length, 0 AS xprec, 0 AS xscale, column_id AS colid, 0 AS xoffset, 0 AS bitpos,
       0 AS reserved, 0 AS colstat, default_object_id AS cdefault, 0 AS domain, 0 AS number, 0 AS colorder,
       NULL AS autoval, 0 AS offset, 0 AS collationid, 0 AS language, 0 AS status,
       system_type_id AS type, 0 AS usertype, NULL AS printfmt, precision AS prec, scale,
       0 AS iscomputed, 0 AS isoutparam, is_nullable AS isnullable, collation
  FROM velcat_columns;
CREATE TEMP VIEW velcat_sysconstraints AS
SELECT object_id AS constid, parent_id AS id, column_id AS colid, 0 AS spare1,
       CASE type WHEN 'D ' THEN 5 + 16 WHEN 'PK' THEN 1 + 32 ELSE 2 + 32 END AS status,
       0 AS actions, 0 AS error
  FROM velcat_objects WHERE type IN ('D ', 'PK', 'UQ');
CREATE TEMP VIEW velcat_syscomments AS
SELECT object_id AS id, 0 AS number, 1 AS colid, 0 AS status, NULL AS ctext, 2 AS texttype,
       0 AS language, 0 AS encrypted, 0 AS compressed, definition AS text
  FROM velcat_objects WHERE definition IS NOT NULL;
)";

bool hasTable(sqlite3* db, const char* schema, const char* table) {
    Stmt s(db, std::string("SELECT 1 FROM ") + schema + ".sqlite_master WHERE type = 'table' AND name = ?1");
    s.bind(1, std::string_view(table));
    return s.step();
}

std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Functions

struct Catalogue::Functions {
    explicit Functions(sqlite3* db, std::string catalogName)
        : catalog(std::move(catalogName)),
          objectByName(db, "SELECT object_id FROM velcat_objects WHERE name = ?1"),
          objectByNameAndType(db, "SELECT object_id FROM velcat_objects WHERE name = ?1 AND type = ?2"),
          objectName(db, "SELECT name FROM velcat_objects WHERE object_id = ?1"),
          columnName(db, "SELECT name FROM velcat_columns WHERE object_id = ?1 AND column_id = ?2") {}

    std::string catalog;
    Stmt objectByName;
    Stmt objectByNameAndType;
    Stmt objectName;
    Stmt columnName;
};

namespace {

// The object part of 'T', '[dbo].[T]', 'dbo.T' or 'db.dbo.T'; nullopt when the name cannot be
// one of this database's objects (another schema or database, a temporary table, bad syntax).
std::optional<std::string> objectPart(std::string_view text, std::string_view catalog) {
    std::vector<std::string> parts;
    try {
        const auto tokens = sql::tokenize(text);
        bool expectName = true;
        for (const auto& t : tokens) {
            if (!t.significant()) continue;
            if (t.isOp(".")) {
                if (expectName) parts.emplace_back();  // db..T
                expectName = true;
                continue;
            }
            if (!expectName || (!t.is(sql::Kind::Word) && !t.is(sql::Kind::Name))) return std::nullopt;
            parts.push_back(sql::identifier(t));
            expectName = false;
        }
        if (expectName || parts.empty() || parts.size() > 3) return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
    if (parts.size() >= 2 && !parts[parts.size() - 2].empty() && !sql::equalsNoCase(parts[parts.size() - 2], "dbo"))
        return std::nullopt;
    if (parts.size() == 3 && !parts[0].empty() && !sql::equalsNoCase(parts[0], catalog)) return std::nullopt;
    if (parts.back().empty() || parts.back()[0] == '#') return std::nullopt;
    return parts.back();
}

std::string_view argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

void resultText(sqlite3_context* ctx, Stmt& s) {
    if (s.step()) {
        const std::string name = s.text(0);
        sqlite3_result_text(ctx, name.data(), int(name.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_result_null(ctx);
    }
}

template <typename Fn>
void guarded(sqlite3_context* ctx, Stmt& s, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
    s.reset();
}

void objectIdFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* f = static_cast<Catalogue::Functions*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto name = objectPart(argText(argv[0]), f->catalog);
    if (!name) return sqlite3_result_null(ctx);
    const bool typed = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL;
    Stmt& s = typed ? f->objectByNameAndType : f->objectByName;
    guarded(ctx, s, [&] {
        s.bind(1, *name);
        if (typed) {
            std::string type(argText(argv[1]));
            if (type.size() == 1) type += ' ';
            s.bind(2, type);
        }
        if (s.step())
            sqlite3_result_int64(ctx, s.integer(0));
        else
            sqlite3_result_null(ctx);
    });
}

void objectNameFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* f = static_cast<Catalogue::Functions*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    guarded(ctx, f->objectName, [&] {
        f->objectName.bind(1, int64_t(sqlite3_value_int64(argv[0])));
        resultText(ctx, f->objectName);
    });
}

void columnNameFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* f = static_cast<Catalogue::Functions*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    guarded(ctx, f->columnName, [&] {
        f->columnName.bind(1, int64_t(sqlite3_value_int64(argv[0]))).bind(2, int64_t(sqlite3_value_int64(argv[1])));
        resultText(ctx, f->columnName);
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Catalogue

Catalogue::Catalogue(sqlite3* db) : db_(db) {}

Catalogue::~Catalogue() {
    delete functions_;
    releaseStatements(db_);
}

void Catalogue::attach(const std::string& catalogName) {
    if (!hasTable(db_, "main", "velcat_objects") && !hasTable(db_, "temp", "velcat_objects")) {
        // A file that cannot be written still gets a (then empty) catalogue for this connection.
        const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
        std::string ddl = kBookkeeping;
        if (readOnly) ddl = replaceAll(replaceAll(ddl, "CREATE TABLE ", "CREATE TEMP TABLE "),
                                       "CREATE INDEX ", "CREATE INDEX temp.");
        if (readOnly) ddl = replaceAll(ddl, "CREATE UNIQUE INDEX ", "CREATE UNIQUE INDEX temp.");
        execSqlite(db_, "SAVEPOINT velcat_setup");
        try {
            execSqlite(db_, ddl);
            execSqlite(db_, std::string("INSERT INTO ") + (readOnly ? "temp" : "main") +
                          ".sqlite_sequence (name, seq) VALUES ('velcat_objects', " + std::to_string(kFirstObjectId) +
                          ")");
            execSqlite(db_, "RELEASE velcat_setup");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK TO velcat_setup", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE velcat_setup", nullptr, nullptr, nullptr);
            throw;
        }
    }
    const std::string literal = sql::quoteString(catalogName) + " COLLATE SQLSERVER_CI";
    execSqlite(db_, replaceAll(kViews, "%CAT%", literal));

    delete functions_;
    functions_ = nullptr;
    auto f = std::make_unique<Functions>(db_, catalogName);
    const int flags = SQLITE_UTF8;
    sqlite3_create_function_v2(db_, "OBJECT_ID", 1, flags, f.get(), objectIdFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "OBJECT_ID", 2, flags, f.get(), objectIdFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "OBJECT_NAME", 1, flags, f.get(), objectNameFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "OBJECT_NAME", 2, flags, f.get(), objectNameFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "COL_NAME", 2, flags, f.get(), columnNameFunction, nullptr, nullptr, nullptr);
    functions_ = f.release();
}

std::optional<Object> Catalogue::findObject(std::string_view name) const {
    Stmt s(db_, "SELECT object_id, name, type, parent_id, column_id FROM velcat_objects WHERE name = ?1");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return Object{s.integer(0), s.text(1), s.text(2), s.integer(3), s.integer(4)};
}

std::optional<Table> Catalogue::loadTable(std::string_view name) const {
    Table t;
    {
        Stmt s(db_, "SELECT object_id, name FROM velcat_objects WHERE name = ?1 AND type = 'U '");
        s.bind(1, name);
        if (!s.step()) return std::nullopt;
        t.id = s.integer(0);
        t.name = s.text(1);
    }
    Stmt s(db_,
           "SELECT c.column_id, c.name, c.type_name, c.length, c.decl_precision, c.decl_scale, c.is_nullable, "
           "c.is_identity, c.seed, c.increment, c.default_object_id, d.name, d.definition "
           "FROM velcat_columns c LEFT JOIN velcat_objects d ON d.object_id = c.default_object_id "
           "WHERE c.object_id = ?1 ORDER BY c.column_id");
    s.bind(1, t.id);
    while (s.step()) {
        Column c;
        c.id = s.integer(0);
        c.name = s.text(1);
        c.type = ColumnType{s.text(2), s.integer(3), int(s.integer(4)), int(s.integer(5))};
        c.nullable = s.integer(6) != 0;
        c.identity = s.integer(7) != 0;
        c.seed = s.isNull(8) ? 1 : s.integer(8);
        c.increment = s.isNull(9) ? 1 : s.integer(9);
        c.defaultId = s.integer(10);
        c.defaultName = s.text(11);
        c.defaultDefinition = s.text(12);
        t.columns.push_back(std::move(c));
    }
    return t;
}

std::vector<Index> Catalogue::loadIndexes(int64_t tableId) const {
    std::vector<Index> out;
    Stmt s(db_,
           "SELECT index_id, name, is_unique, is_primary_key, is_unique_constraint, sqlite_index "
           "FROM velcat_indexes WHERE object_id = ?1 ORDER BY index_id");
    s.bind(1, tableId);
    while (s.step()) {
        Index i;
        i.id = s.integer(0);
        i.name = s.text(1);
        i.unique = s.integer(2) != 0;
        i.primaryKey = s.integer(3) != 0;
        i.uniqueConstraint = s.integer(4) != 0;
        i.sqliteIndex = s.text(5);
        out.push_back(std::move(i));
    }
    Stmt k(db_,
           "SELECT column_id, is_descending_key, is_included_column FROM velcat_index_columns "
           "WHERE object_id = ?1 AND index_id = ?2 ORDER BY index_column_id");
    for (auto& i : out) {
        k.reset();
        k.bind(1, tableId).bind(2, i.id);
        while (k.step()) i.columns.push_back(IndexColumn{k.integer(0), k.integer(1) != 0, k.integer(2) != 0});
    }
    return out;
}

int64_t Catalogue::nextObjectId() const {
    Stmt s(db_, "SELECT seq FROM sqlite_sequence WHERE name = 'velcat_objects'");
    const int64_t seq = s.step() ? s.integer(0) : kFirstObjectId;
    return (seq < kFirstObjectId ? kFirstObjectId : seq) + 1;
}

void Catalogue::addObject(const Object& o, const std::string* definition) {
    Stmt s(db_,
           "INSERT INTO velcat_objects (object_id, name, type, parent_id, column_id, definition) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, o.id).bind(2, o.name).bind(3, o.type).bind(4, o.parentId).bind(5, o.columnId);
    if (definition)
        s.bind(6, *definition);
    else
        s.bindNull(6);
    s.run();
}

void Catalogue::setDefinition(int64_t objectId, std::string_view definition) {
    Stmt s(db_, "UPDATE velcat_objects SET definition = ?2 WHERE object_id = ?1");
    s.bind(1, objectId).bind(2, definition).run();
}

void Catalogue::removeObject(int64_t objectId) {
    Stmt s(db_, "DELETE FROM velcat_objects WHERE object_id = ?1");
    s.bind(1, objectId).run();
}

namespace {

void bindOptional(Stmt& s, int index, const std::optional<int64_t>& v) {
    if (v)
        s.bind(index, *v);
    else
        s.bindNull(index);
}

void bindOptional(Stmt& s, int index, const std::optional<int>& v) {
    if (v)
        s.bind(index, int64_t(*v));
    else
        s.bindNull(index);
}

// Binds ?2 onwards with everything the catalogue tells about a column.
void bindColumn(Stmt& s, const Column& c) {
    const TypeFacts f = typeFacts(c.type).value();
    s.bind(2, c.id).bind(3, c.name).bind(4, c.type.name).bind(5, c.type.length);
    s.bind(6, int64_t(c.type.precision)).bind(7, int64_t(c.type.scale)).bind(8, int64_t(f.systemTypeId));
    s.bind(9, f.maxLength).bind(10, int64_t(f.precision)).bind(11, int64_t(f.scale));
    bindOptional(s, 12, f.charLength);
    bindOptional(s, 13, f.octetLength);
    bindOptional(s, 14, f.numPrecision);
    bindOptional(s, 15, f.numRadix);
    bindOptional(s, 16, f.numScale);
    bindOptional(s, 17, f.dtPrecision);
    if (f.charset) {
        s.bind(18, std::string_view(f.charset)).bind(19, std::string_view("SQL_Latin1_General_CP1_CI_AS"));
    } else {
        s.bindNull(18).bindNull(19);
    }
    s.bind(20, int64_t(c.nullable)).bind(21, int64_t(c.identity));
    if (c.identity)
        s.bind(22, c.seed).bind(23, c.increment);
    else
        s.bindNull(22).bindNull(23);
    s.bind(24, c.defaultId);
}

}  // namespace

void Catalogue::addColumn(int64_t tableId, const Column& c) {
    Stmt s(db_,
           "INSERT INTO velcat_columns (object_id, column_id, name, type_name, length, decl_precision, decl_scale, "
           "system_type_id, max_length, precision, scale, char_length, octet_length, num_precision, num_radix, "
           "num_scale, dt_precision, charset, collation, is_nullable, is_identity, seed, increment, "
           "default_object_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
           "?18, ?19, ?20, ?21, ?22, ?23, ?24)");
    s.bind(1, tableId);
    bindColumn(s, c);
    s.run();
}

void Catalogue::updateColumn(int64_t tableId, const Column& c) {
    removeColumn(tableId, c.id);
    addColumn(tableId, c);
}

void Catalogue::removeColumn(int64_t tableId, int64_t columnId) {
    Stmt s(db_, "DELETE FROM velcat_columns WHERE object_id = ?1 AND column_id = ?2");
    s.bind(1, tableId).bind(2, columnId).run();
}

void Catalogue::addIndex(int64_t tableId, const Index& i) {
    Stmt s(db_,
           "INSERT INTO velcat_indexes (object_id, index_id, name, type, is_unique, is_primary_key, "
           "is_unique_constraint, sqlite_index) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.bind(1, tableId).bind(2, i.id).bind(3, i.name).bind(4, int64_t(i.id == 1 ? 1 : 2));
    s.bind(5, int64_t(i.unique)).bind(6, int64_t(i.primaryKey)).bind(7, int64_t(i.uniqueConstraint));
    if (i.sqliteIndex.empty())
        s.bindNull(8);
    else
        s.bind(8, i.sqliteIndex);
    s.run();
    Stmt k(db_,
           "INSERT INTO velcat_index_columns (object_id, index_id, index_column_id, column_id, key_ordinal, "
           "is_descending_key, is_included_column) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int64_t ordinal = 0;
    for (size_t n = 0; n < i.columns.size(); ++n) {
        const IndexColumn& c = i.columns[n];
        k.reset();
        k.bind(1, tableId).bind(2, i.id).bind(3, int64_t(n + 1)).bind(4, c.columnId);
        k.bind(5, c.included ? 0 : ++ordinal).bind(6, int64_t(c.descending)).bind(7, int64_t(c.included));
        k.run();
    }
}

void Catalogue::removeIndex(int64_t tableId, int64_t indexId) {
    Stmt s(db_, "DELETE FROM velcat_indexes WHERE object_id = ?1 AND index_id = ?2");
    s.bind(1, tableId).bind(2, indexId).run();
    Stmt k(db_, "DELETE FROM velcat_index_columns WHERE object_id = ?1 AND index_id = ?2");
    k.bind(1, tableId).bind(2, indexId).run();
}

void Catalogue::removeTable(int64_t tableId) {
    for (const char* sql : {"DELETE FROM velcat_index_columns WHERE object_id = ?1",
                            "DELETE FROM velcat_indexes WHERE object_id = ?1",
                            "DELETE FROM velcat_columns WHERE object_id = ?1",
                            "DELETE FROM velcat_objects WHERE object_id = ?1 OR parent_id = ?1"}) {
        Stmt s(db_, sql);
        s.bind(1, tableId).run();
    }
}

}  // namespace db::catalogue

#pragma once

// The bookkeeping behind the embedded engine's SQL Server catalogue: what SQL Server knows about
// every table, column, default, key, index and procedure made through the layer, kept in tables of
// the database file itself (so it commits and rolls back with the DDL) and shown through views
// shaped like INFORMATION_SCHEMA, sys.* and the old sysobjects family.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::catalogue {

// A prepared SQLite statement with positional binding (?1, ?2, …).
class Stmt {
public:
    Stmt(sqlite3* db, std::string_view sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int index, int64_t value);
    Stmt& bind(int index, std::string_view value);
    Stmt& bindNull(int index);
    // True while a row is available; throws db::Error on failure.
    bool step();
    void run();
    void reset();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    std::string text(int column) const;

private:
    sqlite3* db_;
    std::vector<sqlite3_stmt*>* home_ = nullptr;  // the connection's idle statements of this text
    sqlite3_stmt* stmt_ = nullptr;
};

// "name" with every " doubled: an SQLite identifier.
std::string sqliteName(std::string_view name);

// A SQL Server column type as declared: name in lower case as SQL Server spells it, the declared
// length of character and binary types (-1 for max, 0 when the type has none), precision and
// scale of decimal types and fractional seconds of datetime2/time.
struct ColumnType {
    std::string name;
    int64_t length = 0;
    int precision = 0;
    int scale = 0;
};

enum class Affinity { Text, Integer, Real, Blob, DateTime };

// What the catalogue says about a type and how the engine stores it.
struct TypeFacts {
    int systemTypeId = 0;
    Affinity affinity = Affinity::Text;
    std::string sqliteDecl;                // declared type of the SQLite column
    int64_t maxLength = 0;                 // sys.columns.max_length (bytes, -1 max)
    int precision = 0;                     // sys.columns.precision
    int scale = 0;                         // sys.columns.scale
    std::optional<int64_t> charLength;     // INFORMATION_SCHEMA CHARACTER_MAXIMUM_LENGTH
    std::optional<int64_t> octetLength;    // CHARACTER_OCTET_LENGTH
    std::optional<int> numPrecision, numRadix, numScale, dtPrecision;
    const char* charset = nullptr;         // CHARACTER_SET_NAME
    bool varLength = false;                // varchar, nvarchar, varbinary: widening keeps indexes
    bool keyable = true;                   // may be an index key column
    int64_t minValue = 0, maxValue = 0;    // range of the integer types
};

// The type a name of one or more words stands for, as SQL Server takes its names in CAST, CONVERT
// and column definitions alike: the other names (integer, dec, character, char varying, character
// varying, national char[acter] [varying], national text, binary varying, double precision) become
// the type's own name, and every name comes in lower case. takeWord(w) takes the next word of the
// statement when it is w, letter case aside.
std::string systemTypeName(std::string_view first, const std::function<bool(std::string_view)>& takeWord);

// Facts of a known type; nullopt for a name SQL Server would not know here.
std::optional<TypeFacts> typeFacts(const ColumnType& type);

struct Column {
    int64_t id = 0;  // column_id: never reused inside a table
    std::string name;
    ColumnType type;
    bool nullable = true;
    bool identity = false;
    int64_t seed = 1;
    int64_t increment = 1;
    std::string defaultDefinition;  // as SQL Server shows it, "((0))"; empty: none
    std::string defaultName;
    int64_t defaultId = 0;
};

struct Table {
    int64_t id = 0;
    std::string name;
    std::vector<Column> columns;

    Column* find(std::string_view column);
    const Column* find(std::string_view column) const;
    const Column* byId(int64_t columnId) const;
    const Column* identity() const;
};

struct IndexColumn {
    int64_t columnId = 0;
    bool descending = false;
    bool included = false;
};

struct Index {
    int64_t id = 0;  // index_id: 1 the clustered index, 2… nonclustered
    std::string name;
    bool unique = false;
    bool primaryKey = false;
    bool uniqueConstraint = false;
    std::string sqliteIndex;  // the SQLite index serving it; empty when the rowid does
    std::vector<IndexColumn> columns;

    bool covers(int64_t columnId) const;
};

struct Object {
    int64_t id = 0;
    std::string name;
    std::string type;  // two characters as SQL Server pads them: "U ", "D ", "PK", "UQ", "P "
    int64_t parentId = 0;
    int64_t columnId = 0;
};

class Catalogue {
public:
    explicit Catalogue(sqlite3* db);
    ~Catalogue();

    // The bookkeeping tables (in the file, or for this connection only when the file is
    // read-only), the views and the functions OBJECT_ID, COL_NAME and OBJECT_NAME.
    void attach(const std::string& catalogName);

    std::optional<Object> findObject(std::string_view name) const;
    std::optional<Table> loadTable(std::string_view name) const;
    std::vector<Index> loadIndexes(int64_t tableId) const;

    int64_t nextObjectId() const;
    void addObject(const Object& object, const std::string* definition);
    void setDefinition(int64_t objectId, std::string_view definition);
    void removeObject(int64_t objectId);

    void addColumn(int64_t tableId, const Column& column);
    // Type, nullability and default of a column already kept.
    void updateColumn(int64_t tableId, const Column& column);
    void removeColumn(int64_t tableId, int64_t columnId);

    void addIndex(int64_t tableId, const Index& index);
    void removeIndex(int64_t tableId, int64_t indexId);

    // Every row kept for the table, its constraints and indexes.
    void removeTable(int64_t tableId);

    // Function state, reachable from the SQLite callbacks.
    struct Functions;

private:
    sqlite3* db_;
    Functions* functions_ = nullptr;
};

}  // namespace db::catalogue

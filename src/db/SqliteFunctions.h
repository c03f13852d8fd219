#pragma once

// Scalar functions that give SQLite SQL Server's answers: string '+' and arithmetic by operand
// types, LEN, SUBSTRING, CONCAT, CAST/CONVERT targets, GETDATE, case-blind LIKE and UPPER/LOWER.
// The translator rewrites the program's SQL to call them; the program cannot name them itself.

#include <QDateTime>

#include <string>
#include <string_view>

struct sqlite3;

namespace db {

class SqliteConnection;

// How the translator tells the functions where a text operand came from, so that conversion
// errors name the type SQL Server would: a 'literal' is varchar, anything else nvarchar.
enum TextOrigin : int { kOriginNvarchar = 0, kOriginVarchar = 1 };

// Registers every function on the connection's handle; GETDATE reads its server clock.
void registerSqlServerFunctions(sqlite3* db, const SqliteConnection& connection);

// SQL Server's text forms, shared with the tests.
// float -> text as CAST(float AS varchar) writes it: at most 6 significant digits.
std::string sqlServerFloatText(double value);
// datetime -> text in a CONVERT style (0/100, 101, 103, 104, 105, 108, 111, 112, 20/120, 21/121, 23, 126).
// Throws db::Error for another style.
std::string sqlServerDateTimeText(const QDateTime& value, int style);
// text -> datetime as SQL Server reads it (year-first forms, yyyymmdd, and m/d/y or d/m/y by style);
// invalid when it is not a date.
QDateTime sqlServerParseDateTime(std::string_view text, int style);
// SQL Server's LIKE with the default collation: % _ [set] [^set] [a-z], letter case ignored,
// trailing blanks of the value ignored.
bool sqlServerLike(std::string_view value, std::string_view pattern, int escape = -1);

}  // namespace db

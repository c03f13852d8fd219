#pragma once

// Scalar functions that give SQLite SQL Server's answers: string '+' and arithmetic by operand
// types, LEN, SUBSTRING, CONCAT, CAST/CONVERT targets, GETDATE, case-blind LIKE and UPPER/LOWER.
// The translator rewrites the program's SQL to call them; the program cannot name them itself.

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace db {

class SqliteConnection;

// How the translator tells the functions where a text operand came from, so that conversion
// errors name the type SQL Server would: a 'literal' is varchar, anything else nvarchar. Where
// the bytes of a text count (CAST to binary), an N'literal' is told apart from the other texts,
// whose type the engine does not keep.
enum TextOrigin : int { kOriginNvarchar = 0, kOriginVarchar = 1, kOriginNvarcharLiteral = 2 };

// The SQL Server types of arithmetic. vel_arith's program names each operand's type by a letter:
// a type's own (arithTypeLetter), kArithUnknown where the translator does not know it (the value
// tells then: an integer is int, a real float, a text nvarchar) or kArithParameter for a bound
// value (bigint, float or nvarchar, as SQL Server types what the ODBC engine binds). kArithNoText
// and kArithNumberParameter are the translator's own: a type it does not know but that is surely
// no text, and a bound value that a choice with a number (ISNULL, COALESCE) makes a number, whose
// type the value tells as a parameter's.
constexpr char kArithUnknown = '.';
constexpr char kArithParameter = 'p';
constexpr char kArithNoText = '#';
constexpr char kArithNumberParameter = 'q';
// The letters of the types of literals (and of @@SPID).
constexpr char kArithInt = 'I';
constexpr char kArithSmallint = 'S';
constexpr char kArithNumeric = 'N';
constexpr char kArithFloat = 'F';
constexpr char kArithVarchar = 'v';
constexpr char kArithChar = 'c';
constexpr char kArithNvarchar = 'w';

// The letter of a SQL Server type by its name as the catalogue and CAST spell it (int, decimal,
// float, nvarchar, …); kArithUnknown for the types whose arithmetic goes by the value (date-times,
// binary, text and the rest).
char arithTypeLetter(std::string_view typeName);
// The type that a op b gives (op one of + - * / % & | ^), by SQL Server's type precedence. Where
// both types are known and the operator takes no such pair, throws db::Error with SQL Server's
// refusal (its error 402): "The data types float and int are incompatible in the modulo
// operator.", "… in the '&' operator.". kArithUnknown or kArithNoText when it cannot tell.
char arithResultType(char op, char a, char b);
// The type of a value that is one of two (the results of a CASE, the arguments of COALESCE, IIF's
// two), by SQL Server's type precedence: the higher of two texts or of two numbers; a bound value
// beside a value surely no text a number (kArithNumberParameter), beside a text itself. A text
// and a number give kArithUnknown, as one of no known type does: SQL Server would turn the text
// into the number, the engine hands on the value chosen as it is, so the value tells.
char arithChosenType(char a, char b);
// Whether a value of the type may be a text (and then compares as the default collation).
bool arithMayBeText(char type);
// Whether the type is one of the whole-number types (bit among them).
bool arithIsInteger(char type);

// What a value written into a column is held to: the width of a text column (char, varchar,
// nchar, nvarchar: characters) or of a binary one (bytes), or the range of a whole-number type.
// The translator checks the literal values of INSERT … VALUES itself and wraps every other value
// of INSERT, UPDATE and MERGE in vel_fit(value, kind, width, 'database.dbo.table', 'column').
enum FitKind : int { kFitText = 1, kFitBytes = 2, kFitTinyint = 3, kFitSmallint = 4, kFitInt = 5 };

// A value about to be written, as SQLite holds it.
struct FitValue {
    enum Type { Null, Integer, Float, Text, Blob } type = Null;
    long long integer = 0;
    double real = 0;
    std::string_view text;  // Text: as stored; Blob: its bytes
};

// What the value comes to in a column of that kind and width: nothing when it goes in as it is,
// else the length in bytes its text is cut to (blanks beyond the width are cut, as SQL Server
// does). Throws db::Error with SQL Server's refusal: truncationMessage for the table (as
// database.dbo.table) and column, or "Arithmetic overflow error converting expression to data
// type int." (or smallint, tinyint).
std::optional<size_t> fitValue(const FitValue& value, int kind, long long width, std::string_view table,
                               std::string_view column);

// SQL Server's refusal of a value longer than its column (its error 2628): "String or binary data
// would be truncated in table 'database.dbo.table', column 'column'. Truncated value: '…'.", the
// value shown cut at the column's width: a text to the characters that fit, a number to those of
// its text, binary data to the bytes that fit, in hexadecimal as 0x….
std::string truncationMessage(const FitValue& value, int kind, long long width, std::string_view table,
                              std::string_view column);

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

#include "db/Connection.h"
#include "db/SqliteConnection.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteTranslator.h"
#include "db/SqlTokenizer.h"
#include "platform/Clock.h"
#include "support/CaseNames.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

const QDateTime kServerNow(QDate(2024, 3, 1), QTime(23, 59, 58, 250));

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += text;
    return out;
}

struct Case {
    const char* name;
    const char* sql;
    QVariant expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Failure {
    const char* name;
    const char* sql;
    const char* message;
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

// An embedded database with fixture tables made by plain SQLite SQL, so these tests do not
// depend on the DDL translation.
class EmbeddedSql : public ::testing::Test {
protected:
    void SetUp() override {
        connection = open();
        sqlite()->runPlain(
            "CREATE TABLE T (A integer, B text COLLATE SQLSERVER_CI, F real);"
            "INSERT INTO T VALUES (1, 'x', 1.5), (2, 'Y', NULL), (3, '5', 2.0), (4, 'abc  ', 0);"
            "CREATE TABLE \"Q]x\" (\"a]b\" text COLLATE SQLSERVER_CI);"
            "INSERT INTO \"Q]x\" VALUES ('bracketed');"
            "CREATE TABLE FLTCourierMst (RecID integer PRIMARY KEY, CO text COLLATE SQLSERVER_CI,"
            " CourierCode text COLLATE SQLSERVER_CI, Name text COLLATE SQLSERVER_CI);"
            "CREATE TABLE FLTCourierVehicles (CO text COLLATE SQLSERVER_CI, CourierCode text COLLATE SQLSERVER_CI);"
            "INSERT INTO FLTCourierMst VALUES (1, 'C1', 'K1', 'Ann'), (2, 'C1', 'K2', 'Bob'), (3, 'C2', 'K1', 'Cy');"
            "INSERT INTO FLTCourierVehicles VALUES ('C1', 'k1'), ('C1', 'K1'), ('C2', 'K1');"
            "CREATE TABLE SYSSaveGrids (RecID integer PRIMARY KEY, CO text COLLATE SQLSERVER_CI,"
            " UserCode text COLLATE SQLSERVER_CI, ScreenID text COLLATE SQLSERVER_CI, GridSettings text);");
    }

    std::unique_ptr<db::Connection> open() {
        return db::openConnection(db::embeddedSettings(dir.path(), "t.db", true), &clock);
    }
    db::SqliteConnection* sqlite() { return dynamic_cast<db::SqliteConnection*>(connection.get()); }

    QVariant scalar(const QString& sql, const db::Params& params = {}) {
        const db::ResultSet r = connection->query(sql, params);
        if (r.isEmpty()) return QVariant(QStringLiteral("<no row>"));
        return r.rows()[0][0];
    }
    QString error(const QString& sql) {
        try {
            connection->query(sql);
        } catch (const db::Error& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
    qint64 count(const QString& table) {
        return connection->query("SELECT COUNT(*) AS N FROM " + table).integer(0, "N");
    }

    // The statement on its own, and after another statement of its batch on the same line.
    static QStringList aloneAndInABatch(const QString& sql) {
        return {sql, "UPDATE T SET F = F WHERE A = 0 ; " + sql + " ;"};
    }

    // The statement gives the same answer on its own as after another statement of its batch.
    void expectAloneAndInABatch(const Case& c) {
        for (const QString& batch : aloneAndInABatch(QString::fromUtf8(c.sql))) {
            const QVariant got = scalar(batch);
            EXPECT_EQ(got, c.expected) << batch.toStdString() << "\n got: " << got.toString().toStdString();
        }
    }

    // The statement fails with the same message on its own and between two writes of a batch,
    // which it takes back with it.
    void expectFailureAloneAndInABatch(const Failure& c) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(error(sql).toStdString(), c.message) << c.sql;
        const QString batch = "INSERT INTO T (A) VALUES (99) ; " + sql + " ;\nINSERT INTO T (A) VALUES (100)";
        EXPECT_EQ(error(batch).toStdString(), c.message) << batch.toStdString();
        EXPECT_EQ(count("T WHERE A >= 99"), 0);
    }

    QTemporaryDir dir;
    platform::FixedClock clock{kServerNow};
    std::unique_ptr<db::Connection> connection;
};

class Answers : public EmbeddedSql, public ::testing::WithParamInterface<Case> {};

TEST_P(Answers, AsSqlServer) {
    const Case& c = GetParam();
    const QVariant got = scalar(QString::fromUtf8(c.sql));
    EXPECT_EQ(got, c.expected) << c.sql << "\n got: " << got.toString().toStdString();
}

const QVariant kNull;

INSTANTIATE_TEST_SUITE_P(
    Forms, Answers,
    ::testing::Values(
        Case{"BracketsAndDefaultSchema", "SELECT [B] FROM [dbo].[T] WHERE [A] = 1", QVariant("x")},
        Case{"DoubledCloseBracket", "SELECT [a]]b] FROM dbo.[Q]]x]", QVariant("bracketed")},
        Case{"NationalLiteral", "SELECT N'it''s' AS V", QVariant("it's")},
        Case{"BinaryLiteral", "SELECT 0x89504E", QVariant(QByteArray("\x89PN", 3))},
        Case{"BinaryLiteralOddDigits", "SELECT 0xABC", QVariant(QByteArray("\x0a\xbc", 2))},
        Case{"NoLockAfterAliasAndAmongHints",
             "SELECT t.B FROM T t WITH(NOLOCK, ROWLOCK) INNER JOIN T u WITH (NOLOCK) ON u.A = t.A WHERE t.A = 2",
             QVariant("Y")},
        Case{"RecursiveCteWithoutKeyword",
             "WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 5) SELECT COUNT(*) AS N FROM c",
             QVariant(qlonglong(5))},
        // SQL Server's recursion limit counts levels below the anchor rows: 100 by default
        Case{"RecursionOfOneHundredLevels",
             "WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 101) SELECT COUNT(*) FROM c",
             QVariant(qlonglong(101))},
        Case{"RecursionCountsLevelsNotRows",
             "WITH t (n, d) AS (SELECT 1, 0 UNION ALL SELECT t.n * 2 + b.k, d + 1 FROM t CROSS JOIN "
             "(SELECT 0 AS k UNION ALL SELECT 1) b WHERE d < 8) SELECT COUNT(*) FROM t",
             QVariant(qlonglong(511))},
        Case{"MaxRecursionRaisesTheLimit",
             "WITH c AS (SELECT 1 AS n, 'a' AS s UNION ALL SELECT x.n + 1, s FROM c AS x WHERE x.n < 500) "
             "SELECT MAX(n) FROM c OPTION (MAXRECURSION 499)",
             QVariant(qlonglong(500))},
        Case{"MaxRecursionZeroIsNoLimit",
             "WITH c ([n]) AS (SELECT 1 UNION ALL SELECT c.n + 1 FROM c WHERE c.n < 300), d AS (SELECT n FROM c) "
             "SELECT COUNT(*) FROM d OPTION (MAXRECURSION 0)",
             QVariant(qlonglong(300))},
        Case{"RecursiveCteOverTableRows",
             "WITH c (A, depth) AS (SELECT A, 0 FROM T WITH (NOLOCK) WHERE A = 1 UNION ALL "
             "SELECT T.A, c.depth + 1 FROM T INNER JOIN c ON T.A = c.A + 1) SELECT MAX(depth) FROM c",
             QVariant(qlonglong(3))},
        Case{"QuotedNumberAgainstIntColumn", "SELECT B FROM T WITH (NOLOCK) WHERE A = '3'", QVariant("5")},
        // SUBSTRING: positions before 1 use up length
        Case{"SubstringFromZero", "SELECT SUBSTRING('abcdef', 0, 3)", QVariant("ab")},
        Case{"SubstringNegativeStart", "SELECT SUBSTRING('abcdef', -1, 3)", QVariant("a")},
        Case{"SubstringPastEnd", "SELECT SUBSTRING('abc', 2, 10)", QVariant("bc")},
        Case{"SubstringBirthday", "SELECT SUBSTRING('1990/03/01', 6, 5)", QVariant("03/01")},
        Case{"SubstringNull", "SELECT SUBSTRING(NULL, 1, 2)", kNull},
        Case{"LtrimBlanksOnly", "SELECT LTRIM('  a ') + '|'", QVariant("a |")},
        Case{"RtrimKeepsTabs", "SELECT RTRIM(CONCAT(CHAR(9), 'a  '))", QVariant("\ta")},
        Case{"LenIgnoresTrailingBlanks", "SELECT LEN(B) FROM T WHERE A = 4", QVariant(qlonglong(3))},
        Case{"LenOfNumber", "SELECT LEN(12345)", QVariant(qlonglong(5))},
        Case{"IsNull", "SELECT ISNULL(F, -1) FROM T WHERE A = 2", QVariant(qlonglong(-1))},
        Case{"ConcatNullIsEmpty", "SELECT CONCAT('FROM ', NULL, ' TO ', 7)", QVariant("FROM  TO 7")},
        Case{"UpperBeyondAscii", "SELECT UPPER(N'straße äb')", QVariant("STRASSE ÄB")},
        Case{"CastCutsToLength", "SELECT CAST(N'abcdef' AS nvarchar(3))", QVariant("abc")},
        Case{"CastCharPads", "SELECT CAST('ab' AS char(4)) + '|'", QVariant("ab  |")},
        Case{"CastIntToText", "SELECT CAST(A AS nvarchar(6)) + ' - ' + CAST(A + 1 AS nvarchar(6)) FROM T WHERE A = 1",
             QVariant("1 - 2")},
        Case{"CastTextToInt", "SELECT CAST(' 12 ' AS int)", QVariant(qlonglong(12))},
        Case{"CastFloatToIntTruncates", "SELECT CAST(-1.9 AS int)", QVariant(qlonglong(-1))},
        Case{"ConvertToFloat", "SELECT CONVERT(float, '1.25')", QVariant(1.25)},
        Case{"ConvertDateStyle111",
             "SELECT CONVERT(varchar(10), CAST('2024-05-01 13:04:05' AS datetime), 111)", QVariant("2024/05/01")},
        Case{"ConvertTimeStyle108", "SELECT CONVERT(varchar(8), CAST('2024/05/01 13:04:05' AS datetime), 108)",
             QVariant("13:04:05")},
        Case{"CastToDatetime", "SELECT CAST('2024/05/01' AS datetime)",
             QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0)))},
        Case{"FloatTextSixDigits", "SELECT CAST(1234567.0e0 AS varchar(20))", QVariant("1.23457e+006")},
        Case{"TopBecomesLimit", "SELECT TOP 1 B FROM T WITH (NOLOCK) ORDER BY A DESC", QVariant("abc  ")},
        Case{"OffsetFetchIsOnePage",
             "SELECT SUM(A) FROM (SELECT A FROM T ORDER BY A OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY) x",
             QVariant(qlonglong(5))},
        Case{"OffsetAloneSkipsRows", "SELECT SUM(A) FROM (SELECT A FROM T ORDER BY A OFFSET 2 ROWS) x",
             QVariant(qlonglong(7))},
        Case{"FetchCountFromScalarSubquery",
             "SELECT SUM(A) FROM (SELECT A FROM T ORDER BY A DESC OFFSET 0 ROW "
             "FETCH FIRST (SELECT CASE WHEN 1 = 1 THEN 1 ELSE 3 END) ROW ONLY) x",
             QVariant(qlonglong(4))},
        Case{"QueryHintsChangeNoResult", "SELECT B FROM T WHERE A = 2 OPTION (OPTIMIZE FOR UNKNOWN, RECOMPILE)",
             QVariant("Y")},
        Case{"TopOnlyFirstUnionPart", "SELECT COUNT(*) FROM (SELECT TOP 1 A FROM T UNION ALL SELECT A FROM T) x",
             QVariant(qlonglong(5))},
        // '+' by operand types
        Case{"TextPlusText", "SELECT 'a' + N'b' + B FROM T WHERE A = 1", QVariant("abx")},
        Case{"NumbersAdd", "SELECT A + F FROM T WHERE A = 1", QVariant(2.5)},
        Case{"NullPlusAnything", "SELECT NULL + 'a'", kNull},
        Case{"NumberPlusNumericText", "SELECT A + B FROM T WHERE A = 3", QVariant(qlonglong(8))},
        Case{"MultiplyBindsTighter", "SELECT 2 + A * 4 - 1 FROM T WHERE A = 3", QVariant(qlonglong(13))},
        Case{"SubtractLeftToRight", "SELECT A - 2 - 3 FROM T WHERE A = 4", QVariant(qlonglong(-1))},
        Case{"UnaryMinus", "SELECT -A + 10 FROM T WHERE A = 3", QVariant(qlonglong(7))},
        Case{"CaseIsOneOperand", "SELECT CASE WHEN A = 1 THEN 'p' ELSE 'q' END + 'z' FROM T WHERE A = 1",
             QVariant("pz")},
        Case{"IntegerDivision", "SELECT 7 / A FROM T WHERE A = 2", QVariant(qlonglong(3))},
        Case{"DatePlusDays", "SELECT GETDATE() + 1",
             QVariant(kServerNow.addDays(1))},
        Case{"ServerClock", "SELECT current_timestamp AS SDate", QVariant(kServerNow)},
        // the default collation
        Case{"EqualIgnoresCaseAndTrailingBlanks", "SELECT A FROM T WHERE B = 'X  '", QVariant(qlonglong(1))},
        Case{"InIgnoresCase", "SELECT A FROM T WHERE B IN ('y')", QVariant(qlonglong(2))},
        Case{"OrderByIgnoresCase", "SELECT TOP 1 B FROM T WHERE A IN (1, 2) ORDER BY B DESC", QVariant("Y")},
        Case{"GroupByIgnoresCase",
             "SELECT COUNT(*) FROM (SELECT CourierCode FROM FLTCourierVehicles GROUP BY CourierCode) g",
             QVariant(qlonglong(1))},
        Case{"LessThanAsText", "SELECT COUNT(*) FROM T WHERE B < 'Z'", QVariant(qlonglong(4))},
        Case{"LikeIgnoresCase", "SELECT A FROM T WHERE B LIKE 'ABC'", QVariant(qlonglong(4))},
        Case{"LikeRange", "SELECT COUNT(*) FROM T WHERE B LIKE '[w-y]'", QVariant(qlonglong(2))},
        Case{"LikeNegatedSet", "SELECT COUNT(*) FROM T WHERE B LIKE '[^x]%'", QVariant(qlonglong(3))},
        Case{"LikeUnderscore", "SELECT COUNT(*) FROM T WHERE B LIKE 'a_c'", QVariant(qlonglong(1))},
        Case{"FunctionResultsCompareAsText", "SELECT COUNT(*) FROM T WHERE UPPER(B) = 'x'", QVariant(qlonglong(1))},
        Case{"LeftOuterJoinUnionAll",
             "SELECT SUM(N) FROM (SELECT COUNT(T1.CO) AS N FROM FLTCourierMst T0 WITH (NOLOCK) LEFT OUTER JOIN "
             "FLTCourierVehicles T1 ON T1.CO = T0.CO AND T1.CourierCode = T0.CourierCode WHERE T0.CO = 'C1' "
             "GROUP BY T0.CourierCode UNION ALL SELECT 10) x",
             QVariant(qlonglong(12))}),
    testsupport::NamedCase());

// A statement gives the same answer on its own as after another statement of its batch, on the
// same line.
class AloneAndInABatch : public EmbeddedSql, public ::testing::WithParamInterface<Case> {};

TEST_P(AloneAndInABatch, AsSqlServer) { expectAloneAndInABatch(GetParam()); }

// Every name SQL Server takes for a type, in any letter case.
INSTANTIATE_TEST_SUITE_P(
    TypeNames, AloneAndInABatch,
    ::testing::Values(
        Case{"CastAsIntegerUpperCase", "SELECT CAST(3 AS INTEGER)", QVariant(qlonglong(3))},
        Case{"CastTextAsInteger", "SELECT CAST(' 7' AS Integer) + 1", QVariant(qlonglong(8))},
        Case{"CastAsDec", "SELECT CAST(7.25 AS DEC(4, 1))", QVariant(7.3)},
        Case{"CastAsCharacterPads", "SELECT CAST(12 AS character(4)) + '|'", QVariant("12  |")},
        Case{"CastAsCharVarying", "SELECT CAST('abcdef' AS char varying(3))", QVariant("abc")},
        Case{"CastAsCharVaryingOfThirty", "SELECT LEN(CAST('abcdefghijklmnopqrstuvwxyz0123456789' AS CHAR VARYING))",
             QVariant(qlonglong(30))},
        Case{"CastAsCharacterVarying", "SELECT CAST('abcdef' AS Character Varying(4))", QVariant("abcd")},
        Case{"CastAsNationalCharacter", "SELECT CAST(N'ab' AS national character(3)) + '|'", QVariant("ab |")},
        Case{"CastAsNationalChar", "SELECT CAST(N'ab' AS NATIONAL CHAR(3)) + '|'", QVariant("ab |")},
        Case{"CastAsNationalCharVarying", "SELECT CAST(N'abcdef' AS national char varying(2))", QVariant("ab")},
        Case{"CastAsNationalCharacterVaryingMax", "SELECT CAST(N'abcdef' AS National Character Varying(max))",
             QVariant("abcdef")},
        Case{"CastAsNationalText", "SELECT CAST(N'abc' AS national text) + '|'", QVariant("abc|")},
        Case{"CastAsBinaryVarying", "SELECT CAST(0x010203 AS binary varying(2))", QVariant(QByteArray("\x01\x02", 2))},
        Case{"CastAsVarbinaryFromNationalText", "SELECT CAST(N'ab' AS VARBINARY(8))",
             QVariant(QByteArray("a\0b\0", 4))},
        Case{"CastAsBinaryPads", "SELECT CAST(0x01 AS binary(3))", QVariant(QByteArray("\x01\0\0", 3))},
        Case{"CastAsDoublePrecision", "SELECT CAST('1.5' AS double precision) * 2", QVariant(3.0)},
        Case{"ConvertToInteger", "SELECT CONVERT(integer, '12') + 1", QVariant(qlonglong(13))},
        Case{"ConvertToDec", "SELECT CONVERT(dec(3), '2.5')", QVariant(qlonglong(3))},
        Case{"ConvertToCharacter", "SELECT CONVERT(CHARACTER(3), 'a') + '|'", QVariant("a  |")},
        Case{"ConvertToCharVarying", "SELECT CONVERT(char varying(2), 12345)", QVariant("12")},
        Case{"ConvertToCharacterVarying", "SELECT CONVERT(character varying(10), CAST('2024-05-01' AS datetime), 111)",
             QVariant("2024/05/01")},
        Case{"ConvertToNationalCharacter", "SELECT CONVERT(national character(2), N'x') + '|'", QVariant("x |")},
        Case{"ConvertToNationalChar", "SELECT CONVERT(national char(1), N'xyz')", QVariant("x")},
        Case{"ConvertToNationalCharVarying", "SELECT CONVERT(NATIONAL CHAR VARYING(3), N'xyz1')", QVariant("xyz")},
        Case{"ConvertToNationalCharacterVarying", "SELECT CONVERT(national character varying(4), 123456)",
             QVariant("1234")},
        Case{"ConvertToNationalText", "SELECT CONVERT(NATIONAL TEXT, 5) + N'!'", QVariant("5!")},
        Case{"ConvertToBinaryVarying", "SELECT CONVERT(Binary Varying, 0x0A0B)", QVariant(QByteArray("\x0a\x0b", 2))},
        Case{"ConvertToDoublePrecision", "SELECT CONVERT(DOUBLE PRECISION, '2.5') / 2", QVariant(1.25)}),
    testsupport::NamedCase());

// Tokens written side by side stay the tokens they were.
INSTANTIATE_TEST_SUITE_P(
    AdjacentTokens, AloneAndInABatch,
    ::testing::Values(Case{"MinusMinusNumber", "SELECT - - 7", QVariant(qlonglong(7))},
                      Case{"ThreeMinuses", "SELECT - - - 7 AS V", QVariant(qlonglong(-7))},
                      Case{"MinusMinusColumn", "SELECT - -A FROM T WHERE A = 3", QVariant(qlonglong(3))},
                      Case{"SubtractMinusMinus", "SELECT 10 - - - A FROM T WHERE A = 2", QVariant(qlonglong(8))},
                      Case{"MinusMinusTimes", "SELECT - - 2 * A FROM T WHERE A = 3", QVariant(qlonglong(6))},
                      Case{"DivideByMinusMinus", "SELECT 8 / - - A FROM T WHERE A = 2", QVariant(qlonglong(4))},
                      Case{"MinusMinusInTheWhere", "SELECT B FROM T WHERE - - A = 2", QVariant("Y")},
                      Case{"SignsAndComplement", "SELECT + - ~ - 7", QVariant(qlonglong(-6))}),
    testsupport::NamedCase());

class Errors : public EmbeddedSql, public ::testing::WithParamInterface<Failure> {};

TEST_P(Errors, NameTheProblem) {
    const Failure& c = GetParam();
    EXPECT_EQ(error(QString::fromUtf8(c.sql)).toStdString(), c.message) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Errors,
    ::testing::Values(
        Failure{"NumberPlusWordVarchar", "SELECT 1 + 'abc'",
                "Conversion failed when converting the varchar value 'abc' to data type int."},
        Failure{"NumberPlusWordNvarchar", "SELECT N'abc' + 1",
                "Conversion failed when converting the nvarchar value 'abc' to data type int."},
        Failure{"IntColumnPlusTextColumn", "SELECT A + B FROM T WHERE A = 1",
                "Conversion failed when converting the nvarchar value 'x' to data type int."},
        Failure{"FloatPlusWord", "SELECT 1.5e0 + 'x'", "Error converting data type varchar to float."},
        Failure{"CastWordToInt", "SELECT CAST('1.5' AS int)",
                "Conversion failed when converting the varchar value '1.5' to data type int."},
        Failure{"DivideByZero", "SELECT A / 0 FROM T", "Divide by zero error encountered."},
        Failure{"NegativeSubstringLength", "SELECT SUBSTRING('abc', 1, -1)",
                "Invalid length parameter passed to the substring function."},
        Failure{"NoDoublePipe", "SELECT 'a' || 'b'", "Incorrect syntax near '|'."},
        Failure{"UnknownFunction", "SELECT FOO(1)", "'FOO' is not a recognized built-in function name."},
        Failure{"SqliteOnlyFunction", "SELECT substr('abc', 1, 1)",
                "'substr' is not a recognized built-in function name."},
        Failure{"DoubleQuotesAreNames", "SELECT \"x\" FROM T", "no such column: x"},
        Failure{"ArgumentCount", "SELECT SUBSTRING('abc', 1)", "The substring function requires 3 argument(s)."},
        Failure{"UnknownType", "SELECT CAST(1 AS uniqueidentifier)", "Type uniqueidentifier is not a defined system type."},
        Failure{"TextOfAColumnToBinary", "SELECT CAST(B AS binary varying(4)) FROM T",
                "Conversion from nvarchar to binary is not supported on the embedded engine."},
        Failure{"UnknownHint", "SELECT A FROM T WITH (FASTFIRSTROW)",
                "Unsupported table hint on the embedded engine: FASTFIRSTROW"},
        Failure{"UnknownStyle", "SELECT CONVERT(varchar(20), GETDATE(), 999)",
                "999 is not a valid style number when converting from datetime to a character string."},
        Failure{"OffsetWithoutOrderBy", "SELECT A FROM T OFFSET 1 ROWS", "Incorrect syntax near 'OFFSET'."},
        Failure{"OffsetWithTop", "SELECT TOP 1 A FROM T ORDER BY A OFFSET 1 ROWS",
                "A TOP can not be used in the same query or sub-query as a OFFSET."},
        Failure{"FetchWithoutOnly", "SELECT A FROM T ORDER BY A OFFSET 0 ROWS FETCH NEXT 1 ROWS",
                "Incorrect syntax near 'ROWS'."},
        Failure{"OffsetWithoutCount", "SELECT A FROM T ORDER BY A OFFSET ROWS", "Incorrect syntax near 'OFFSET'."},
        Failure{"UnknownQueryHint", "SELECT A FROM T OPTION (MAXDOP 1)",
                "Unsupported query hint on the embedded engine: MAXDOP"},
        Failure{"OtherStatement", "SET NOCOUNT ON", "Unsupported statement on the embedded engine: SET"},
        Failure{"LocalVariable", "SELECT @x", "Must declare the scalar variable \"@x\"."},
        Failure{"RecursionPastOneHundredLevels",
                "WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 0 FROM c WHERE n < 5) SELECT COUNT(*) AS N FROM c",
                "The statement terminated. The maximum recursion 100 has been exhausted before statement "
                "completion."},
        Failure{"RecursionPastMaxRecursion",
                "WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 12) SELECT n FROM c "
                "OPTION (MAXRECURSION 10)",
                "The statement terminated. The maximum recursion 10 has been exhausted before statement "
                "completion."},
        Failure{"RecursionThroughTheDefaultSchema",
                "WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM [dbo].c WHERE n < 103) SELECT COUNT(*) FROM c "
                "OPTION (MAXRECURSION 101)",
                "The statement terminated. The maximum recursion 101 has been exhausted before statement "
                "completion."},
        Failure{"MaxRecursionAboveItsMaximum", "SELECT 1 OPTION (MAXRECURSION 32768)",
                "The value 32768 specified for the MAXRECURSION option exceeds the allowed maximum of 32767."},
        Failure{"RecursiveCteColumnWithoutName",
                "WITH c AS (SELECT 1 UNION ALL SELECT 1 FROM c) SELECT * FROM c",
                "No column name was specified for column 1 of 'c'."},
        Failure{"TwoRecursiveReferences",
                "WITH c (n) AS (SELECT 1 UNION ALL SELECT c.n FROM c, c AS d WHERE c.n < 3) SELECT * FROM c",
                "Recursive member of a common table expression 'c' has multiple recursive references."}),
    testsupport::NamedCase());

// A statement fails with the same message on its own and between two writes of a batch, which
// it takes back with it.
class ErrorsAloneAndInABatch : public EmbeddedSql, public ::testing::WithParamInterface<Failure> {};

TEST_P(ErrorsAloneAndInABatch, NameTheProblem) { expectFailureAloneAndInABatch(GetParam()); }

const char* kDivideByZero = "Divide by zero error encountered.";

INSTANTIATE_TEST_SUITE_P(
    DivideByZero, ErrorsAloneAndInABatch,
    ::testing::Values(Failure{"IntegerLiterals", "SELECT 1/0", kDivideByZero},
                      Failure{"IntegerModulo", "SELECT 5 % 0", kDivideByZero},
                      Failure{"FloatByInteger", "SELECT 1e0/0", kDivideByZero},
                      Failure{"IntegerByFloat", "SELECT 2 / 0e0", kDivideByZero},
                      Failure{"DecimalByDecimal", "SELECT 1.5 / 0.0", kDivideByZero},
                      Failure{"DecimalModulo", "SELECT 5.5 % 0", kDivideByZero},
                      Failure{"NegativeByZero", "SELECT -1 / 0", kDivideByZero},
                      Failure{"ByAZeroSum", "SELECT 1 / (1 - 1)", kDivideByZero},
                      Failure{"ModuloByAZeroDifference", "SELECT 7 % (2 - 2)", kDivideByZero},
                      Failure{"ByANegativeZero", "SELECT 4 / -0", kDivideByZero},
                      Failure{"TextByZero", "SELECT '6' / 0", kDivideByZero},
                      Failure{"ColumnModulo", "SELECT A % 0 FROM T WHERE A = 1", kDivideByZero},
                      Failure{"InTheWhere", "SELECT A FROM T WHERE A = 1 / 0", kDivideByZero}),
    testsupport::NamedCase());

// Division of literals that SQL Server answers.
INSTANTIATE_TEST_SUITE_P(
    Division, AloneAndInABatch,
    ::testing::Values(Case{"IntegerDivisionOfLiterals", "SELECT 7 / 2", QVariant(qlonglong(3))},
                      Case{"NegativeTowardsZero", "SELECT -7 / 2", QVariant(qlonglong(-3))},
                      Case{"ModuloOfLiterals", "SELECT 7 % 3", QVariant(qlonglong(1))},
                      Case{"ModuloOfANegative", "SELECT -7 % 3", QVariant(qlonglong(-1))},
                      Case{"ByZeroInABranchNotTaken", "SELECT CASE WHEN 1 = 0 THEN 1 / 0 ELSE 2 END", QVariant(qlonglong(2))},
                      Case{"ByZeroOfNoRow", "SELECT 1 / 0 FROM T WHERE 1 = 0", QVariant("<no row>")}),
    testsupport::NamedCase());

// A table made through the engine's own DDL, so that the catalogue knows the SQL Server type of
// each column: an identity, a primary key K, an int N with an index of its own, and one column
// of each kind of number and text.
class TypedColumns : public EmbeddedSql {
protected:
    void SetUp() override {
        EmbeddedSql::SetUp();
        connection->execBatch(
            "CREATE TABLE [dbo].[Nums] ([RecID] int IDENTITY(1, 1) NOT NULL, [K] int NOT NULL, [N] int, "
            "[D] decimal(9, 2), [F] float, [R] real, [M] money, [V] varchar(10), [W] nvarchar(10), [B] bit, "
            "CONSTRAINT [Nums_key] PRIMARY KEY ([K])) ;\n"
            "CREATE NONCLUSTERED INDEX [Nums_idx01] ON [dbo].[Nums] ([N]) ;\n"
            "INSERT INTO Nums (K, N, D, F, R, M, V, W, B) VALUES (1, 4, 5.5, 1.5, 2.5, 7.25, '7', N'abc', 1) ;\n"
            "INSERT INTO Nums (K, N, D, F, R, M, V, W, B) VALUES (2, 7, -5.5, NULL, NULL, -7.25, 'x', N'ABC', 0) ;\n"
            "INSERT INTO Nums (K) VALUES (3) ;");
    }

    // What SQLite's plan of the batch's last statement, as the engine translates it, says: one
    // line a step.
    std::string planOfLast(const QString& batch) {
        const std::string text = batch.toStdString();
        db::sql::StatementScanner scanner(text);
        std::vector<db::sql::Token> tokens;
        std::string last;
        while (scanner.next(tokens))
            last = sqlite()->translator().translate(tokens, db::sql::Range{0, tokens.size()}).back().sql;
        sqlite3_stmt* stmt = nullptr;
        const std::string explain = "EXPLAIN QUERY PLAN " + last;
        if (sqlite3_prepare_v2(sqlite()->handle(), explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return "cannot prepare: " + explain;
        std::string plan;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + "\n";
        sqlite3_finalize(stmt);
        return plan + "(of " + last + ")";
    }
};

class TypedAnswers : public TypedColumns, public ::testing::WithParamInterface<Case> {};

TEST_P(TypedAnswers, AloneAndInABatch) { expectAloneAndInABatch(GetParam()); }

class TypedErrors : public TypedColumns, public ::testing::WithParamInterface<Failure> {};

TEST_P(TypedErrors, AloneAndInABatch) { expectFailureAloneAndInABatch(GetParam()); }

// The remainder of decimal numbers (decimal and money columns, decimal literals, CASTs, results
// of functions of such) keeps its fraction, its sign the dividend's; whole numbers stay whole.
INSTANTIATE_TEST_SUITE_P(
    Modulo, TypedAnswers,
    ::testing::Values(
        Case{"DecimalLiteralByInt", "SELECT 5.5 % 2", QVariant(1.5)},
        Case{"IntByDecimalLiteral", "SELECT 7 % 2.5", QVariant(2.0)},
        Case{"NegativeDecimalDividend", "SELECT -5.5 % 2", QVariant(-1.5)},
        Case{"NegativeDivisorKeepsTheDividendsSign", "SELECT 5.5 % -2", QVariant(1.5)},
        Case{"ParenthesisedDecimalAfterAColumn", "SELECT A + (5.5) % 2 FROM T WHERE A = 1", QVariant(2.5)},
        Case{"BindsWithMultiply", "SELECT 2 + 7.5 % 2 * 2", QVariant(5.0)},
        Case{"DecimalColumn", "SELECT D % 2 FROM Nums WHERE K = 1", QVariant(1.5)},
        Case{"NegativeDecimalColumn", "SELECT D % 2 FROM Nums WHERE K = 2", QVariant(-1.5)},
        Case{"QualifiedDecimalColumn", "SELECT x.D % 2 FROM Nums AS x WITH (NOLOCK) WHERE x.K = 1", QVariant(1.5)},
        Case{"MoneyColumn", "SELECT M % 2 FROM Nums WHERE K = 1", QVariant(1.25)},
        Case{"IntColumnByDecimal", "SELECT N % 2.5 FROM Nums WHERE K = 2", QVariant(2.0)},
        Case{"IntColumnsStayWhole", "SELECT N % K FROM Nums WHERE K = 2", QVariant(qlonglong(1))},
        Case{"CastToDecimal", "SELECT CAST(7.75 AS decimal(5, 2)) % 2", QVariant(1.75)},
        Case{"SumOfDecimals", "SELECT SUM(D) % 4 FROM Nums WHERE K = 1", QVariant(1.5)},
        Case{"IsNullOfADecimal", "SELECT ISNULL(D, 0) % 2 FROM Nums WHERE K = 2", QVariant(-1.5)},
        Case{"TextByDecimal", "SELECT '7' % 2.5", QVariant(2.0)},
        Case{"VarcharColumnByInt", "SELECT V % 4 FROM Nums WHERE K = 1", QVariant(qlonglong(3))},
        Case{"WholeNumberBeyondInt", "SELECT 3000000000 % 7", QVariant(qlonglong(4))},
        Case{"InTheWhere", "SELECT K FROM Nums WHERE D % 2 = 1.5", QVariant(qlonglong(1))},
        Case{"NullDecimal", "SELECT D % 2 FROM Nums WHERE K = 3", kNull}),
    testsupport::NamedCase());

// A quotient of a decimal or numeric keeps its fraction, whole numbers that SQLite holds as
// integers among them (a numeric beyond int, a decimal of scale 0); one of whole numbers has none.
INSTANTIATE_TEST_SUITE_P(
    Division, TypedAnswers,
    ::testing::Values(
        Case{"NumericBeyondInt", "SELECT 3000000001 / 2", QVariant(1500000000.5)},
        Case{"IntByNumericBeyondInt", "SELECT 6 / 3000000000", QVariant(2e-9)},
        Case{"DecimalOfScaleZero", "SELECT CAST(7 AS decimal(5, 0)) / 2", QVariant(3.5)},
        Case{"IntColumnByDecimalOfScaleZero", "SELECT N / CAST(2 AS numeric(5)) FROM Nums WHERE K = 2", QVariant(3.5)},
        Case{"IntColumns", "SELECT N / K FROM Nums WHERE K = 2", QVariant(qlonglong(3))},
        Case{"IntLiterals", "SELECT 7 / 2", QVariant(qlonglong(3))}),
    testsupport::NamedCase());

// A float or real operand of % is refused as SQL Server refuses it before any row is read, the
// types named as they are.
const char* kFloatModuloInt = "The data types float and int are incompatible in the modulo operator.";

INSTANTIATE_TEST_SUITE_P(
    Modulo, TypedErrors,
    ::testing::Values(
        Failure{"FloatLiteral", "SELECT 1e0 % 2", kFloatModuloInt},
        Failure{"FloatOnTheRight", "SELECT 7 % 2e0",
                "The data types int and float are incompatible in the modulo operator."},
        Failure{"DecimalAndFloat", "SELECT 5.5 % 1.5E1",
                "The data types numeric and float are incompatible in the modulo operator."},
        Failure{"FloatColumn", "SELECT F % 2 FROM Nums", kFloatModuloInt},
        Failure{"RealColumn", "SELECT R % 2 FROM Nums WITH (NOLOCK) WHERE K = 1",
                "The data types real and int are incompatible in the modulo operator."},
        Failure{"FloatColumnOfNoRow", "SELECT K FROM Nums WHERE F % 2 = 0 AND 1 = 0",
                kFloatModuloInt},
        Failure{"DecimalColumnByFloatColumn", "SELECT D % F FROM Nums",
                "The data types decimal and float are incompatible in the modulo operator."},
        Failure{"SumWithAFloat", "SELECT (N + F) % 2 FROM Nums", kFloatModuloInt},
        Failure{"CastToFloat", "SELECT CAST(7 AS float) % 2", kFloatModuloInt},
        Failure{"CastToReal", "SELECT 7 % CONVERT(real, 2)",
                "The data types int and real are incompatible in the modulo operator."},
        Failure{"VarcharColumnByFloat", "SELECT V % 1e0 FROM Nums",
                "The data types varchar and float are incompatible in the modulo operator."},
        Failure{"FloatOfAnUntypedColumn", "SELECT F % 2 FROM T WHERE A = 1",
                kFloatModuloInt},
        Failure{"FloatOfAnInnerQuery", "SELECT (SELECT F FROM Nums WHERE K = 1) % 2",
                kFloatModuloInt},
        Failure{"DecimalByZero", "SELECT D % 0 FROM Nums WHERE K = 1", "Divide by zero error encountered."},
        // of two refused operations, the one evaluated first
        Failure{"RefusedFirstBeforeAParenthesisedOne", "SELECT 1e0 % 2 + (5.5 & 1)", kFloatModuloInt},
        Failure{"RefusedFirstInAList", "SELECT (1e0 % 2), (5.5 & 1)", kFloatModuloInt},
        Failure{"RefusedFirstBeforeOneInAFunction", "SELECT 1e0 % 1 - ISNULL(5.5 | 1, 0)", kFloatModuloInt},
        Failure{"RefusedFirstInAFunction", "SELECT ABS(1e0 % 1) - (5.5 | 1)", kFloatModuloInt},
        // a NULL of no other type is an int
        Failure{"NullAndFloat", "SELECT NULL % 1e0",
                "The data types int and float are incompatible in the modulo operator."}),
    testsupport::NamedCase());

// & | ^ bind with + and -, left to right, on whole numbers and bit; ^ is the exclusive or.
INSTANTIATE_TEST_SUITE_P(
    Bitwise, TypedAnswers,
    ::testing::Values(
        Case{"AndBindsWithPlus", "SELECT A & 3 + 1 FROM T WHERE A = 4", QVariant(qlonglong(1))},
        Case{"PlusThenAnd", "SELECT 1 + A & 3 FROM T WHERE A = 4", QVariant(qlonglong(1))},
        Case{"LiteralsAndThenPlus", "SELECT 5 & 3 + 1", QVariant(qlonglong(2))},
        Case{"OrThenMinus", "SELECT 1 | 2 - 1", QVariant(qlonglong(2))},
        Case{"MultiplyBeforeAnd", "SELECT 2 * 3 & 5", QVariant(qlonglong(4))},
        Case{"ComplementBeforeAnd", "SELECT ~1 & 7", QVariant(qlonglong(6))},
        Case{"Parenthesised", "SELECT A & (3 + 1) FROM T WHERE A = 4", QVariant(qlonglong(4))},
        Case{"ExclusiveOr", "SELECT 6 ^ 3", QVariant(qlonglong(5))},
        Case{"ExclusiveOrOfColumns", "SELECT N ^ K FROM Nums WHERE K = 1", QVariant(qlonglong(5))},
        Case{"ExclusiveOrOfBits", "SELECT B ^ 1 FROM Nums WHERE K = 1", QVariant(qlonglong(0))},
        Case{"OrOfANegative", "SELECT -8 | 3", QVariant(qlonglong(-5))},
        Case{"TextAndInt", "SELECT '6' & 3", QVariant(qlonglong(2))},
        Case{"InTheWhere", "SELECT K FROM Nums WHERE N & 4 = 4 AND N | 1 = 5", QVariant(qlonglong(1))},
        Case{"OfNull", "SELECT N ^ 1 FROM Nums WHERE K = 3", kNull}),
    testsupport::NamedCase());

INSTANTIATE_TEST_SUITE_P(
    Bitwise, TypedErrors,
    ::testing::Values(
        Failure{"DecimalLiteral", "SELECT 5.5 & 1",
                "The data types numeric and int are incompatible in the '&' operator."},
        Failure{"FloatLiteral", "SELECT 1 | 1e0", "The data types int and float are incompatible in the '|' operator."},
        Failure{"Texts", "SELECT 'a' ^ N'b'",
                "The data types varchar and nvarchar are incompatible in the '^' operator."},
        Failure{"DecimalColumn", "SELECT D & 1 FROM Nums",
                "The data types decimal and int are incompatible in the '&' operator."},
        Failure{"MoneyColumn", "SELECT M | N FROM Nums",
                "The data types money and int are incompatible in the '|' operator."},
        Failure{"NvarcharColumns", "SELECT W ^ W FROM Nums",
                "The data types nvarchar and nvarchar are incompatible in the '^' operator."},
        Failure{"NullAndDecimal", "SELECT NULL & 5.5",
                "The data types int and numeric are incompatible in the '&' operator."},
        Failure{"TextOfAWordAndInt", "SELECT V & 1 FROM Nums WHERE K = 2",
                "Conversion failed when converting the varchar value 'x' to data type int."}),
    testsupport::NamedCase());

// CAST and CONVERT: a number but 0 is bit 1, a fraction too; a decimal zero has no sign; a text
// of a varchar column is named varchar.
INSTANTIATE_TEST_SUITE_P(
    Conversions, TypedAnswers,
    ::testing::Values(
        Case{"FractionToBit", "SELECT CAST(0.5 AS bit)", QVariant(qlonglong(1))},
        Case{"NegativeFractionToBit", "SELECT CONVERT(bit, -0.25)", QVariant(qlonglong(1))},
        Case{"RealColumnToBit", "SELECT CAST(R AS bit) FROM Nums WHERE K = 1", QVariant(qlonglong(1))},
        Case{"ZeroToBit", "SELECT CAST(0.0 AS bit)", QVariant(qlonglong(0))},
        Case{"WholeNumberToBit", "SELECT CAST(-3 AS bit)", QVariant(qlonglong(1))},
        Case{"DecimalZeroHasNoSign", "SELECT CAST(-4.0 % 2 AS varchar(10))", QVariant("0")},
        Case{"DecimalQuotientZeroHasNoSign", "SELECT CAST(0.0 / -2 AS varchar(10))", QVariant("0")}),
    testsupport::NamedCase());

INSTANTIATE_TEST_SUITE_P(
    Conversions, TypedErrors,
    ::testing::Values(
        Failure{"VarcharColumnToInt", "SELECT CAST(V AS int) FROM Nums WHERE K = 2",
                "Conversion failed when converting the varchar value 'x' to data type int."},
        Failure{"NvarcharColumnToInt", "SELECT CONVERT(int, W) FROM Nums WHERE K = 1",
                "Conversion failed when converting the nvarchar value 'abc' to data type int."}),
    testsupport::NamedCase());

// A bound value has the type SQL Server gives what the ODBC engine binds: a whole number bigint,
// a real float, a text nvarchar.
struct ParameterCase {
    const char* name;
    const char* sql;
    QVariant value;  // of :p
    QVariant expected;
    const char* message;  // the refusal; nullptr: the statement answers expected
};

void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }

class Parameters : public TypedColumns, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(Parameters, AloneAndInABatch) {
    const ParameterCase& c = GetParam();
    for (const QString& batch : aloneAndInABatch(QString::fromUtf8(c.sql))) {
        QVariant got;
        try {
            got = scalar(batch, {{"p", c.value}});
        } catch (const db::Error& e) {
            got = e.message();
        }
        EXPECT_EQ(got, c.message ? QVariant(c.message) : c.expected) << batch.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Parameters,
    ::testing::Values(
        ParameterCase{"WholeNumberByDecimal", "SELECT :p % 2.5", 7, QVariant(2.0), nullptr},
        ParameterCase{"WholeNumbers", "SELECT :p % 4", 7, QVariant(qlonglong(3)), nullptr},
        ParameterCase{"TextAnd", "SELECT :p & 3", "6", QVariant(qlonglong(2)), nullptr},
        ParameterCase{"RealRefused", "SELECT :p % 2", 5.5, {}, kFloatModuloInt},
        ParameterCase{"WholeNumberAndFloat", "SELECT :p % 1e0", 7, {},
                      "The data types bigint and float are incompatible in the modulo operator."},
        ParameterCase{"RealExclusiveOr", "SELECT :p ^ 1", 1.5, {},
                      "The data types float and int are incompatible in the '^' operator."},
        // refused by the types before anything is computed
        ParameterCase{"RefusedBeforeADivisionByZero", "SELECT K / 0 + :p % 2 FROM Nums WHERE K = 1", 5.5, {},
                      kFloatModuloInt},
        ParameterCase{"DecimalColumnAnd", "SELECT D & :p FROM Nums WHERE K = 1", 1, {},
                      "The data types decimal and bigint are incompatible in the '&' operator."},
        // a bound whole number beside an int is a bigint
        ParameterCase{"CoalesceWithAnInt", "SELECT COALESCE(:p, 0) % 1e0", 7, {},
                      "The data types bigint and float are incompatible in the modulo operator."}),
    testsupport::NamedCase());

// A subquery of a text column compared with a bound text compares as the default collation.
INSTANTIATE_TEST_SUITE_P(
    ScalarSubqueries, Parameters,
    ::testing::Values(ParameterCase{"TextColumnAndABoundText",
                                    "SELECT COUNT(*) FROM Nums WHERE (SELECT W FROM Nums WHERE K = 1) = :p", "ABC ",
                                    QVariant(qlonglong(3)), nullptr}),
    testsupport::NamedCase());

// A comparison of a number column with arithmetic that gives a number (a sum with a number in
// it) compares numbers, so the column's index or the table's key finds the rows; a sum that may
// be a text still compares as the default collation.
struct PlanCase {
    const char* name;
    const char* sql;
    QVariant p;
    QVariant expected;
    const char* plan;  // what SQLite's plan holds
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plans : public TypedColumns, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(Plans, AloneAndInABatch) {
    const PlanCase& c = GetParam();
    for (const QString& batch : aloneAndInABatch(QString::fromUtf8(c.sql))) {
        EXPECT_EQ(scalar(batch, {{"p", c.p}}), c.expected) << batch.toStdString();
        const std::string plan = planOfLast(batch);
        EXPECT_NE(plan.find(c.plan), std::string::npos) << batch.toStdString() << "\n" << plan;
    }
}

INSTANTIATE_TEST_SUITE_P(
    NumberComparisons, Plans,
    ::testing::Values(
        PlanCase{"IndexedIntPlusOne", "SELECT K FROM Nums WHERE N = :p + 1", 3, QVariant(qlonglong(1)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"IndexedIntMinusOne", "SELECT K FROM Nums WHERE N = :p - 1", 8, QVariant(qlonglong(2)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"PlusOneOnTheLeft", "SELECT K FROM Nums WITH (NOLOCK) WHERE :p + 1 = N", 6, QVariant(qlonglong(2)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"PrimaryKeyPlusOne", "SELECT N FROM Nums WHERE K = :p + 1", 0, QVariant(qlonglong(4)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"IdentityPlusOne", "SELECT N FROM Nums WHERE RecID = :p + 1", 1, QVariant(qlonglong(7)),
                 "SEARCH Nums USING INTEGER PRIMARY KEY"},
        PlanCase{"IsNullPlusOne", "SELECT K FROM Nums WHERE N = ISNULL(:p, 0) + 1", QVariant(), QVariant("<no row>"),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"IsNullOfAValuePlusOne", "SELECT K FROM Nums WHERE N = ISNULL(:p, 0) + 1", 6, QVariant(qlonglong(2)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"LengthOfAFunctionOfAText", "SELECT K FROM Nums WHERE N = LEN(UPPER(:p))", "abcd",
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"LengthOfAParenthesisedSum", "SELECT K FROM Nums WHERE N = LEN((:p + ''))", "abcd",
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"CastOfAFunctionOfAText", "SELECT K FROM Nums WHERE N = CAST(LTRIM(:p) AS int)", " 7",
                 QVariant(qlonglong(2)), "SEARCH Nums USING INDEX"},
        PlanCase{"TextSumKeepsTheCollation", "SELECT COUNT(*) FROM Nums WHERE W + :p = 'ABC'", "",
                 QVariant(qlonglong(2)), "SCAN Nums"},
        PlanCase{"DistinctCountKeepsTheCollation", "SELECT COUNT(DISTINCT LTRIM(W)) FROM Nums WHERE K < :p", 3,
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"}),
    testsupport::NamedCase());

// A value that is one of several (ISNULL, COALESCE, IIF, NULLIF, CASE) has the type SQL Server's
// type precedence gives it: a bound value beside a number is a number, so a number column's index
// or the table's key finds the rows.
INSTANTIATE_TEST_SUITE_P(
    NumberChoices, Plans,
    ::testing::Values(
        PlanCase{"IsNullOfAValue", "SELECT K FROM Nums WHERE N = ISNULL(:p, 0)", 7, QVariant(qlonglong(2)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"IsNullOfNoValue", "SELECT K FROM Nums WHERE N = ISNULL(:p, 0)", QVariant(), QVariant("<no row>"),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"CoalesceOfAValue", "SELECT K FROM Nums WITH (NOLOCK) WHERE N = COALESCE(:p, 0)", 4,
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"PrimaryKeyIsNull", "SELECT N FROM Nums WHERE K = ISNULL(:p, 0)", 2, QVariant(qlonglong(7)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"PrimaryKeyCoalesce", "SELECT N FROM Nums WHERE K = COALESCE(NULL, :p, 0)", 1,
                 QVariant(qlonglong(4)), "SEARCH Nums USING INDEX"},
        PlanCase{"ParenthesisedAndNested", "SELECT K FROM Nums WHERE N = (ISNULL(COALESCE(:p, -1), 0))", 7,
                 QVariant(qlonglong(2)), "SEARCH Nums USING INDEX"},
        PlanCase{"IifOfAValue", "SELECT K FROM Nums WHERE N = IIF(:p > 0, :p, 0)", 7, QVariant(qlonglong(2)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"NullIfOfANumber", "SELECT K FROM Nums WHERE N = NULLIF(4, :p)", 0, QVariant(qlonglong(1)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"CaseOfAChoice", "SELECT K FROM Nums WHERE N = CASE WHEN :p > 5 THEN COALESCE(:p, 0) END", 7,
                 QVariant(qlonglong(2)), "SEARCH Nums USING INDEX"},
        PlanCase{"TextChoiceKeepsTheCollation", "SELECT COUNT(*) FROM Nums WHERE ISNULL(:p, W) = 'ABC'",
                 QVariant(), QVariant(qlonglong(2)), "SCAN Nums"}),
    testsupport::NamedCase());

// A value that is a number compares as a number whatever its parts compare (the texts of a WHEN,
// of IIF's condition), and a literal with no letters in it compares with a number column as a
// number: the column's index finds the rows.
INSTANTIATE_TEST_SUITE_P(
    NumbersOfTextComparisons, Plans,
    ::testing::Values(
        PlanCase{"CaseOfATextCondition", "SELECT K FROM Nums WHERE N = CASE WHEN UPPER(:p) = 'ABC' THEN 4 ELSE 7 END",
                 "abc", QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"CaseOfALiteralCondition", "SELECT K FROM Nums WHERE N = CASE WHEN :p = 'abc' THEN 4 ELSE 7 END",
                 "ABC", QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"IifOfATextCondition", "SELECT K FROM Nums WHERE N = IIF(UPPER(:p) = 'X', 4, 7)", "abc",
                 QVariant(qlonglong(2)), "SEARCH Nums USING INDEX"},
        PlanCase{"IsNullOfACase",
                 "SELECT K FROM Nums WHERE N = ISNULL(CASE WHEN LOWER(:p) = 'X' THEN 4 END, 7)", "x",
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"SumOfACase", "SELECT K FROM Nums WHERE N = (CASE WHEN UPPER(:p) = 'ABC' THEN 3 END) + 1", "abc",
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"LiteralOfDigits", "SELECT K FROM Nums WHERE N = '7'", QVariant(), QVariant(qlonglong(2)),
                 "SEARCH Nums USING INDEX"},
        PlanCase{"SubqueryOfANumber", "SELECT K FROM Nums WHERE N = (SELECT N FROM Nums WHERE K = 2)", QVariant(),
                 QVariant(qlonglong(2)), "SEARCH Nums USING INDEX"},
        PlanCase{"CaseOnTheLeft", "SELECT K FROM Nums WHERE CASE WHEN UPPER(:p) = 'ABC' THEN 4 ELSE 7 END = N", "abc",
                 QVariant(qlonglong(1)), "SEARCH Nums USING INDEX"},
        PlanCase{"IifBesideAQualifiedColumn", "SELECT n.K FROM Nums n WHERE n.N = IIF(UPPER(:p) = 'X', 4, 7)", "x",
                 QVariant(qlonglong(1)), "SEARCH n USING INDEX"}),
    testsupport::NamedCase());

// Registers of two companies whose numbers are texts, one of them with a trailing blank; a code
// in either letter case, a group and a quantity.
class SqliteRegisters : public EmbeddedSql, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        EmbeddedSql::SetUp();
        connection->execBatch(
            "CREATE TABLE [dbo].[Registers] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), "
            "[RegisterNo] nvarchar(10), [Code] nvarchar(10), [Grp] int, [Qty] int) ;\n"
            "INSERT INTO Registers (CO, RegisterNo, Code, Grp, Qty) VALUES ('PN', '1', 'a', 2, 5) ;\n"
            "INSERT INTO Registers (CO, RegisterNo, Code, Grp, Qty) VALUES ('PN', '1 ', 'A', 2, 6) ;\n"
            "INSERT INTO Registers (CO, RegisterNo, Code, Grp, Qty) VALUES ('XX', '2', 'b', 1, 7) ;");
    }
};

TEST_P(SqliteRegisters, AloneAndInABatch) { expectAloneAndInABatch(GetParam()); }

// A number that a CASE, IIF or a function of such gives compares with a text column as the number
// written there does (RegisterNo = 1 finds both registers), on either side and within arithmetic;
// a literal that holds the word COLLATE is a literal. Every window over such a value runs, on its
// own and compared with a number column.
INSTANTIATE_TEST_SUITE_P(
    NumbersBesideTexts, SqliteRegisters,
    ::testing::Values(
        Case{"TheNumberItself", "SELECT COUNT(*) FROM Registers WHERE CO = 'PN' AND RegisterNo = 1",
             QVariant(qlonglong(2))},
        Case{"Case",
             "SELECT COUNT(*) FROM Registers WHERE CO = 'PN' AND RegisterNo = CASE WHEN CO = 'pn' THEN 1 ELSE 0 END",
             QVariant(qlonglong(2))},
        Case{"Iif", "SELECT COUNT(*) FROM Registers WHERE CO = 'PN' AND RegisterNo = IIF(CO = 'pn', 1, 0)",
             QVariant(qlonglong(2))},
        Case{"CaseOnTheLeft",
             "SELECT COUNT(*) FROM Registers WHERE CO = 'PN' AND CASE WHEN CO = 'pn' THEN 1 ELSE 0 END = RegisterNo",
             QVariant(qlonglong(2))},
        Case{"IsNullOfACase",
             "SELECT COUNT(*) FROM Registers WHERE RegisterNo = ISNULL(CASE WHEN Code = 'a' THEN 1 END, 0)",
             QVariant(qlonglong(2))},
        Case{"SumOfACase", "SELECT COUNT(*) FROM Registers WHERE RegisterNo = (CASE WHEN CO = 'pn' THEN 0 END) + 1",
             QVariant(qlonglong(2))},
        Case{"LiteralThatReadsAsACollation", "SELECT COUNT(*) FROM Registers WHERE RegisterNo = LEN(' COLLATE ') - 7",
             QVariant(qlonglong(2))},
        Case{"CountOverACase",
             "SELECT TOP 1 COUNT(CASE WHEN Code = 'a' THEN 1 END) OVER (PARTITION BY Grp) FROM Registers ORDER BY RecID",
             QVariant(qlonglong(2))},
        Case{"SumOverAnIif",
             "SELECT TOP 1 SUM(IIF(Code = 'a', Qty, 0)) OVER (PARTITION BY CO) FROM Registers ORDER BY RecID",
             QVariant(qlonglong(11))},
        Case{"CountOverALiteralThatReadsAsACollation",
             "SELECT TOP 1 COUNT(' COLLATE ') OVER (PARTITION BY Grp) FROM Registers ORDER BY RecID",
             QVariant(qlonglong(2))},
        Case{"WindowBesideANumberColumn",
             "SELECT TOP 1 CASE WHEN Grp = COUNT(CASE WHEN Code = 'a' THEN 1 END) OVER (PARTITION BY Grp) THEN 1 "
             "ELSE 0 END FROM Registers ORDER BY RecID",
             QVariant(qlonglong(1))},
        Case{"WindowInArithmetic",
             "SELECT TOP 1 COUNT(*) OVER (PARTITION BY Grp) + 1 FROM Registers ORDER BY RecID",
             QVariant(qlonglong(3))}),
    testsupport::NamedCase());

// A value that is one of several and may be a text compares as the default collation, letter case
// and trailing blanks not counted: ISNULL of a NULL literal has the replacement's type, a CASE the
// type of its results (NULL ones counted for none), MIN and MAX their argument's.
INSTANTIATE_TEST_SUITE_P(
    TextChoices, TypedAnswers,
    ::testing::Values(
        Case{"IsNullOfNullAndAColumn", "SELECT COUNT(*) FROM Nums WHERE ISNULL(NULL, W) = 'abc'",
             QVariant(qlonglong(2))},
        Case{"IsNullOfNullAndALiteral", "SELECT CASE WHEN ISNULL(NULL, 'abc') = 'ABC' THEN 1 ELSE 0 END",
             QVariant(qlonglong(1))},
        Case{"IsNullOfAParenthesisedNull", "SELECT COUNT(*) FROM Nums WHERE ISNULL((NULL), W) = 'abc  '",
             QVariant(qlonglong(2))},
        Case{"CaseOfLiterals", "SELECT CASE WHEN (CASE WHEN 1 = 0 THEN 'x' ELSE 'abc' END) = 'ABC' THEN 1 ELSE 0 END",
             QVariant(qlonglong(1))},
        Case{"CaseOfAColumn", "SELECT COUNT(*) FROM Nums WHERE (CASE WHEN RecID > 0 THEN W END) = 'abc  '",
             QVariant(qlonglong(2))},
        Case{"CaseOfAColumnTheCatalogueDoesNotType",
             "SELECT COUNT(*) FROM T WHERE CASE WHEN A > 0 THEN B ELSE '' END = 'ABC'", QVariant(qlonglong(1))},
        Case{"CaseWithANullResult", "SELECT K FROM Nums WHERE CASE WHEN K = 1 THEN NULL ELSE W END = 'abc'",
             QVariant(qlonglong(2))},
        Case{"SimpleCase", "SELECT K FROM Nums WHERE CASE K WHEN 2 THEN W WHEN 3 THEN NULL END = 'Abc'",
             QVariant(qlonglong(2))},
        Case{"CaseOfAnIsNull", "SELECT COUNT(*) FROM Nums WHERE CASE WHEN K > 0 THEN ISNULL(NULL, W) END = 'abc'",
             QVariant(qlonglong(2))},
        Case{"CaseInAnIn", "SELECT COUNT(*) FROM Nums WHERE CASE WHEN K < 3 THEN V END IN ('X ')",
             QVariant(qlonglong(1))},
        Case{"MaxOfAText", "SELECT CASE WHEN MAX(W) = 'ABC  ' THEN 1 ELSE 0 END FROM Nums", QVariant(qlonglong(1))},
        Case{"MinInHaving", "SELECT COUNT(*) FROM Nums GROUP BY B HAVING MIN(V) = 'X' AND B = 0",
             QVariant(qlonglong(1))},
        Case{"MaxOverAWindow",
             "SELECT COUNT(*) FROM (SELECT MAX(W) OVER (ORDER BY K) AS X FROM Nums) x WHERE X = 'abc  '",
             QVariant(qlonglong(3))}),
    testsupport::NamedCase());

// A text literal compares as every other text does, by the default collation: letter case and
// trailing blanks not counted, beside another literal too.
INSTANTIATE_TEST_SUITE_P(
    TextLiterals, TypedAnswers,
    ::testing::Values(
        Case{"LetterCase", "SELECT CASE WHEN 'abc' = 'ABC' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"TrailingBlanks", "SELECT CASE WHEN 'abc' = 'abc  ' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"DigitsAndTrailingBlanks", "SELECT CASE WHEN '5' = '5 ' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"NationalAndPlain", "SELECT CASE WHEN N'abc' = 'ABC' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"Order", "SELECT CASE WHEN 'a' < 'B' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"NotEqual", "SELECT CASE WHEN 'abc' <> 'ABC' THEN 1 ELSE 0 END", QVariant(qlonglong(0))},
        Case{"InAList", "SELECT CASE WHEN 'abc' IN ('x', 'ABC') THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"Between", "SELECT CASE WHEN 'b' BETWEEN 'A' AND 'C' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"SimpleCase", "SELECT CASE 'abc' WHEN 'ABC' THEN 1 ELSE 0 END", QVariant(qlonglong(1))},
        Case{"InAWhere", "SELECT COUNT(*) FROM Nums WHERE 'abc' = 'ABC  '", QVariant(qlonglong(3))}),
    testsupport::NamedCase());

// A subquery that is a value has the type of the one expression it selects: a text compares as
// the default collation, a number as itself. IN, EXISTS and a derived table keep their rows.
INSTANTIATE_TEST_SUITE_P(
    ScalarSubqueries, TypedAnswers,
    ::testing::Values(
        Case{"TextColumn", "SELECT CASE WHEN (SELECT W FROM Nums WHERE K = 1) = 'ABC' THEN 1 ELSE 0 END",
             QVariant(qlonglong(1))},
        Case{"TopAndAnAlias",
             "SELECT COUNT(*) FROM Nums WHERE (SELECT TOP 1 W AS X FROM Nums ORDER BY K DESC) IS NULL AND "
             "(SELECT TOP (1) W X FROM Nums ORDER BY K) = 'abc  '",
             QVariant(qlonglong(3))},
        Case{"InParentheses", "SELECT COUNT(*) FROM Nums WHERE ((SELECT V FROM Nums WHERE K = 2)) = 'X'",
             QVariant(qlonglong(3))},
        Case{"AnArgument", "SELECT COUNT(*) FROM Nums WHERE ISNULL((SELECT W FROM Nums WHERE K = 2), '') = 'abc'",
             QVariant(qlonglong(3))},
        Case{"DecimalRemainder", "SELECT (SELECT D FROM Nums WHERE K = 1) % 2", QVariant(1.5)},
        Case{"InAndExists",
             "SELECT COUNT(*) FROM Nums WHERE 'ABC' IN (SELECT W FROM Nums) AND "
             "EXISTS (SELECT W FROM Nums WHERE W = 'abc  ')",
             QVariant(qlonglong(3))},
        Case{"DerivedTables",
             "SELECT COUNT(*) FROM (SELECT W FROM Nums) x, (SELECT K FROM Nums) y WHERE x.W = 'ABC' AND y.K = 1",
             QVariant(qlonglong(2))}),
    testsupport::NamedCase());

// The type of a CASE, COALESCE or IIF decides its arithmetic too: a decimal keeps its remainder,
// a float is refused in the modulo operator whether any row comes to it or none.
INSTANTIATE_TEST_SUITE_P(
    Choices, TypedAnswers,
    ::testing::Values(
        Case{"CaseOfADecimalLiteral", "SELECT CASE WHEN 1 = 1 THEN 5.5 END % 2", QVariant(1.5)},
        Case{"CaseOfADecimalColumn", "SELECT (CASE WHEN K = 1 THEN D ELSE 0 END) % 2 FROM Nums WHERE K = 1",
             QVariant(1.5)},
        Case{"CoalesceOfADecimalColumn", "SELECT COALESCE(D, 0) % 2 FROM Nums WHERE K = 2", QVariant(-1.5)},
        Case{"IifOfMoney", "SELECT IIF(K = 1, M, NULL) % 2 FROM Nums WHERE K = 1", QVariant(1.25)}),
    testsupport::NamedCase());

INSTANTIATE_TEST_SUITE_P(
    Choices, TypedErrors,
    ::testing::Values(Failure{"CaseOfAFloatColumnOfNoRow",
                              "SELECT K FROM Nums WHERE (CASE WHEN K = 1 THEN F END) % 2 = 0 AND 1 = 0",
                              kFloatModuloInt},
                      Failure{"CoalesceOfAFloatColumnOfNoRow",
                              "SELECT K FROM Nums WHERE COALESCE(NULL, F) % 2 = 0 AND 1 = 0", kFloatModuloInt}),
    testsupport::NamedCase());

// A text literal written into a column (a value of INSERT … VALUES, of SET) is compared afterwards
// as the column compares, letter case and trailing blanks not counted, in a table the layer made
// (Nums) and in one it did not (T); a literal compared inside a written value, or in the WHERE of
// the write, compares as the default collation.
TEST_F(TypedColumns, LiteralsWrittenIntoColumnsCompareAsTheColumns) {
    connection->execBatch(
        "INSERT INTO Nums (K, V, W) VALUES (4, 'MiXed  ', N'Wide') ;\n"
        "INSERT INTO T (A, B) VALUES (5, 'MiXed  ') ;\n"
        "INSERT INTO T (A, B) VALUES ((SELECT COUNT(*) + 10 FROM T WHERE 'ABC' = 'abc  '), 'counted') ;\n"
        "UPDATE Nums SET W = 'Other ' WHERE V = 'X' ;\n"
        "UPDATE T SET B = N'Other ' WHERE B = 'y  ' ;");
    EXPECT_EQ(count("Nums WHERE V = 'mixed' AND W = 'WIDE  '"), 1);
    EXPECT_EQ(count("Nums WHERE K = 2 AND W = 'other'"), 1);
    EXPECT_EQ(count("T WHERE A = 5 AND B = 'mixed'"), 1);
    EXPECT_EQ(count("T WHERE A = 15 AND B = 'COUNTED'"), 1);
    EXPECT_EQ(count("T WHERE A = 2 AND B = 'OTHER'"), 1);
}

// Arithmetic nests as deep translated as SQLite takes it plain: parenthesised additions each of
// which adds to the one inside, and a chain of additions of columns, at the deepest SQLite parses.
TEST_F(EmbeddedSql, ArithmeticNestsAsDeepAsPlainSqlite) {
    using Sql = std::string (*)(int n);
    const struct {
        const char* shape;
        Sql sql;
        qlonglong (*answer)(int n);
    } shapes[] = {
        {"parenthesised additions to a column",
         [](int n) { return "SELECT " + std::string(size_t(n), '(') + "A" + repeated(" + 1)", n) + " FROM T WHERE A = 2"; },
         [](int n) { return qlonglong(2 + n); }},
        {"parenthesised additions of literals",
         [](int n) { return "SELECT " + std::string(size_t(n), '(') + "1" + repeated(" + 1)", n); },
         [](int n) { return qlonglong(1 + n); }},
        {"parenthesised products and sums",
         [](int n) { return "SELECT " + std::string(size_t(n), '(') + "A" + repeated(" * 1 - 1 + 1)", n) + " FROM T WHERE A = 3"; },
         [](int) { return qlonglong(3); }},
        {"a chain of additions of columns",
         [](int n) { return "SELECT A" + repeated(" + A", n - 1) + " FROM T WHERE A = 3"; },
         [](int n) { return qlonglong(3 * n); }},
        {"a chain of additions and subtractions of columns",
         [](int n) { return "SELECT A" + repeated(" - A + A", (n - 1) / 2) + " FROM T WHERE A = 4"; },
         [](int) { return qlonglong(4); }},
    };
    sqlite3* handle = sqlite()->handle();
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shape);
        auto plainTakes = [&](int n) {
            sqlite3_stmt* stmt = nullptr;
            const std::string sql = shape.sql(n);
            const bool ok = sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &stmt, nullptr) == SQLITE_OK;
            sqlite3_finalize(stmt);
            return ok;
        };
        int depth = 1;  // the deepest plain SQLite takes
        for (int top = 5000; depth < top;) {
            const int mid = (depth + top + 1) / 2;
            if (plainTakes(mid)) depth = mid;
            else top = mid - 1;
        }
        ASSERT_GT(depth, 20);
        const QString sql = QString::fromStdString(shape.sql(depth));
        for (const QString& batch : aloneAndInABatch(sql)) {
            QVariant got;
            try {
                got = scalar(batch);
            } catch (const db::Error& e) {
                got = e.message();
            }
            EXPECT_EQ(got, QVariant(shape.answer(depth))) << "at " << depth << ": " << got.toString().toStdString();
        }
    }
}

TEST_F(EmbeddedSql, CourierGridCountsVehiclesWithCorrelatedSubquery) {
    const db::ResultSet r = connection->query(
        "SELECT T0.*,  COALESCE(  (SELECT COUNT(*) FROM FLTCourierVehicles T1   WHERE T0.CO = T1.CO AND "
        "T0.CourierCode = T1.CourierCode), 0) AS VehCnt  FROM FLTCourierMst T0  WHERE [CO] = 'c1' ORDER BY "
        "[CourierCode] ");
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(0, "Name"), "Ann");
    EXPECT_EQ(r.integer(0, "VehCnt"), 2);  // 'k1' and 'K1' are the same code
    EXPECT_EQ(r.integer(1, "VehCnt"), 0);
}

// The level that the engine counts is no column of the result.
TEST_F(EmbeddedSql, RecursiveCteShowsOnlyItsOwnColumns) {
    const db::ResultSet rows = connection->query(
        "WITH c (n, [s t]) AS (SELECT 1, 'a' UNION ALL SELECT n + 1, [s t] + 'b' FROM c WHERE n < 3) SELECT * FROM c");
    EXPECT_EQ(rows.columns(), QStringList({"n", "s t"}));
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(2, "s t"), "abb");
    connection->execBatch(
        "WITH c (n) AS (SELECT 10 UNION ALL SELECT n + 1 FROM c WHERE n < 12) INSERT INTO T (A) SELECT * FROM c ;");
    EXPECT_EQ(count("T WHERE A >= 10"), 3);
}

TEST_F(EmbeddedSql, SpidIsStablePerConnectionAndDiffersBetweenThem) {
    const qint64 first = scalar("SELECT @@SPID AS SPID").toLongLong();
    EXPECT_GE(first, 51);
    EXPECT_EQ(scalar("SELECT @@SPID").toLongLong(), first);
    auto other = open();
    EXPECT_NE(other->query("SELECT @@SPID AS SPID").integer(0, "SPID"), first);
}

TEST_F(EmbeddedSql, ServerClockIsReadAtEachStatement) {
    clock.set(kServerNow.addSecs(3600));
    EXPECT_EQ(connection->query("SELECT GETDATE() AS D").dateTime(0, "D"), kServerNow.addSecs(3600));
}

TEST_F(EmbeddedSql, NamedParametersBindEveryOccurrenceAndNeverInsideLiterals) {
    const db::ResultSet r = connection->query(
        "SELECT ':A' AS L, [x:A] AS N, B FROM (SELECT 1 AS [x:A]) q, T -- :A\n WHERE A = :a OR A = :A + 1 ORDER BY A",
        {{"A", 1}});
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(0, "L"), ":A");
    EXPECT_EQ(r.integer(0, "N"), 1);
    EXPECT_EQ(r.text(1, "B"), "Y");
}

TEST_F(EmbeddedSql, PageBoundsAreBoundParameters) {
    const db::ResultSet rows = connection->query(
        "SELECT A FROM T ORDER BY A OFFSET :Skip ROWS FETCH NEXT :Take ROWS ONLY", {{"Take", 2}, {"Skip", 1}});
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.integer(0, "A"), 2);
    EXPECT_EQ(rows.integer(1, "A"), 3);
}

TEST_F(EmbeddedSql, GridLayoutMergeUpsertsOneRow) {
    // the statement exactly as the grid-layout save sends it
    const QString merge = QStringLiteral(
        "MERGE INTO SYSSaveGrids AS [Target]  USING (VALUES (:CO, :UserCode, :ScreenID))     AS [Source] ([CO], "
        "[UserCode], [ScreenID])     ON Target.CO = Source.CO    AND Target.UserCode = Source.UserCode    AND "
        "Target.ScreenID = Source.ScreenID   WHEN MATCHED THEN UPDATE SET [GridSettings] = :GridSettings   WHEN NOT "
        "MATCHED THEN INSERT ([CO], [UserCode], [ScreenID], [GridSettings]) VALUES (:CO, :UserCode, :ScreenID, "
        ":GridSettings);");
    auto save = [&](const char* screen, const char* layout) {
        connection->exec(merge, {{"CO", "C1"}, {"UserCode", "U1"}, {"ScreenID", screen}, {"GridSettings", layout}});
    };
    save("FLT100", "[Grid]\nA=1");
    save("flt100", "[Grid]\nA=2");  // same screen under the default collation
    save("FLT200", "[Grid]\nB=1");
    const db::ResultSet r =
        connection->query("SELECT ScreenID, GridSettings FROM SYSSaveGrids WITH (NOLOCK) ORDER BY ScreenID");
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(0, "ScreenID"), "FLT100");
    EXPECT_EQ(r.text(0, "GridSettings"), "[Grid]\nA=2");
    EXPECT_EQ(r.text(1, "GridSettings"), "[Grid]\nB=1");
}

TEST_F(EmbeddedSql, MergeWithoutMatchedClauseInsertsOnlyMissingRows) {
    const QString merge = QStringLiteral(
        "MERGE SYSSaveGrids T USING (VALUES ('C1', 'U1', 'S1')) AS S (CO, UserCode, ScreenID) ON T.CO = S.CO AND "
        "T.ScreenID = S.ScreenID WHEN NOT MATCHED BY TARGET THEN INSERT (CO, UserCode, ScreenID) VALUES (S.CO, "
        "S.UserCode, S.ScreenID);");
    connection->execBatch(merge);
    connection->execBatch(merge);
    EXPECT_EQ(count("SYSSaveGrids"), 1);
}

TEST_F(EmbeddedSql, FailingStatementRollsTheWholeBatchBack) {
    EXPECT_THROW(connection->execBatch("INSERT INTO [dbo].[T] ([A], [B]) VALUES (10, N'a') ;\n"
                                       "INSERT INTO [dbo].[T] ([A], [B]) VALUES (11 + 'oops', N'b') ;\n"
                                       "INSERT INTO [dbo].[T] ([A], [B]) VALUES (12, N'c') ;"),
                 db::Error);
    EXPECT_EQ(count("T"), 4);
    connection->execBatch("INSERT INTO T (A, B) VALUES (10, 'a;b') ;\r\nUPDATE T SET B = B + '!' WHERE A = 10 ;");
    EXPECT_EQ(scalar("SELECT B FROM T WHERE A = 10"), QVariant("a;b!"));
}

TEST(SqlServerLike, Patterns) {
    struct Row {
        const char* value;
        const char* pattern;
        bool match;
    } rows[] = {
        {"Abc", "a%", true},     {"abc", "%C", true},     {"abc  ", "abc", true},  {"abc", "abc ", false},
        {"b", "[a-c]", true},    {"B", "[a-c]", true},    {"d", "[a-c]", false},   {"d", "[^a-c]", true},
        {"a", "[^a]", false},    {"a_c", "a[_]c", true},  {"abc", "a_c", true},    {"ac", "a_c", false},
        {"50%", "50[%]", true},  {"Émile", "é%", true},  {"[x", "[x", true},
    };
    for (const Row& r : rows) EXPECT_EQ(db::sqlServerLike(r.value, r.pattern), r.match) << r.value << " LIKE " << r.pattern;
    EXPECT_TRUE(db::sqlServerLike("10%", "10!%", '!'));
    EXPECT_FALSE(db::sqlServerLike("105", "10!%", '!'));
}

}  // namespace

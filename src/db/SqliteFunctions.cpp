#include "db/SqliteFunctions.h"

#include "db/SqliteConnection.h"
#include "platform/Clock.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace db {

namespace {

// ---- values as SQL Server types -------------------------------------------------------------

enum class Type { Null, Int, Float, Text, DateTime, Blob };

struct Value {
    Type type = Type::Null;
    sqlite3_int64 i = 0;
    double f = 0;
    std::string_view text;
};

// The text or the bytes of a value (its pointer taken before its length, as SQLite asks).
std::string_view textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(text, size_t(sqlite3_value_bytes(v)));
}

std::string_view bytesOf(sqlite3_value* v) {
    const auto* blob = static_cast<const char*>(sqlite3_value_blob(v));
    return std::string_view(blob, size_t(sqlite3_value_bytes(v)));
}

Value valueOf(sqlite3_value* v) {
    Value out;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.type = Type::Int;
        out.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.type = Type::Float;
        out.f = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        out.text = textOf(v);
        out.type = isDateTimeText(out.text) ? Type::DateTime : Type::Text;
        break;
    }
    case SQLITE_BLOB:
        out.type = Type::Blob;
        break;
    default:
        break;
    }
    return out;
}

// Thrown inside a function body; reported to SQLite as the statement's error.
struct SqlError {
    std::string message;
};

const char* textTypeName(int origin) { return origin == kOriginVarchar ? "varchar" : "nvarchar"; }

std::string_view trimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// SQL Server's text -> int: blanks around, an optional sign, digits; a blank text is 0.
std::optional<sqlite3_int64> textToInt(std::string_view t) {
    t = trimBlanks(t);
    if (t.empty()) return 0;
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    sqlite3_int64 n = 0;
    for (size_t k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
        if (__builtin_mul_overflow(n, 10, &n) || __builtin_add_overflow(n, t[k] - '0', &n)) return std::nullopt;
    }
    return t[0] == '-' ? -n : n;
}

// SQL Server's text -> float: a decimal number with an optional exponent; a blank text is 0.
std::optional<double> textToFloat(std::string_view t) {
    t = trimBlanks(t);
    if (t.empty()) return 0.0;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    const std::string s(t);
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return d;
}

// textType: the name of the text's own type (varchar, nvarchar, …).
std::string intConversionError(std::string_view text, const char* textType, const char* type) {
    return std::string("Conversion failed when converting the ") + textType + " value '" + std::string(text) +
           "' to data type " + type + ".";
}

std::string floatConversionError(const char* textType, const char* type) {
    return std::string("Error converting data type ") + textType + " to " + type + ".";
}

const char* kDateConversionError = "Conversion failed when converting date and/or time from character string.";

// The text SQL Server converts a value to where a string is wanted.
std::string implicitText(const Value& v) {
    switch (v.type) {
    case Type::Int:
        return std::to_string(v.i);
    case Type::Float:
        return sqlServerFloatText(v.f);
    case Type::DateTime:
        return sqlServerDateTimeText(dateTimeFromText(v.text), 0);
    case Type::Text:
        return std::string(v.text);
    default:
        return {};
    }
}

// ---- UTF-8 character positions --------------------------------------------------------------

size_t charCount(std::string_view t) {
    size_t n = 0;
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte offset of character 'index' (0-based), or t.size() past the end.
size_t byteOffset(std::string_view t, size_t index) {
    size_t chars = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
            if (chars == index) return i;
            ++chars;
        }
    }
    return t.size();
}

// Characters [first, first + count) by 0-based position, clipped to the text.
std::string_view charSlice(std::string_view t, size_t first, size_t count) {
    const size_t from = byteOffset(t, first);
    const std::string_view rest = t.substr(from);
    return rest.substr(0, byteOffset(rest, count));
}

// ---- function plumbing ----------------------------------------------------------------------

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, std::string_view s) {
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv, int upTo) {
    for (int i = 0; i < argc && i < upTo; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

int intArg(sqlite3_value** argv, int argc, int index, int fallback) {
    return index < argc && sqlite3_value_type(argv[index]) != SQLITE_NULL ? sqlite3_value_int(argv[index]) : fallback;
}

template <void (*Body)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        Body(ctx, argc, argv);
    } catch (const SqlError& e) {
        sqlite3_result_error(ctx, e.message.c_str(), int(e.message.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- SQL Server's types in arithmetic ---------------------------------------------------------

enum class TypeClass { Text, Integer, Exact, Approximate };

struct ArithType {
    char letter;
    const char* name;
    int rank;  // SQL Server's type precedence: the higher gives the result's type
    TypeClass kind;
};

constexpr ArithType kArithTypes[] = {
    {kArithFloat, "float", 15, TypeClass::Approximate}, {'R', "real", 14, TypeClass::Approximate},
    {'D', "decimal", 13, TypeClass::Exact},             {kArithNumeric, "numeric", 13, TypeClass::Exact},
    {'M', "money", 12, TypeClass::Exact},               {'Y', "smallmoney", 11, TypeClass::Exact},
    {'B', "bigint", 10, TypeClass::Integer},            {kArithInt, "int", 9, TypeClass::Integer},
    {kArithSmallint, "smallint", 8, TypeClass::Integer}, {'T', "tinyint", 7, TypeClass::Integer},
    {'b', "bit", 6, TypeClass::Integer},                {kArithNvarchar, "nvarchar", 4, TypeClass::Text},
    {'n', "nchar", 3, TypeClass::Text},                 {kArithVarchar, "varchar", 2, TypeClass::Text},
    {kArithChar, "char", 1, TypeClass::Text},
};

const ArithType* arithType(char letter) {
    for (const ArithType& t : kArithTypes)
        if (t.letter == letter) return &t;
    return nullptr;
}

// Whether the type is a decimal one (decimal, numeric, money), or a decimal or float one.
bool isExact(char letter) {
    const ArithType* t = arithType(letter);
    return t && t->kind == TypeClass::Exact;
}

bool hasFraction(char letter) {
    const ArithType* t = arithType(letter);
    return t && (t->kind == TypeClass::Exact || t->kind == TypeClass::Approximate);
}

// ---- arithmetic and '+' ---------------------------------------------------------------------

enum class Op { Add, Subtract, Multiply, Divide, Modulo, And, Or, Xor };

const char* opName(Op op) {
    switch (op) {
    case Op::Add: return "add";
    case Op::Subtract: return "subtract";
    case Op::Multiply: return "multiply";
    case Op::Divide: return "divide";
    case Op::Modulo: return "modulo";
    case Op::And: return "'&'";
    case Op::Or: return "'|'";
    case Op::Xor: return "'^'";
    }
    return "";
}

std::optional<Op> operatorOf(char c) {
    switch (c) {
    case '+': return Op::Add;
    case '-': return Op::Subtract;
    case '*': return Op::Multiply;
    case '/': return Op::Divide;
    case '%': return Op::Modulo;
    case '&': return Op::And;
    case '|': return Op::Or;
    case '^': return Op::Xor;
    default: return std::nullopt;
    }
}

bool isBitwise(Op op) { return op == Op::And || op == Op::Or || op == Op::Xor; }

// A text operand meeting a number takes the number's type, as SQL Server's type precedence says.
// textType names the text's own type in a refusal.
Value textAsNumberLike(const Value& text, const Value& number, const char* textType) {
    Value out;
    if (number.type == Type::Int) {
        const auto n = textToInt(text.text);
        if (!n) throw SqlError{intConversionError(text.text, textType, "int")};
        out.type = Type::Int;
        out.i = *n;
    } else {
        const auto d = textToFloat(text.text);
        if (!d) throw SqlError{floatConversionError(textType, "float")};
        out.type = Type::Float;
        out.f = *d;
    }
    return out;
}

// A value that an operation gives, as a function result would hand it to the next: a text that
// is a date-time counts as one.
Value textValue(std::string_view text) {
    Value v;
    v.type = isDateTimeText(text) ? Type::DateTime : Type::Text;
    v.text = text;
    return v;
}

// The whole number a bitwise operator works on.
sqlite3_int64 bitsOf(const Value& v) {
    if (v.type == Type::Int) return v.i;
    if (!std::isfinite(v.f) || std::fabs(v.f) >= 9.2e18)
        throw SqlError{"Arithmetic overflow error converting expression to data type bigint."};
    return sqlite3_int64(std::trunc(v.f));
}

// The numbers' operation. Whether the operator takes their types is settled before: a real that
// comes to the modulo operator is a decimal, whose remainder keeps its fraction.
Value numberValue(Op op, const Value& a, const Value& b) {
    // SQL Server's error 8134, whatever the types of the numbers
    if ((op == Op::Divide || op == Op::Modulo) && (b.type == Type::Int ? b.i == 0 : b.f == 0))
        throw SqlError{"Divide by zero error encountered."};
    Value out;
    if (isBitwise(op)) {
        const sqlite3_int64 x = bitsOf(a), y = bitsOf(b);
        out.i = op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x ^ y);
        out.type = Type::Int;
        return out;
    }
    if (a.type == Type::Int && b.type == Type::Int) {
        bool overflow = false;
        switch (op) {
        case Op::Add: overflow = __builtin_add_overflow(a.i, b.i, &out.i); break;
        case Op::Subtract: overflow = __builtin_sub_overflow(a.i, b.i, &out.i); break;
        case Op::Multiply: overflow = __builtin_mul_overflow(a.i, b.i, &out.i); break;
        default:  // divide, modulo
            if (a.i == INT64_MIN && b.i == -1) overflow = true;
            else out.i = op == Op::Divide ? a.i / b.i : a.i % b.i;
            break;
        }
        if (overflow) throw SqlError{"Arithmetic overflow error converting expression to data type bigint."};
        out.type = Type::Int;
        return out;
    }
    const double x = a.type == Type::Int ? double(a.i) : a.f;
    const double y = b.type == Type::Int ? double(b.i) : b.f;
    switch (op) {
    case Op::Add: out.f = x + y; break;
    case Op::Subtract: out.f = x - y; break;
    case Op::Multiply: out.f = x * y; break;
    case Op::Divide: out.f = x / y; break;
    default:  // modulo: the sign is the dividend's, as SQL Server's
        out.f = std::fmod(x, y);
        break;
    }
    out.type = std::isnan(out.f) ? Type::Null : Type::Float;  // as SQLite holds a NaN
    return out;
}

bool isNumber(const Value& v) { return v.type == Type::Int || v.type == Type::Float; }

// What SQL Server's a op b gives by the operands' types: texts added, a date-time and days, numbers
// (a text meeting a number taken as one). textA and textB name the texts' types in a refusal. The
// texts it makes go into 'texts', which outlives them.
Value operate(Op op, Value a, const char* textA, Value b, const char* textB, std::deque<std::string>& texts) {
    if (a.type == Type::Null || b.type == Type::Null) return Value{};
    if (a.type == Type::Blob || b.type == Type::Blob)
        throw SqlError{std::string("Operand data type varbinary is invalid for ") + opName(op) + " operator."};
    // datetime +/- a number of days
    if ((op == Op::Add || op == Op::Subtract) && a.type == Type::DateTime && isNumber(b)) {
        const double days = b.type == Type::Int ? double(b.i) : b.f;
        const qint64 ms = qint64(std::llround(days * 86400000.0)) * (op == Op::Add ? 1 : -1);
        return textValue(texts.emplace_back(dateTimeText(dateTimeFromText(a.text).addMSecs(ms))));
    }
    if (op == Op::Add && b.type == Type::DateTime && isNumber(a)) {
        const double days = a.type == Type::Int ? double(a.i) : a.f;
        return textValue(
            texts.emplace_back(dateTimeText(dateTimeFromText(b.text).addMSecs(qint64(std::llround(days * 86400000.0))))));
    }
    if (a.type == Type::DateTime || b.type == Type::DateTime) throw SqlError{kDateConversionError};
    const bool isTextA = a.type == Type::Text, isTextB = b.type == Type::Text;
    if (isTextA && isTextB) {
        if (op != Op::Add)
            throw SqlError{std::string("Operand data type ") + textA + " is invalid for " + opName(op) + " operator."};
        std::string& s = texts.emplace_back();
        s.reserve(a.text.size() + b.text.size());
        s.append(a.text).append(b.text);
        return textValue(s);
    }
    if (isTextA) a = textAsNumberLike(a, b, textA);
    if (isTextB) b = textAsNumberLike(b, a, textB);
    return numberValue(op, a, b);
}

// vel_arith(program, operand, …): an expression of + - * / % & | ^ in postfix order, the program
// holding for each operand in turn the letter of its type (arithTypeLetter, kArithUnknown,
// kArithParameter) and the operators where they apply to the two values before them. Each
// operation goes as SQL Server's would, on the types SQL Server gives its operands and its result.
void arithmetic(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    struct Item {
        Value value;
        char type;
    };
    // The type of an operand: its letter's, or where that tells none, what the value is.
    auto typeOf = [](const Item& item) -> char {
        if (arithType(item.type)) return item.type;
        switch (item.value.type) {
        case Type::Int: return item.type == kArithParameter ? 'B' : kArithInt;
        case Type::Float: return kArithFloat;
        case Type::Text: return kArithNvarchar;
        default: return kArithUnknown;  // NULL, a date-time, binary data: the operation tells
        }
    };
    auto textName = [](char type) {
        const ArithType* t = arithType(type);
        return t && t->kind == TypeClass::Text ? t->name : "nvarchar";
    };
    const std::string_view program = textOf(argv[0]);
    std::vector<Item> operands;  // in the program's order
    std::vector<Item> stack;
    // The types first, as SQL Server settles them before it computes: an operation it refuses for
    // the types of its operands fails before any other can (dividing by zero, say). An operand of
    // no known type has the type of its value here, an operation's result of such none.
    for (const char c : program) {
        if (!operatorOf(c)) {
            if (c != kArithUnknown && c != kArithParameter && !arithType(c))
                throw SqlError{"vel_arith: no such operator"};
            if (operands.size() + 1 >= size_t(argc))
                throw SqlError{"vel_arith: more operands in the program than given"};
            operands.push_back({valueOf(argv[operands.size() + 1]), c});
            stack.push_back({Value{}, typeOf(operands.back())});
            continue;
        }
        if (stack.size() < 2) throw SqlError{"vel_arith: an operator without its operands"};
        const char b = stack.back().type;
        stack.pop_back();
        stack.back().type = arithResultType(c, stack.back().type, b);
    }
    if (stack.size() != 1 || operands.size() + 1 != size_t(argc))
        throw SqlError{"vel_arith: the program does not match its operands"};
    std::deque<std::string> texts;
    stack.clear();
    size_t next = 0;
    for (const char c : program) {
        const std::optional<Op> op = operatorOf(c);
        if (!op) {
            stack.push_back(operands[next++]);
            continue;
        }
        Item b = stack.back();
        stack.pop_back();
        Item& a = stack.back();
        const char typeA = typeOf(a), typeB = typeOf(b);
        const char type = arithResultType(c, typeA, typeB);
        if (*op == Op::Divide && hasFraction(type)) {
            // a decimal quotient keeps its fraction, of whole numbers that SQLite holds as integers too
            for (Value* v : {&a.value, &b.value}) {
                if (v->type != Type::Int) continue;
                v->type = Type::Float;
                v->f = double(v->i);
            }
        }
        a.value = operate(*op, a.value, textName(typeA), b.value, textName(typeB), texts);
        if (a.value.type == Type::Float && a.value.f == 0 && isExact(type)) a.value.f = 0;  // a decimal has no -0
        a.type = type;
    }
    const Value& result = stack.back().value;
    switch (result.type) {
    case Type::Null: return sqlite3_result_null(ctx);
    case Type::Int: return sqlite3_result_int64(ctx, result.i);
    case Type::Float: return sqlite3_result_double(ctx, result.f);
    case Type::Blob: return sqlite3_result_value(ctx, argv[1]);  // a lone operand
    default: return resultText(ctx, result.text);
    }
}

// ---- text functions -------------------------------------------------------------------------

// LEN: characters without the trailing blanks.
void lenFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    if (v.type == Type::Null) return sqlite3_result_null(ctx);
    if (v.type == Type::Blob) return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    std::string owned;
    std::string_view t = v.text;
    if (v.type != Type::Text) {
        owned = implicitText(v);
        t = owned;
    }
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    sqlite3_result_int64(ctx, sqlite3_int64(charCount(t)));
}

// The text of any argument, as SQL Server converts it for a string function.
struct TextArg {
    std::string owned;
    std::string_view text;
    explicit TextArg(sqlite3_value* arg) {
        const Value v = valueOf(arg);
        if (v.type == Type::Text) {
            text = v.text;
        } else {
            owned = implicitText(v);
            text = owned;
        }
    }
};

// SUBSTRING(s, start, length): positions before 1 count towards the length.
void substringFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    const sqlite3_int64 start = sqlite3_value_int64(argv[1]);
    const sqlite3_int64 length = sqlite3_value_int64(argv[2]);
    if (length < 0) throw SqlError{"Invalid length parameter passed to the substring function."};
    const sqlite3_int64 first = start < 1 ? 1 : start;
    const sqlite3_int64 end = start + length;  // exclusive, 1-based
    if (end <= first) return resultText(ctx, std::string_view());
    const TextArg s(argv[0]);
    resultText(ctx, charSlice(s.text, size_t(first - 1), size_t(end - first)));
}

template <bool Left>
void leftRightFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        throw SqlError{std::string("Invalid length parameter passed to the ") + (Left ? "left" : "right") +
                       " function."};
    const TextArg s(argv[0]);
    const size_t count = charCount(s.text);
    const size_t take = size_t(n) < count ? size_t(n) : count;
    resultText(ctx, Left ? charSlice(s.text, 0, take) : charSlice(s.text, count - take, take));
}

// CONCAT: NULL is an empty text, numbers and dates their text.
void concatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string s;
    for (int i = 0; i < argc; ++i) {
        const Value v = valueOf(argv[i]);
        if (v.type == Type::Text) s.append(v.text);
        else s += implicitText(v);
    }
    resultText(ctx, s);
}

bool isAscii(std::string_view t) {
    for (unsigned char c : t)
        if (c & 0x80) return false;
    return true;
}

template <bool Upper>
void caseFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    if (v.type == Type::Null) return sqlite3_result_null(ctx);
    const TextArg s(argv[0]);
    if (isAscii(s.text)) return resultText(ctx, Upper ? sql::upperAscii(s.text) : sql::lowerAscii(s.text));
    const QString q = QString::fromUtf8(s.text.data(), qsizetype(s.text.size()));
    resultText(ctx, (Upper ? q.toUpper() : q.toLower()).toStdString());
}

QString qText(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }

// REPLACE under the default collation: the search text matches without regard to letter case.
void replaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    const TextArg s(argv[0]), find(argv[1]), with(argv[2]);
    if (find.text.empty()) return resultText(ctx, s.text);
    QString q = qText(s.text);
    q.replace(qText(find.text), qText(with.text), Qt::CaseInsensitive);
    resultText(ctx, q.toStdString());
}

// CHARINDEX(find, s [, start]): 1-based position, 0 when absent.
void charindexFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    const TextArg find(argv[0]), s(argv[1]);
    const int start = std::max(1, intArg(argv, argc, 2, 1));
    const QString hay = qText(s.text);
    const qsizetype at = hay.indexOf(qText(find.text), start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : sqlite3_int64(at + 1));
}

// ---- CAST / CONVERT -------------------------------------------------------------------------

// vel_to_text(x, length, pad, style): length -1 for max; pad fills char(n) with blanks.
void toTextFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    if (v.type == Type::Null) return sqlite3_result_null(ctx);
    const int length = intArg(argv, argc, 1, -1);
    const bool pad = intArg(argv, argc, 2, 0) != 0;
    const int style = intArg(argv, argc, 3, -1);
    std::string s;
    if (v.type == Type::DateTime) s = sqlServerDateTimeText(dateTimeFromText(v.text), style < 0 ? 0 : style);
    else s = implicitText(v);
    if (length >= 0) {
        const size_t count = charCount(s);
        if (count > size_t(length)) s = std::string(charSlice(s, 0, size_t(length)));
        else if (pad) s.append(size_t(length) - count, ' ');
    }
    resultText(ctx, s);
}

// vel_to_binary(x, length, pad, origin): a binary value as it is; the text of a literal as SQL
// Server holds it, a varchar literal one byte a character and an N'literal' in UTF-16. Other texts,
// numbers and dates are refused by name: their bytes depend on a type the engine does not keep.
// The value is cut to length (-1: max), and pad fills binary(n) with zero bytes.
void toBinaryFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    if (v.type == Type::Null) return sqlite3_result_null(ctx);
    const int length = intArg(argv, argc, 1, -1);
    const bool pad = intArg(argv, argc, 2, 0) != 0;
    const int origin = intArg(argv, argc, 3, kOriginNvarchar);
    const bool text = v.type == Type::Text || v.type == Type::DateTime;
    std::string bytes;
    if (v.type == Type::Blob) {
        bytes.assign(bytesOf(argv[0]));
    } else if (text && origin == kOriginVarchar && isAscii(v.text)) {
        bytes.assign(v.text);
    } else if (text && origin == kOriginNvarcharLiteral) {
        for (const QChar c : qText(v.text)) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
    } else {
        const char* from = v.type == Type::Int     ? "int"
                           : v.type == Type::Float ? "float"
                           : origin == kOriginVarchar ? "varchar"
                                                      : "nvarchar";
        throw SqlError{std::string("Conversion from ") + from + " to binary is not supported on the embedded engine."};
    }
    if (length >= 0) bytes.resize(pad ? size_t(length) : std::min(bytes.size(), size_t(length)), '\0');
    sqlite3_result_blob(ctx, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
}

// vel_to_int(x, origin, bit)
void toIntFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    const int origin = intArg(argv, argc, 1, kOriginNvarchar);
    const bool bit = intArg(argv, argc, 2, 0) != 0;
    sqlite3_int64 n = 0;
    switch (v.type) {
    case Type::Null: return sqlite3_result_null(ctx);
    case Type::Int: n = v.i; break;
    case Type::Float:
        if (bit) {  // any number but 0 is 1, a fraction too
            n = v.f != 0;
            break;
        }
        if (!std::isfinite(v.f) || std::fabs(v.f) >= 9.2e18)
            throw SqlError{"Arithmetic overflow error converting expression to data type int."};
        n = sqlite3_int64(std::trunc(v.f));
        break;
    case Type::Text: {
        if (bit) {
            const std::string_view t = trimBlanks(v.text);
            if (t.size() == 4 && QString(qText(t)).compare("true", Qt::CaseInsensitive) == 0) n = 1;
            else if (t.size() == 5 && QString(qText(t)).compare("false", Qt::CaseInsensitive) == 0) n = 0;
            else if (auto i = textToInt(t)) n = *i;
            else throw SqlError{intConversionError(v.text, textTypeName(origin), "bit")};
            break;
        }
        const auto i = textToInt(v.text);
        if (!i) throw SqlError{intConversionError(v.text, textTypeName(origin), "int")};
        n = *i;
        break;
    }
    case Type::DateTime:
    case Type::Blob:
        throw SqlError{"Explicit conversion to data type int is not allowed."};
    }
    sqlite3_result_int64(ctx, bit ? (n != 0 ? 1 : 0) : n);
}

double floatValue(const Value& v, int origin, const char* type) {
    switch (v.type) {
    case Type::Int: return double(v.i);
    case Type::Float: return v.f;
    case Type::Text:
        if (auto d = textToFloat(v.text)) return *d;
        throw SqlError{floatConversionError(textTypeName(origin), type)};
    default:
        throw SqlError{std::string("Explicit conversion to data type ") + type + " is not allowed."};
    }
}

// vel_to_float(x, origin)
void toFloatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    if (v.type == Type::Null) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, floatValue(v, intArg(argv, argc, 1, kOriginNvarchar), "float"));
}

// vel_to_decimal(x, scale, origin): rounded half away from zero to the scale.
void toDecimalFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    if (v.type == Type::Null) return sqlite3_result_null(ctx);
    const int scale = intArg(argv, argc, 1, 0);
    const double d = floatValue(v, intArg(argv, argc, 2, kOriginNvarchar), "numeric");
    if (scale <= 0) return sqlite3_result_int64(ctx, sqlite3_int64(std::round(d)));
    const double f = std::pow(10.0, scale);
    sqlite3_result_double(ctx, std::round(d * f) / f);
}

// vel_to_datetime(x, style, dateOnly)
void toDateTimeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Value v = valueOf(argv[0]);
    const int style = intArg(argv, argc, 1, -1);
    const bool dateOnly = intArg(argv, argc, 2, 0) != 0;
    QDateTime dt;
    switch (v.type) {
    case Type::Null: return sqlite3_result_null(ctx);
    case Type::DateTime: dt = dateTimeFromText(v.text); break;
    case Type::Text:
        dt = sqlServerParseDateTime(v.text, style);
        if (!dt.isValid()) throw SqlError{kDateConversionError};
        break;
    case Type::Int:
    case Type::Float: {
        // a number is days since 1900-01-01
        const double days = v.type == Type::Int ? double(v.i) : v.f;
        dt = QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(qint64(std::llround(days * 86400000.0)));
        break;
    }
    case Type::Blob: throw SqlError{"Explicit conversion to data type datetime is not allowed."};
    }
    if (dateOnly) dt = QDateTime(dt.date(), QTime(0, 0));
    resultText(ctx, dateTimeText(dt));
}

// ---- values written into columns --------------------------------------------------------------

// The UTF-16 units of UTF-8 text, as SQL Server counts the characters of n-types (and the bytes
// of varchar in its single-byte code page, where a character beyond it becomes one '?' a unit):
// a character beyond the basic plane takes two.
size_t utf16Units(std::string_view t) {
    size_t n = 0;
    for (unsigned char c : t) {
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;
    }
    return n;
}

// Byte offset of the first character that does not fit in 'units' UTF-16 units (a character of
// two units that the limit would split does not); t.size() when all fit.
size_t unitsOffset(std::string_view t, size_t units) {
    size_t n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
        if (n > units) return i;
    }
    return t.size();
}

// The text a number takes in a text column, as SQLite writes it there.
std::string storedNumberText(const FitValue& v) {
    if (v.type == FitValue::Integer) return std::to_string(v.integer);
    char buf[64];
    sqlite3_snprintf(int(sizeof buf), buf, "%!.15g", v.real);
    return buf;
}

// A whole number stored into a tinyint, smallint or int column: outside the type's range it is
// refused. A text that is no whole number is left to the column as it comes.
void requireRange(const FitValue& v, int kind) {
    const long long low = kind == kFitTinyint ? 0 : kind == kFitSmallint ? -32768 : -2147483648LL;
    const long long high = kind == kFitTinyint ? 255 : kind == kFitSmallint ? 32767 : 2147483647LL;
    bool inRange = true;
    if (v.type == FitValue::Integer) {
        inRange = v.integer >= low && v.integer <= high;
    } else if (v.type == FitValue::Float) {
        const double d = std::trunc(v.real);  // SQL Server drops the fraction
        inRange = d >= double(low) && d <= double(high);
    } else if (v.type == FitValue::Text) {
        const std::string_view t = trimBlanks(v.text);
        const size_t first = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
        if (first == t.size() || !std::all_of(t.begin() + first, t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        const auto n = textToInt(t);  // none: beyond even bigint
        inRange = n && *n >= low && *n <= high;
    }
    if (!inRange)
        throw Error(std::string("Arithmetic overflow error converting expression to data type ") +
                    (kind == kFitTinyint ? "tinyint" : kind == kFitSmallint ? "smallint" : "int") + ".");
}

// vel_fit(x, kind, width, table, column): x as a column of that kind and width stores it, or SQL
// Server's refusal naming the table and the column.
void fitFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Value in = valueOf(argv[0]);
    FitValue value;
    value.type = in.type == Type::Null    ? FitValue::Null
                 : in.type == Type::Int   ? FitValue::Integer
                 : in.type == Type::Float ? FitValue::Float
                 : in.type == Type::Blob  ? FitValue::Blob
                                          : FitValue::Text;  // a date-time too: text as it is stored
    value.integer = in.i;
    value.real = in.f;
    value.text = in.text;
    if (in.type == Type::Blob) value.text = bytesOf(argv[0]);
    if (const auto cut =
            fitValue(value, sqlite3_value_int(argv[1]), sqlite3_value_int64(argv[2]), textOf(argv[3]), textOf(argv[4])))
        return resultText(ctx, value.text.substr(0, *cut));
    sqlite3_result_value(ctx, argv[0]);
}

void nowFn(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* connection = static_cast<const SqliteConnection*>(sqlite3_user_data(ctx));
    resultText(ctx, dateTimeText(connection->serverClock().now()));
}

void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, value [, escape]) is how SQLite calls "value LIKE pattern"
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    const TextArg pattern(argv[0]), value(argv[1]);
    int escape = -1;
    if (argc == 3) {
        const TextArg e(argv[2]);
        const QString q = qText(e.text);
        if (q.size() != 1) throw SqlError{"The invalid escape character \"" + std::string(e.text) + "\" was specified in a LIKE predicate."};
        escape = q[0].unicode();
    }
    sqlite3_result_int(ctx, sqlServerLike(value.text, pattern.text, escape) ? 1 : 0);
}

// The level below a row of a recursive common table expression (the translator adds the call):
// past the limit (0: none) the statement fails with SQL Server's message 530.
void recursionFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const sqlite3_int64 next = sqlite3_value_int64(argv[0]) + 1;
    const sqlite3_int64 limit = sqlite3_value_int64(argv[1]);
    if (limit > 0 && next > limit)
        throw SqlError{"The statement terminated. The maximum recursion " + std::to_string(limit) +
                       " has been exhausted before statement completion."};
    sqlite3_result_int64(ctx, next);
}

struct Definition {
    const char* name;
    int args;  // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic = true;
    void* data = nullptr;
};

// LIKE ------------------------------------------------------------------------------------------

QChar fold(QChar c) { return c.toCaseFolded(); }

// Matches pattern[p..] at a set "[...]" starting at p (just past '['); returns the index past ']'
// and whether c is in the set, or -1 when the set is not closed.
qsizetype matchSet(const QString& pattern, qsizetype p, QChar c, bool& in) {
    bool negate = false;
    if (p < pattern.size() && pattern[p] == '^') {
        negate = true;
        ++p;
    }
    bool found = false;
    const qsizetype start = p;
    while (p < pattern.size() && (pattern[p] != ']' || p == start)) {
        QChar lo = fold(pattern[p]);
        if (p + 2 < pattern.size() && pattern[p + 1] == '-' && pattern[p + 2] != ']') {
            const QChar hi = fold(pattern[p + 2]);
            if (c >= lo && c <= hi) found = true;
            p += 3;
        } else {
            if (c == lo) found = true;
            ++p;
        }
    }
    if (p >= pattern.size()) return -1;
    in = found != negate;
    return p + 1;
}

bool likeAt(const QString& v, qsizetype vi, const QString& pattern, qsizetype pi, int escape) {
    while (pi < pattern.size()) {
        const QChar pc = pattern[pi];
        if (escape >= 0 && pc.unicode() == escape && pi + 1 < pattern.size()) {
            if (vi >= v.size() || fold(v[vi]) != fold(pattern[pi + 1])) return false;
            ++vi;
            pi += 2;
            continue;
        }
        if (pc == '%') {
            while (pi < pattern.size() && pattern[pi] == '%') ++pi;
            if (pi == pattern.size()) return true;
            for (qsizetype k = vi; k <= v.size(); ++k)
                if (likeAt(v, k, pattern, pi, escape)) return true;
            return false;
        }
        if (vi >= v.size()) return false;
        if (pc == '_') {
            ++vi;
            ++pi;
            continue;
        }
        if (pc == '[') {
            bool in = false;
            const qsizetype next = matchSet(pattern, pi + 1, fold(v[vi]), in);
            if (next >= 0) {
                if (!in) return false;
                ++vi;
                pi = next;
                continue;
            }
            // an unclosed '[' stands for itself
        }
        if (fold(v[vi]) != fold(pc)) return false;
        ++vi;
        ++pi;
    }
    return vi == v.size();
}

}  // namespace

std::string sqlServerFloatText(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    std::string s(buf);
    // SQL Server writes three exponent digits: 1.23457e+006
    const size_t e = s.find('e');
    if (e != std::string::npos && e + 2 < s.size()) {
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        s = s.substr(0, e + 2) + digits;
    }
    return s;
}

std::string sqlServerDateTimeText(const QDateTime& value, int style) {
    const QDate d = value.date();
    const QTime t = value.time();
    auto f = [&](const char* format) { return value.toString(QString::fromLatin1(format)).toStdString(); };
    switch (style) {
    case 0:
    case 100: {
        static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        int hour = t.hour() % 12;
        if (hour == 0) hour = 12;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", months[d.month() - 1], d.day(), d.year(), hour,
                      t.minute(), t.hour() < 12 ? "AM" : "PM");
        return buf;
    }
    case 101: return f("MM/dd/yyyy");
    case 103: return f("dd/MM/yyyy");
    case 104: return f("dd.MM.yyyy");
    case 105: return f("dd-MM-yyyy");
    case 108: return f("HH:mm:ss");
    case 111: return f("yyyy/MM/dd");
    case 112: return f("yyyyMMdd");
    case 20:
    case 120: return f("yyyy-MM-dd HH:mm:ss");
    case 21:
    case 121: return f("yyyy-MM-dd HH:mm:ss.zzz");
    case 23: return f("yyyy-MM-dd");
    case 126: return t.msec() ? f("yyyy-MM-ddTHH:mm:ss.zzz") : f("yyyy-MM-ddTHH:mm:ss");
    default:
        throw Error(std::to_string(style) +
                    " is not a valid style number when converting from datetime to a character string.");
    }
}

QDateTime sqlServerParseDateTime(std::string_view text, int style) {
    const QString s = qText(trimBlanks(text));
    // the date part, then an optional time after a blank or 'T'
    qsizetype cut = s.indexOf(' ');
    if (cut < 0) cut = s.indexOf('T');
    const QString datePart = cut < 0 ? s : s.left(cut);
    const QString timePart = cut < 0 ? QString() : s.mid(cut + 1).trimmed();
    QDate date;
    if (datePart.size() == 8 && !datePart.contains('/') && !datePart.contains('-') && !datePart.contains('.')) {
        date = QDate::fromString(datePart, QStringLiteral("yyyyMMdd"));
    } else {
        const QStringList parts = datePart.split(QRegularExpression(QStringLiteral("[/.-]")));
        if (parts.size() != 3) return {};
        bool ok1 = false, ok2 = false, ok3 = false;
        const int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2), c = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3) return {};
        if (parts[0].size() == 4) date = QDate(a, b, c);                    // y m d
        else if (style == 103 || style == 104 || style == 105) date = QDate(c, b, a);  // d m y
        else date = QDate(c, a, b);                                         // m d y
    }
    if (!date.isValid()) return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
            time = QTime::fromString(timePart, QString::fromLatin1(format));
            if (time.isValid()) break;
        }
        if (!time.isValid()) return {};
    }
    return QDateTime(date, time);
}

bool sqlServerLike(std::string_view value, std::string_view pattern, int escape) {
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return likeAt(qText(value), 0, qText(pattern), 0, escape);
}

char arithTypeLetter(std::string_view typeName) {
    if (sql::equalsNoCase(typeName, "sysname")) return kArithNvarchar;
    for (const ArithType& t : kArithTypes)
        if (sql::equalsNoCase(typeName, t.name)) return t.letter;
    return kArithUnknown;
}

char arithResultType(char op, char a, char b) {
    const ArithType* x = arithType(a);
    const ArithType* y = arithType(b);
    if (!x || !y) {
        // only '+' gives a text, and only of two operands that may be texts
        const bool mayBeText = op == '+' && arithMayBeText(a) && arithMayBeText(b);
        return mayBeText ? kArithUnknown : kArithNoText;
    }
    auto refuse = [&](const char* what) {
        throw Error(std::string("The data types ") + x->name + " and " + y->name + " are incompatible in the " + what +
                    " operator.");
    };
    auto either = [&](TypeClass kind) { return x->kind == kind || y->kind == kind; };
    if (op == '%' && either(TypeClass::Approximate)) refuse("modulo");
    if ((op == '&' || op == '|' || op == '^') &&
        (either(TypeClass::Approximate) || either(TypeClass::Exact) ||
         (x->kind == TypeClass::Text && y->kind == TypeClass::Text)))
        refuse(op == '&' ? "'&'" : op == '|' ? "'|'" : "'^'");
    return y->rank > x->rank ? b : a;
}

char arithChosenType(char a, char b) {
    if (a == b) return a;
    if (a == kArithUnknown || b == kArithUnknown) return kArithUnknown;
    // a bound value is a bigint, a float or an nvarchar: a text only beside texts
    if (a == kArithParameter || b == kArithParameter) {
        const char other = a == kArithParameter ? b : a;
        return arithMayBeText(other) ? kArithParameter : kArithNumberParameter;
    }
    // SQL Server would turn a text into the number; the engine's value stays the one chosen
    if (arithMayBeText(a) != arithMayBeText(b)) return kArithUnknown;
    const ArithType* x = arithType(a);
    const ArithType* y = arithType(b);
    if (x && y) return y->rank > x->rank ? b : a;
    return a == kArithNumberParameter || b == kArithNumberParameter ? kArithNumberParameter : kArithNoText;
}

bool arithMayBeText(char type) {
    const ArithType* t = arithType(type);
    return t ? t->kind == TypeClass::Text : type != kArithNoText && type != kArithNumberParameter;
}

bool arithIsInteger(char type) {
    const ArithType* t = arithType(type);
    return t && t->kind == TypeClass::Integer;
}

std::optional<size_t> fitValue(const FitValue& v, int kind, long long width, std::string_view table,
                               std::string_view column) {
    if (v.type == FitValue::Null) return std::nullopt;
    if (kind != kFitText && kind != kFitBytes) {
        requireRange(v, kind);
        return std::nullopt;
    }
    const auto limit = size_t(width);
    auto refuse = [&] { throw Error(truncationMessage(v, kind, width, table, column)); };
    if (v.type == FitValue::Integer || v.type == FitValue::Float) {
        if (storedNumberText(v).size() > limit) refuse();
    } else if (v.type == FitValue::Blob || kind == kFitBytes) {
        if (v.text.size() > limit) refuse();
    } else if (v.text.size() > limit && utf16Units(v.text) > limit) {
        const size_t cut = unitsOffset(v.text, limit);
        if (v.text.find_first_not_of(' ', cut) != std::string_view::npos) refuse();
        return cut;
    }
    return std::nullopt;
}

std::string truncationMessage(const FitValue& v, int kind, long long width, std::string_view table,
                              std::string_view column) {
    const auto limit = size_t(std::max(width, 0LL));
    std::string shown;
    if (v.type == FitValue::Integer || v.type == FitValue::Float) {
        shown = storedNumberText(v).substr(0, limit);
    } else if (v.type == FitValue::Blob) {
        static const char digits[] = "0123456789ABCDEF";
        shown = "0x";
        for (const char c : v.text.substr(0, limit)) {
            shown += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
            shown += digits[static_cast<unsigned char>(c) & 0xF];
        }
    } else if (kind == kFitBytes) {
        size_t cut = std::min(limit, v.text.size());
        while (cut > 0 && cut < v.text.size() && (static_cast<unsigned char>(v.text[cut]) & 0xC0) == 0x80) --cut;
        shown = std::string(v.text.substr(0, cut));
    } else {
        shown = std::string(v.text.substr(0, unitsOffset(v.text, limit)));
    }
    return "String or binary data would be truncated in table '" + std::string(table) + "', column '" +
           std::string(column) + "'. Truncated value: '" + shown + "'.";
}

void registerSqlServerFunctions(sqlite3* db, const SqliteConnection& connection) {
    const Definition definitions[] = {
        {"vel_arith", -1, guarded<arithmetic>},
        {"vel_len", 1, guarded<lenFn>},
        {"vel_substring", 3, guarded<substringFn>},
        {"vel_left", 2, guarded<leftRightFn<true>>},
        {"vel_right", 2, guarded<leftRightFn<false>>},
        {"vel_concat", -1, guarded<concatFn>},
        {"vel_upper", 1, guarded<caseFn<true>>},
        {"vel_lower", 1, guarded<caseFn<false>>},
        {"vel_replace", 3, guarded<replaceFn>},
        {"vel_charindex", -1, guarded<charindexFn>},
        {"vel_to_text", -1, guarded<toTextFn>},
        {"vel_to_binary", -1, guarded<toBinaryFn>},
        {"vel_to_int", -1, guarded<toIntFn>},
        {"vel_to_float", -1, guarded<toFloatFn>},
        {"vel_to_decimal", -1, guarded<toDecimalFn>},
        {"vel_to_datetime", -1, guarded<toDateTimeFn>},
        // evaluated for each row written, never once ahead for a statement that may write none
        {"vel_fit", 5, guarded<fitFn>, false},
        {"vel_now", 0, guarded<nowFn>, false, const_cast<SqliteConnection*>(&connection)},
        {"vel_recursion", 2, guarded<recursionFn>},
        // replaces SQLite's own LIKE operator (2 and 3 arguments)
        {"like", 2, guarded<likeFn>},
        {"like", 3, guarded<likeFn>},
    };
    for (const Definition& d : definitions) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(db, d.name, d.args, flags, d.data, d.fn, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            throw Error(std::string("Cannot register function ") + d.name + ": " + sqliteMessage(db));
    }
}

}  // namespace db

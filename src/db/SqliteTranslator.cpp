#include "db/SqliteTranslator.h"

#include "db/SqliteCatalogue.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteSchema.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

namespace db {

using sql::Kind;
using sql::Token;

namespace {

// SQL Server hands out session ids from 51 up; so do we, one per connection of the process.
std::atomic<int> nextSpid{51};

constexpr size_t npos = size_t(-1);

// SQL Server's recursion limit of a common table expression, and the most OPTION (MAXRECURSION n)
// may set.
constexpr int kDefaultMaxRecursion = 100;
constexpr int kMaxRecursionLimit = 32767;

// Lower-case copy of a short word into buf; false when it is too long to be a keyword.
bool lowerWord(std::string_view w, std::array<char, 24>& buf, std::string_view& out) {
    if (w.size() >= buf.size()) return false;
    for (size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        buf[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    out = std::string_view(buf.data(), w.size());
    return true;
}

// Words that end an operand; everything else that is a plain word is a name.
bool isKeyword(std::string_view word) {
    static constexpr std::string_view words[] = {
        "all",     "and",       "any",    "apply",   "as",      "asc",     "between", "by",     "case",
        "collate", "cross",     "default", "delete", "desc",    "distinct", "else",   "end",    "escape",
        "except",  "exists",    "fetch",  "for",     "from",    "full",    "group",   "having", "in",
        "inner",   "insert",    "intersect", "into", "is",      "join",    "left",    "like",   "merge",
        "not",     "null",      "offset", "on",      "option",  "or",      "order",   "outer",  "output",
        "over",    "partition", "percent", "right",  "select",  "set",     "some",    "then",   "top",
        "union",   "update",    "using",  "values",  "when",    "where",   "with"};
    std::array<char, 24> buf;
    std::string_view lw;
    if (!lowerWord(word, buf, lw)) return false;
    return std::find(std::begin(words), std::end(words), lw) != std::end(words);
}

// The type of a function's result, where the translator knows it: its first argument's; int;
// ISNULL's (the first argument's, the replacement's where the first has none); or that of a value
// that is one of the arguments (arithChosenType), or one of those after the first (IIF's).
enum class ResultType : unsigned char { Unknown, FirstArgument, Int, Replacement, Chosen, ChosenAfterFirst };

// The SQL Server functions the embedded engine knows, and what they become.
struct Function {
    std::string_view name;
    std::string_view target;
    int minArgs;
    int maxArgs;  // -1: no limit
    bool text;    // a text result compares as the default collation
    ResultType result = ResultType::Unknown;
    bool compares = false;  // compares its arguments: they keep their collations
};

constexpr Function kFunctions[] = {
    {"count", "count", 1, 1, false, ResultType::Int},
    {"sum", "sum", 1, 1, false, ResultType::FirstArgument},
    {"avg", "avg", 1, 1, false, ResultType::FirstArgument},
    {"min", "min", 1, 1, true, ResultType::FirstArgument, true},
    {"max", "max", 1, 1, true, ResultType::FirstArgument, true},
    {"abs", "abs", 1, 1, false, ResultType::FirstArgument},
    {"round", "round", 2, 2, false, ResultType::FirstArgument},
    {"coalesce", "coalesce", 2, -1, true, ResultType::Chosen},
    {"isnull", "ifnull", 2, 2, true, ResultType::Replacement},
    {"nullif", "nullif", 2, 2, true, ResultType::FirstArgument, true},
    {"iif", "iif", 3, 3, true, ResultType::ChosenAfterFirst},
    {"upper", "vel_upper", 1, 1, true},
    {"lower", "vel_lower", 1, 1, true},
    {"ltrim", "ltrim", 1, 2, true},
    {"rtrim", "rtrim", 1, 2, true},
    {"trim", "trim", 1, 1, true},
    {"len", "vel_len", 1, 1, false, ResultType::Int},
    {"substring", "vel_substring", 3, 3, true},
    {"left", "vel_left", 2, 2, true},
    {"right", "vel_right", 2, 2, true},
    {"concat", "vel_concat", 2, 254, true},
    {"replace", "vel_replace", 3, 3, true},
    {"charindex", "vel_charindex", 2, 3, false, ResultType::Int},
    {"getdate", "vel_now", 0, 0, false},
    {"sysdatetime", "vel_now", 0, 0, false},
    {"row_number", "row_number", 0, 0, false},
    {"rank", "rank", 0, 0, false},
    {"dense_rank", "dense_rank", 0, 0, false},
    {"char", "char", 1, 1, true},
    {"nchar", "char", 1, 1, true},
    {"ascii", "unicode", 1, 1, false, ResultType::Int},
    // the catalogue's own, registered by SqliteSchema
    {"object_id", "OBJECT_ID", 1, 2, false},
    {"object_name", "OBJECT_NAME", 1, 2, true},
    {"col_name", "COL_NAME", 2, 2, true},
    {"unicode", "unicode", 1, 1, false, ResultType::Int},
};

const Function* findFunction(std::string_view name) {
    for (const Function& f : kFunctions)
        if (sql::equalsNoCase(f.name, name)) return &f;
    return nullptr;
}

const std::string kCollate = std::string(" COLLATE ") + kTextCollation;
// The collation a value that is surely no text is given where it is compared with a column of a
// number type and a part of it compares texts: SQLite hands the collation of a part on to the
// whole, where it would keep the column's index from serving the comparison.
const std::string kNumberCollate = " COLLATE BINARY";

// Whether the operator token compares its two sides.
bool isComparison(std::string_view op) {
    switch (op.empty() ? '\0' : op[0]) {
    case '=': return op.size() == 1;
    case '<': return op.size() == 1 || op == "<>" || op == "<=";
    case '>': return op.size() == 1 || op == ">=";
    case '!': return op == "!=" || op == "!<" || op == "!>";
    default: return false;
    }
}

// Whether a text literal (its token, quotes and all) is given the default collation: one with a
// letter or a character beyond ASCII in it, or a blank at its end. One of neither (a date, a
// number in quotes, '') compares by the bytes as by the collation with a text of the collation,
// and compared with a number or a date column leaves the column's index serving.
bool collatedLiteral(std::string_view token) {
    const size_t close = token.rfind('\'');
    if (close != std::string_view::npos && close > 0 && token[close - 1] == ' ') return true;
    return std::any_of(token.begin(), token.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    });
}

// Where the text that a conversion takes came from, for the wording of its errors and its bytes:
// a varchar (a literal or a value of a varchar or char type), an N'literal', anything else.
enum Origin : unsigned char { kUnknown, kVarchar, kNvarcharLiteral };

// A CAST/CONVERT target type.
struct TargetType {
    enum Kind { Text, Binary, Int, Bit, Float, Decimal, DateTime, Date } kind = Text;
    int length = 30;  // text and binary: -1 for max
    bool pad = false;
    int scale = 0;
    char arithType = kArithUnknown;  // the type in arithmetic (arithTypeLetter)
};

// The source columns of a MERGE, replaced by their values wherever Source.column appears.
struct MergeSource {
    std::string alias;
    std::vector<std::string> columns;
    std::vector<sql::Range> values;  // significant-token ranges
};

class Rewriter {
public:
    Rewriter(const std::vector<Token>& tokens, sql::Range range, const SqliteSchema& schema, int spid)
        : schema_(schema), spid_(spid) {
        t_.reserve(range.last - range.first);
        for (size_t i = range.first; i < range.last; ++i)
            if (tokens[i].significant()) t_.push_back(&tokens[i]);
        matchParentheses();
        queryHints();
        if (word(0, "with") && !op(1, "(")) {
            limitRecursion();
            matchParentheses();
        }
    }

    std::vector<SqliteStatement> run() {
        if (t_.empty()) return {};
        if (word(0, "merge")) return merge();
        if (!(word(0, "select") || word(0, "insert") || word(0, "update") || word(0, "delete") ||
              word(0, "with") || op(0, "(")))
            throw Error("Unsupported statement on the embedded engine: " + std::string(t_[0]->text));
        const size_t write = afterWith();
        if (word(write, "insert")) planInsert(write);
        else if (word(write, "update")) planUpdate(write);
        SqliteStatement out;
        out.sql.reserve(160);
        level(0, t_.size(), out);
        return {std::move(out)};
    }

private:
    // What the translation does at a token for a value written into a column with a check.
    using ColumnFit = WriteChecks::Fit;
    struct Mark {
        size_t end = 0;                  // 0: nothing starts at this token
        const ColumnFit* fit = nullptr;  // wrap the value [token, end) in vel_fit
        bool source = false;             // [token, end) is the SELECT that gives an INSERT its rows
        size_t literal = npos;           // write literals_[literal] in place of the value
    };

    // A column an operand names: the tokens of its name and of the table or alias before it
    // (npos for none), and whether a sign or ~ stands before it. Its type is looked up only when
    // an operation wants it.
    struct ColumnRef {
        size_t name = npos;
        size_t qualifier = npos;
        bool sign = false;
        bool complement = false;
    };

    // One item of an arithmetic expression in postfix order: an operand, or an operator that
    // applies to the two before it.
    struct Term {
        char op = 0;                // + - * / % & | ^; 0: an operand
        std::string text;           // an operand's translation
        char type = kArithUnknown;  // an operand's SQL Server type (arithTypeLetter), unless a column's
        bool number = false;        // a number literal: arithmetic on such alone may stay SQLite's own
        bool nonzero = false;       // a number literal other than 0: a division by it stays SQLite's own too
        ColumnRef column;
        std::string refusal;        // an operand's: SQL Server's refusal of the types inside it
    };
    using Postfix = std::vector<Term>;
    static Term operatorTerm(char op) {
        Term t;
        t.op = op;
        return t;
    }

    struct Operand {
        size_t start;
        size_t end;
        char type;
        bool number;
        bool nonzero;
        ColumnRef column;
        Postfix group;        // a parenthesised operand that is arithmetic itself: what it holds
        std::string refusal;  // and SQL Server's refusal of its types, if any (see level)
    };
    struct Run {
        std::vector<Operand> operands;
        std::string ops;
        int collations = 0;  // how many collations the values before it held (collations_)
        bool expectsOperand() const { return operands.size() == ops.size(); }
    };

    const Token& tok(size_t i) const { return *t_[i]; }
    bool word(size_t i, std::string_view w) const { return i < t_.size() && t_[i]->isWord(w); }
    bool op(size_t i, std::string_view o) const { return i < t_.size() && t_[i]->isOp(o); }
    bool isNameToken(size_t i) const {
        return i < t_.size() && (t_[i]->is(Kind::Name) || (t_[i]->is(Kind::Word) && !isKeyword(t_[i]->text)));
    }

    // The output position after a separating blank.
    static size_t mark(SqliteStatement& o) {
        if (!o.sql.empty()) o.sql += ' ';
        return o.sql.size();
    }

    // Whether two characters side by side could read as one token: operator characters ("- -" as
    // the comment "--", "/ *" as "/*", "< =" as "<="), or characters of words, numbers, names and
    // strings ("a b" as "ab", "' '" as a doubled quote).
    static bool mightJoin(char a, char b) {
        auto isOp = [](char c) { return c && std::string_view("-+*/%<>=!|&^~").find(c) != std::string_view::npos; };
        auto isWordish = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80 ||
                   std::string_view("_$@#.?:'\"[]").find(c) != std::string_view::npos;
        };
        return (isOp(a) && isOp(b)) || (isWordish(a) && isWordish(b));
    }

    // Appends text written right after what is there (no separating blank), except where the two
    // would join into another token: a blank stands between them then.
    static void adjoin(SqliteStatement& o, std::string_view text) {
        if (!o.sql.empty() && !text.empty() && mightJoin(o.sql.back(), text.front())) o.sql += ' ';
        o.sql += text;
    }

    static void param(std::string_view token, SqliteStatement& o) {
        const std::string_view name = token.substr(1);
        size_t index = 0;
        while (index < o.params.size() && !sql::equalsNoCase(o.params[index], name)) ++index;
        if (index == o.params.size()) o.params.emplace_back(name);
        o.sql += '?';
        o.sql += std::to_string(index + 1);
    }

    // The translation of tokens [lo, hi) as a separate text (parameters still go into o).
    // type, when given, receives its SQL Server type. With bare, a value (an operand or an
    // arithmetic expression) comes without the collation of its result: the argument of a
    // function that compares no texts, which would hand the collation on to a comparison of the
    // function's result, a number's too, where it keeps an index from serving. SQL Server's
    // refusal of the types of operands inside is thrown, or where refusal is given, left there
    // when none is yet.
    std::string text(size_t lo, size_t hi, SqliteStatement& o, char* type = nullptr, bool bare = false,
                     std::string* refusal = nullptr) {
        const size_t start = o.sql.size();
        std::string refused;
        const Postfix postfix = level(lo, hi, o, type || bare || refusal, &refused);
        if (!refused.empty() && !refusal) throw Error(refused);
        if (refusal && refusal->empty()) *refusal = refused;
        if (type) *type = refused.empty() ? typeOf(postfix) : kArithUnknown;
        std::string s = o.sql.substr(start);
        o.sql.resize(start);
        if (!s.empty() && s.front() == ' ') s.erase(0, 1);
        if (bare && !postfix.empty()) {
            // the value as it stands inside any parentheses around it, written once more with the
            // collations it holds
            const int written = collations_;
            s = postfix.size() == 1 ? postfix[0].text : render(postfix, &refused);
            collations_ = written;
            withoutCollation(s);
        }
        return s;
    }

    // Gives the text written last the default collation.
    void collate(std::string& text) {
        text += kCollate;
        ++collations_;
    }

    // The text of a value without the collation of its result.
    void withoutCollation(std::string& value) {
        const size_t n = kCollate.size();
        if (value.size() > n && value.compare(value.size() - n, n, kCollate) == 0) {
            value.resize(value.size() - n);
            --collations_;
        }
    }

    // Comma-separated ranges of [lo, hi) at the top parenthesis level.
    std::vector<sql::Range> splitArgs(size_t lo, size_t hi) const {
        std::vector<sql::Range> out;
        if (lo >= hi) return out;
        out.reserve(16);
        size_t start = lo;
        for (size_t i = lo; i < hi; ++i) {
            if (op(i, "(")) i = match_[i];
            else if (tok(i).is(Kind::Op) && tok(i).text == ",") {
                out.push_back({start, i});
                start = i + 1;
            }
        }
        out.push_back({start, hi});
        for (const sql::Range& r : out)
            if (r.first >= r.last) throw Error("Incorrect syntax near ','.");
        return out;
    }

    size_t caseEnd(size_t i, size_t hi) const {
        int depth = 0;
        for (size_t j = i; j < hi; ++j) {
            if (word(j, "case")) ++depth;
            else if (word(j, "end") && --depth == 0) return j;
        }
        throw Error("Incorrect syntax near the keyword 'CASE'.");
    }

    // The next WHEN of a MERGE at the top level, or hi.
    size_t nextWhen(size_t i, size_t hi) const {
        for (; i < hi; ++i) {
            if (op(i, "(")) i = match_[i];
            else if (word(i, "case")) i = caseEnd(i, hi);
            else if (word(i, "when")) return i;
        }
        return hi;
    }

    void matchParentheses() {
        match_.assign(t_.size(), npos);
        std::vector<size_t> open;
        for (size_t i = 0; i < t_.size(); ++i) {
            if (t_[i]->isOp("(")) {
                open.push_back(i);
            } else if (t_[i]->isOp(")")) {
                if (open.empty()) throw Error("Incorrect syntax near ')'.");
                match_[open.back()] = i;
                match_[i] = open.back();
                open.pop_back();
            }
        }
        if (!open.empty()) throw Error("Incorrect syntax near '('.");
    }

    // ---- OPTION ( … ) and recursive common table expressions -----------------------------------

    // A token of the rewrite, kept for the life of the translation.
    const Token* made(Kind kind, std::string text) {
        texts_.push_back(std::move(text));
        made_.push_back(Token{kind, texts_.back()});
        return &made_.back();
    }

    // The statement's closing OPTION ( hint, … ): MAXRECURSION n sets the recursion limit (0:
    // none), the hints that only steer the plan (RECOMPILE, OPTIMIZE FOR UNKNOWN) are dropped, any
    // other is refused. The clause is taken off, as SQLite has none.
    void queryHints() {
        size_t i = 0;
        for (; i < t_.size(); ++i) {
            if (op(i, "(")) i = match_[i];
            else if (word(i, "option") && op(i + 1, "(") && match_[i + 1] == t_.size() - 1) break;
        }
        if (i >= t_.size()) return;
        if (i + 2 == t_.size() - 1) throw Error("Incorrect syntax near ')'.");
        for (const sql::Range& hint : splitArgs(i + 2, t_.size() - 1)) {
            const size_t n = hint.last - hint.first;
            if ((n == 1 && word(hint.first, "recompile")) ||
                (n == 3 && word(hint.first, "optimize") && word(hint.first + 1, "for") && word(hint.first + 2, "unknown")))
                continue;
            if (!word(hint.first, "maxrecursion"))
                throw Error("Unsupported query hint on the embedded engine: " + std::string(tok(hint.first).text));
            const bool number = hint.last == hint.first + 2 && tok(hint.first + 1).is(Kind::Number) &&
                                std::all_of(tok(hint.first + 1).text.begin(), tok(hint.first + 1).text.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
            if (!number) throw Error("Incorrect syntax near 'MAXRECURSION'.");
            const std::string_view digits = tok(hint.first + 1).text;
            const long long value = digits.size() > 10 ? kMaxRecursionLimit + 1 : std::stoll(std::string(digits));
            if (value > kMaxRecursionLimit)
                throw Error("The value " + std::string(digits) +
                            " specified for the MAXRECURSION option exceeds the allowed maximum of " +
                            std::to_string(kMaxRecursionLimit) + ".");
            maxRecursion_ = int(value);
        }
        t_.resize(i);
    }

    // Top-level parts [lo, hi) of a query joined by UNION [ALL], EXCEPT or INTERSECT.
    std::vector<sql::Range> queryParts(size_t lo, size_t hi) const {
        std::vector<sql::Range> parts;
        size_t start = lo;
        for (size_t i = lo; i < hi; ++i) {
            if (op(i, "(")) {
                i = match_[i];
            } else if (word(i, "union") || word(i, "except") || word(i, "intersect")) {
                parts.push_back({start, i});
                if (word(i + 1, "all")) ++i;
                start = i + 1;
            }
        }
        parts.push_back({start, hi});
        return parts;
    }

    // The top-level table references of a SELECT to the table named name: after FROM, JOIN or a
    // comma of the FROM clause.
    std::vector<size_t> referencesTo(sql::Range part, const std::string& name) const {
        std::vector<size_t> found;
        bool from = false;
        for (size_t i = part.first; i < part.last; ++i) {
            if (op(i, "(")) {
                i = match_[i];
                continue;
            }
            if (word(i, "from")) from = true;
            else if (word(i, "where") || word(i, "group") || word(i, "having") || word(i, "order")) from = false;
            auto startsTable = [&](size_t k) {
                return k >= part.first && (word(k, "from") || word(k, "join") || (from && op(k, ",")));
            };
            // name, or [dbo].name
            const bool afterTable =
                i > part.first && (startsTable(i - 1) || (i >= part.first + 3 && op(i - 1, ".") && isNameToken(i - 2) &&
                                                          sql::equalsNoCase(sql::identifier(tok(i - 2)), "dbo") &&
                                                          startsTable(i - 3)));
            if (afterTable && isNameToken(i) && !op(i + 1, ".") &&
                sql::equalsNoCase(sql::identifier(tok(i)), name))
                found.push_back(i);
        }
        return found;
    }

    // Where the select list of a SELECT part ends.
    size_t selectListEnd(sql::Range part) const {
        size_t i = part.first + 1;
        for (; i < part.last; ++i) {
            if (op(i, "(")) i = match_[i];
            else if (word(i, "from") || word(i, "where") || word(i, "group") || word(i, "having") ||
                     word(i, "order") || word(i, "into"))
                break;
        }
        return i;
    }

    // The column names of a recursive common table expression without a column list: those of
    // its first part's select list, as SQL Server names them.
    std::vector<const Token*> columnNames(sql::Range part, const std::string& cte) const {
        std::vector<const Token*> names;
        const std::vector<sql::Range> items = splitArgs(part.first + 1, selectListEnd(part));
        for (size_t k = 0; k < items.size(); ++k) {
            const sql::Range item = items[k];
            size_t name = npos;
            if (item.last - item.first >= 3 && isNameToken(item.first) && op(item.first + 1, "="))
                name = item.first;  // name = expression
            else if (isNameToken(item.last - 1) &&
                     (item.last - item.first == 1 || !(tok(item.last - 2).is(Kind::Op)) || op(item.last - 2, ".") ||
                      op(item.last - 2, ")")))
                name = item.last - 1;  // expression [AS] name, or a column
            if (op(item.last - 1, "*"))
                throw Error("A recursive common table expression that selects * needs a column list on the "
                            "embedded engine: '" + cte + "'.");
            if (name == npos)
                throw Error("No column name was specified for column " + std::to_string(k + 1) + " of '" + cte + "'.");
            names.push_back(t_[name]);
        }
        return names;
    }

    // One common table expression of a WITH prefix, name [(columns)] AS (body), by its tokens.
    struct Cte {
        sql::Range columns;  // empty without a column list
        sql::Range body;
        size_t end;          // the token after the body's ')'
    };

    // The common table expression whose name is at i; nothing when the tokens there are no such.
    std::optional<Cte> cteAt(size_t i) const {
        if (!isNameToken(i)) return std::nullopt;
        size_t j = i + 1;
        sql::Range columns{0, 0};
        if (op(j, "(")) {
            columns = {j + 1, match_[j]};
            j = match_[j] + 1;
        }
        if (!word(j, "as") || !op(j + 1, "(")) return std::nullopt;
        return Cte{columns, {j + 2, match_[j + 1]}, match_[j + 1] + 1};
    }

    // SQL Server stops a recursive common table expression at maxRecursion_ levels below its
    // anchor rows (error 530); SQLite never does. Each recursive one,
    //   name (columns) AS (anchor UNION ALL recursive part FROM name …),
    // becomes one that carries each row's level, and one of the same name that leaves it out:
    //   [name levels] (columns, vel_level) AS (anchor, 0 UNION ALL
    //       recursive part, vel_recursion(name.vel_level, limit) FROM [name levels] AS name …),
    //   name (columns) AS (SELECT columns FROM [name levels])
    // where vel_recursion gives the next level and fails the statement past the limit.
    void limitRecursion() {
        std::vector<const Token*> out{t_[0]};
        size_t i = 1;
        for (;;) {
            const std::optional<Cte> cte = cteAt(i);
            if (!cte) return;  // not a WITH the engine knows: left for SQLite to refuse
            if (!recursiveCte(i, cte->columns, cte->body, out))
                for (size_t k = i; k < cte->end; ++k) out.push_back(t_[k]);
            i = cte->end;
            if (!op(i, ",")) break;
            out.push_back(t_[i++]);
        }
        for (; i < t_.size(); ++i) out.push_back(t_[i]);
        t_ = std::move(out);
    }

    // Writes the two definitions that stand for a recursive common table expression; false
    // (nothing written) when it is not recursive.
    bool recursiveCte(size_t nameAt, sql::Range columns, sql::Range body, std::vector<const Token*>& out) {
        const std::string name = sql::identifier(tok(nameAt));
        const std::vector<sql::Range> parts = queryParts(body.first, body.last);
        std::vector<std::vector<size_t>> references;
        bool recursive = false;
        for (const sql::Range& part : parts) {
            references.push_back(referencesTo(part, name));
            recursive = recursive || !references.back().empty();
        }
        if (!recursive) return false;
        for (const sql::Range& part : parts)
            if (!word(part.first, "select"))
                throw Error("A part of the recursive common table expression '" + name +
                            "' that is not a SELECT is not supported on the embedded engine.");

        std::vector<const Token*> names;
        if (columns.last > columns.first) {
            for (const sql::Range& c : splitArgs(columns.first, columns.last)) names.push_back(t_[c.first]);
        } else {
            names = columnNames(parts[0], name);
        }
        const Token* levels = made(Kind::Name, sql::bracketName(name + " levels"));
        const Token* levelColumn = made(Kind::Word, "vel_level");
        const Token* comma = made(Kind::Op, ",");
        const Token* open = made(Kind::Op, "(");
        const Token* close = made(Kind::Op, ")");
        const Token* as = made(Kind::Word, "AS");
        const Token* limit = made(Kind::Number, std::to_string(maxRecursion_));
        std::vector<const Token*> bracketed;
        for (const Token* n : names) bracketed.push_back(made(Kind::Name, sql::bracketName(sql::identifier(*n))));
        auto namesList = [&] {
            for (size_t k = 0; k < bracketed.size(); ++k) {
                if (k) out.push_back(comma);
                out.push_back(bracketed[k]);
            }
        };
        auto columnList = [&](bool withLevel) {
            out.push_back(open);
            namesList();
            if (withLevel) {
                out.push_back(comma);
                out.push_back(levelColumn);
            }
            out.push_back(close);
        };

        out.push_back(levels);
        columnList(true);
        out.push_back(as);
        out.push_back(open);
        size_t k = body.first;
        for (size_t p = 0; p < parts.size(); ++p) {
            const sql::Range part = parts[p];
            for (; k < part.first; ++k) out.push_back(t_[k]);  // UNION ALL between the parts
            const size_t listEnd = selectListEnd(part);
            const std::vector<size_t>& refs = references[p];
            if (refs.size() > 1)
                throw Error("Recursive member of a common table expression '" + name +
                            "' has multiple recursive references.");
            for (; k < part.last; ++k) {
                if (k == listEnd) addLevel(refs, out, comma, open, close, levelColumn, limit);
                if (!refs.empty() && k == refs[0]) {
                    // the reference reads the rows with their level, under the name it had
                    out.push_back(levels);
                    if (!(word(k + 1, "as") && isNameToken(k + 2)) && !isNameToken(k + 1)) {
                        out.push_back(as);
                        out.push_back(t_[k]);
                    }
                    continue;
                }
                out.push_back(t_[k]);
            }
            if (listEnd == part.last) addLevel(refs, out, comma, open, close, levelColumn, limit);
        }
        out.push_back(close);

        out.push_back(comma);
        out.push_back(t_[nameAt]);
        columnList(false);
        out.push_back(as);
        out.push_back(open);
        out.push_back(made(Kind::Word, "SELECT"));
        namesList();
        out.push_back(made(Kind::Word, "FROM"));
        out.push_back(levels);
        out.push_back(close);
        return true;
    }

    // The level column of one part: 0 for an anchor; for the recursive part the next level of the
    // row it reads, through the guard.
    void addLevel(const std::vector<size_t>& refs, std::vector<const Token*>& out, const Token* comma,
                  const Token* open, const Token* close, const Token* levelColumn, const Token* limit) {
        out.push_back(comma);
        if (refs.empty()) {
            out.push_back(made(Kind::Number, "0"));
            return;
        }
        const size_t ref = refs[0];
        const size_t alias = word(ref + 1, "as") && isNameToken(ref + 2) ? ref + 2 : isNameToken(ref + 1) ? ref + 1 : ref;
        if (!recursionGuard_) recursionGuard_ = made(Kind::Word, "vel_recursion");
        out.push_back(recursionGuard_);
        out.push_back(open);
        out.push_back(t_[alias]);
        out.push_back(made(Kind::Op, "."));
        out.push_back(levelColumn);
        out.push_back(comma);
        out.push_back(limit);
        out.push_back(close);
    }

    // ---- arithmetic ---------------------------------------------------------------------------
    //
    // SQL Server's arithmetic (its types, integer division, the remainder of decimals, bitwise
    // operators, overflow, '+' of texts, dates plus days) is vel_arith's: one call evaluates a
    // whole expression of + - * / % & | ^ given in postfix order, "vel_arith(program, operand, …)",
    // where the program holds the letter of each operand's SQL Server type (arithTypeLetter: the
    // type of a literal, a column the catalogue knows, a CAST, a function of such; '.' for one
    // not known) and the operators. A parenthesised part of the expression is only an order in
    // the program, so the translation nests no deeper than the expression's operands do. An
    // operation SQL Server refuses for its operands' types is refused here, whether any row comes
    // to it or none. SQLite's own + - * / % give SQL Server's answer on whole number literals of
    // int (save a division by zero, which SQLite answers with NULL where SQL Server fails with its
    // error 8134): arithmetic on such alone is left to them.

    static constexpr size_t kMaxOperands = 126;  // SQLite takes 127 arguments to a function

    // SQL Server's precedence: * / % before + - & | ^, which are one level, left to right.
    static int precedence(char op) { return op == '*' || op == '/' || op == '%' ? 2 : 1; }

    // A part of the expression as it is written out: plain SQLite text, or a call being gathered.
    struct Fragment {
        bool plain = false;
        bool nonzero = false;           // plain: a number literal other than 0
        int precedence = 3;             // plain: of its last operator (3: an operand)
        char type = kArithUnknown;      // its SQL Server type
        std::string text;               // plain
        std::string program;            // a call: its program so far
        std::vector<std::string> args;  // and its operands
        char last = 0;                  // the operator applied last
    };

    static std::string call(const Fragment& p) {
        std::string s = "vel_arith('" + p.program + "'";
        for (const std::string& a : p.args) s += ", " + a;
        return s + ")";
    }

    // The letter of an operand of the program.
    static char programLetter(char type) {
        if (type == kArithNoText) return kArithUnknown;
        return type == kArithNumberParameter ? kArithParameter : type;
    }

    // The fragment as one operand of a call.
    static void asOperand(Fragment& p) {
        if (p.plain) {
            p.program = programLetter(p.type);
            p.args = {std::move(p.text)};
            p.plain = false;
        } else if (p.args.size() > 1) {
            p.args = {call(p)};
            p.program = programLetter(p.type);
        }
    }

    // Whether SQLite's own operator gives SQL Server's answer on the two plain fragments: on whole
    // numbers of int's types. (A numeric SQLite holds as an integer divides as one, a decimal
    // zero may have a sign.)
    static bool plainTakes(char op, const Fragment& a, const Fragment& b) {
        if (!arithIsInteger(a.type) || !arithIsInteger(b.type)) return false;
        switch (op) {
        case '+':
        case '-':
        case '*': return true;
        case '/':
        case '%': return b.nonzero;
        default: return false;  // & | ^: SQLite binds & and | after + and -, and has no ^
        }
    }

    // The SQL Server type of an operand.
    char termType(const Term& t) {
        if (t.column.name == npos) return t.type;
        return prefixed(columnType(t.column), t.column.sign, t.column.complement);
    }

    // The type of an operand with a sign or ~ before it: a sign leaves a number's type as it is,
    // ~ a whole number's; anything else they turn into a number that SQLite makes, whose type the
    // value tells.
    static char prefixed(char type, bool sign, bool complement) {
        if (complement && !arithIsInteger(type)) return kArithUnknown;
        if (sign && arithMayBeText(type) && type != kArithUnknown) return kArithUnknown;
        return type;
    }

    // The type SQL Server gives a number literal: float with an exponent, numeric with a decimal
    // point or beyond int, else int.
    static char numberType(std::string_view digits) {
        if (digits.find_first_of("eE") != std::string_view::npos) return kArithFloat;
        if (digits.find('.') != std::string_view::npos) return kArithNumeric;
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        const bool beyondInt = digits.size() > 10 || (digits.size() == 10 && digits > "2147483647");
        return beyondInt ? kArithNumeric : kArithInt;
    }

    // The SQL Server type of an expression in postfix order.
    char typeOf(const Postfix& postfix) {
        std::vector<char> stack;
        for (const Term& t : postfix) {
            if (!t.op) {
                stack.push_back(termType(t));
                continue;
            }
            const char b = stack.back();
            stack.pop_back();
            stack.back() = arithResultType(t.op, stack.back(), b);
        }
        return stack.size() == 1 ? stack.back() : kArithUnknown;
    }

    // The translation of an expression in postfix order. An operation SQL Server refuses for its
    // types throws its refusal, or with refusal given, leaves the first there.
    std::string render(const Postfix& postfix, std::string* refusal = nullptr) {
        std::vector<Fragment> stack;
        for (const Term& t : postfix) {
            if (!t.op) {
                if (!t.refusal.empty()) {  // refused inside the operand, before this expression's operations
                    if (!refusal) throw Error(t.refusal);
                    if (refusal->empty()) *refusal = t.refusal;
                }
                Fragment p;
                p.plain = t.number;
                p.nonzero = t.nonzero;
                p.type = termType(t);
                if (t.number) {
                    p.text = t.text;
                } else {
                    // the collation of an argument would hand itself on to a comparison of the result
                    p.program = programLetter(p.type);
                    p.args.push_back(t.text);
                    withoutCollation(p.args.back());
                }
                stack.push_back(std::move(p));
                continue;
            }
            Fragment b = std::move(stack.back());
            stack.pop_back();
            Fragment& a = stack.back();
            char type = kArithUnknown;
            try {
                type = arithResultType(t.op, a.type, b.type);
            } catch (const Error& e) {
                if (!refusal) throw;
                if (refusal->empty()) *refusal = e.what();
            }
            const int level = precedence(t.op);
            if (a.plain && b.plain && plainTakes(t.op, a, b)) {
                std::string left = a.precedence < level ? "(" + a.text + ")" : std::move(a.text);
                const std::string right = b.precedence <= level ? "(" + b.text + ")" : b.text;
                a.text = left + " " + t.op + " " + right;
                a.nonzero = false;
                a.precedence = level;
                a.type = type;
                continue;
            }
            if (a.plain) asOperand(a);
            if (b.plain) asOperand(b);
            // past SQLite's limit the fragment gathered so far becomes one operand
            if (a.args.size() + b.args.size() > kMaxOperands) asOperand(a);
            if (a.args.size() + b.args.size() > kMaxOperands) asOperand(b);
            a.program += b.program;
            a.program += t.op;
            for (std::string& arg : b.args) a.args.push_back(std::move(arg));
            a.last = t.op;
            a.type = type;
        }
        const Fragment& result = stack.back();
        if (result.plain) return result.text;
        // a text sum compares as the default collation; a number, as itself (an index on a
        // number column serves a comparison with it)
        std::string sum = call(result);
        if (result.last == '+' && arithMayBeText(result.type)) collate(sum);
        return sum;
    }

    // An operand written into o, in postfix order: what it holds where it is parenthesised
    // arithmetic, else itself.
    static Postfix postfixOf(Operand& p, const SqliteStatement& o) {
        if (!p.group.empty()) return std::move(p.group);
        return {Term{0, o.sql.substr(p.start, p.end - p.start), p.type, p.number, p.nonzero, p.column, p.refusal}};
    }

    // Rewrites a run "a op b op c …" by SQL Server's precedence (* / % before + - & | ^, left to
    // right) and gives it in postfix order (a lone operand only when asked, and with it SQL
    // Server's refusal of its types in refusal).
    Postfix flush(Run& run, SqliteStatement& o, bool lone, std::string* refusal) {
        Postfix sum;
        if (run.operands.empty() || (run.ops.empty() && !lone)) {
            if (!run.operands.empty() && !run.operands[0].refusal.empty()) throw Error(run.operands[0].refusal);
            run.operands.clear();
            return sum;
        }
        if (run.ops.empty() && refusal && refusal->empty()) *refusal = run.operands[0].refusal;
        if (!run.ops.empty() && run.expectsOperand())
            throw Error(std::string("Incorrect syntax near '") + run.ops.back() + "'.");
        auto operand = [&](Operand& p) { return postfixOf(p, o); };
        auto append = [](Postfix& to, Postfix&& from) {
            for (Term& t : from) to.push_back(std::move(t));
        };
        Postfix term = operand(run.operands[0]);
        char sumOp = 0;
        for (size_t k = 0; k < run.ops.size(); ++k) {
            const char c = run.ops[k];
            Postfix next = operand(run.operands[k + 1]);
            if (precedence(c) == 2) {
                append(term, std::move(next));
                term.push_back(operatorTerm(c));
                continue;
            }
            append(sum, std::move(term));
            if (sumOp) sum.push_back(operatorTerm(sumOp));
            sumOp = c;
            term = std::move(next);
        }
        append(sum, std::move(term));
        if (sumOp) sum.push_back(operatorTerm(sumOp));
        if (!run.ops.empty()) {
            const size_t start = run.operands[0].start;
            o.sql.resize(start);
            // the operation refused first is what SQL Server names: the operands' own refusals
            // are found again in their order
            o.sql += render(sum, lone ? refusal : nullptr);
        }
        run.operands.clear();
        run.ops.clear();
        return sum;
    }

    // ---- the types of columns -------------------------------------------------------------------

    // A table the statement reads or writes, by the name and alias it is given there; table is
    // what the catalogue knows of it (nullptr: a derived table, a common table expression, a
    // catalogue view or a table the catalogue does not hold).
    struct Source {
        std::string name;
        std::string alias;
        const WriteChecks* table = nullptr;
    };

    // Every table source of the statement, at any depth: after FROM, JOIN, APPLY, a comma of a
    // FROM list, UPDATE, INTO, USING, and DELETE, INSERT or MERGE before a name. Found the first
    // time a column's type is wanted.
    const std::vector<Source>& sources() {
        if (sourcesFound_) return sources_;
        sourcesFound_ = true;
        std::vector<std::string> ctes;
        if (word(0, "with")) {
            for (size_t i = 1;;) {
                const std::optional<Cte> cte = cteAt(i);
                if (!cte) break;
                ctes.push_back(sql::identifier(tok(i)));
                i = cte->end;
                if (!op(i, ",")) break;
                ++i;
            }
        }
        std::vector<bool> inFrom{false};  // by parenthesis depth: inside a FROM list
        for (size_t i = 0; i < t_.size(); ++i) {
            if (op(i, "(")) {
                inFrom.push_back(false);
                continue;
            }
            if (op(i, ")")) {
                if (inFrom.size() > 1) inFrom.pop_back();
                continue;
            }
            const bool starts = word(i, "from") || word(i, "join") || word(i, "apply") || word(i, "update") ||
                                word(i, "into") || word(i, "using") || (inFrom.back() && op(i, ",")) ||
                                ((word(i, "delete") || word(i, "insert") || word(i, "merge")) && isNameToken(i + 1));
            if (word(i, "from")) {
                inFrom.back() = true;
            } else if (word(i, "where") || word(i, "group") || word(i, "having") || word(i, "order") ||
                       word(i, "union") || word(i, "except") || word(i, "intersect") || word(i, "select") ||
                       word(i, "set") || word(i, "values") || word(i, "option") || word(i, "output")) {
                inFrom.back() = false;
            }
            if (starts) i = source(i + 1, ctes);
        }
        return sources_;
    }

    // The table source at i; returns the index of its last token (i - 1 where none is or where
    // its tokens are still to be read, as a derived table's).
    size_t source(size_t i, const std::vector<std::string>& ctes) {
        auto aliasAt = [&](size_t j) -> size_t {
            if (word(j, "as") && isNameToken(j + 1)) return j + 1;
            return isNameToken(j) ? j : npos;
        };
        if (op(i, "(")) {
            derivedTables_.push_back(i);
            const size_t alias = aliasAt(match_[i] + 1);
            sources_.push_back({{}, alias == npos ? std::string() : sql::identifier(tok(alias)), nullptr});
            return i - 1;
        }
        if (!isNameToken(i)) return i - 1;
        size_t last = i;
        while (op(last + 1, ".") && isNameToken(last + 2)) last += 2;
        Source s;
        s.name = sql::identifier(tok(last));
        // [database.]dbo.name: a table; another schema's (sys., INFORMATION_SCHEMA.) is a view
        const bool ownSchema = last == i || sql::equalsNoCase(sql::identifier(tok(last - 2)), "dbo");
        const bool cte = last == i && std::any_of(ctes.begin(), ctes.end(), [&](const std::string& c) {
                             return sql::equalsNoCase(c, s.name);
                         });
        if (ownSchema && !cte) s.table = schema_.writeChecks(s.name);
        const size_t alias = aliasAt(last + 1);
        if (alias != npos) s.alias = sql::identifier(tok(alias));
        sources_.push_back(std::move(s));
        return alias != npos ? alias : last;
    }

    // The SQL Server type of a column as the catalogue knows it; kArithUnknown where the name
    // may stand for more than one column or for one of a source the catalogue does not know.
    char columnType(const ColumnRef& ref) {
        // SQLite joins 64 tables at the most; past that the values tell, and a lookup stays short
        if (sources().size() > 64) return kArithUnknown;
        const std::string column = sql::identifier(tok(ref.name));
        const std::string qualifier = ref.qualifier == npos ? std::string() : sql::identifier(tok(ref.qualifier));
        char found = 0;
        for (const Source& s : sources()) {
            if (ref.qualifier != npos && !sql::equalsNoCase(s.alias.empty() ? s.name : s.alias, qualifier) &&
                !sql::equalsNoCase(s.name, qualifier))
                continue;
            if (!s.table) return kArithUnknown;
            const WriteChecks::Column* c = s.table->find(column);
            if (!c) {
                if (ref.qualifier != npos) return kArithUnknown;
                continue;
            }
            const char type = arithTypeLetter(c->type);
            if (found && found != type) return kArithUnknown;
            found = type;
        }
        return found ? found : kArithUnknown;
    }

    // The SQL Server type of an operand of a run.
    char operandType(const Operand& p) {
        if (!p.refusal.empty()) return kArithUnknown;
        if (!p.group.empty()) return typeOf(p.group);
        if (p.column.name != npos) return prefixed(columnType(p.column), p.column.sign, p.column.complement);
        return p.type;
    }

    // The type of a run written out in postfix order; unknown where its types are refused.
    char postfixType(const Postfix& postfix, const std::string& refusal) {
        return refusal.empty() && !postfix.empty() ? typeOf(postfix) : kArithUnknown;
    }

    // The column an operand is, if it is one and nothing more (no sign, no parentheses).
    static ColumnRef bareColumn(const Operand& p) {
        if (!p.group.empty() || p.column.sign || p.column.complement) return {};
        return p.column;
    }

    // The column the tokens from i up to hi begin with, if they name one and nothing more
    // follows before the end of the operand: "N", "T0.N", "dbo.T.N".
    ColumnRef bareColumnAt(size_t i, size_t hi) const {
        if (i >= hi || !isNameToken(i)) return {};
        size_t last = i;
        while (last + 2 < hi && op(last + 1, ".") && isNameToken(last + 2)) last += 2;
        const size_t next = last + 1;
        const bool ends = next >= hi || op(next, ")") || op(next, ",") || op(next, ";") ||
                          (tok(next).is(Kind::Word) && isKeyword(tok(next).text) && !word(next, "collate"));
        if (!ends) return {};
        ColumnRef ref;
        ref.name = last;
        if (last > i) ref.qualifier = last - 2;
        return ref;
    }

    // Whether the catalogue knows the column as one of a number type.
    bool numberColumn(const ColumnRef& ref) { return !arithMayBeText(columnType(ref)); }

    // Translates the tokens [lo, hi) of one parenthesis level. When they are one arithmetic
    // expression (or one operand) and whole, gives it in postfix order too, and SQL Server's
    // refusal of its operands' types in refusal: an expression around it may hold an operation
    // that comes before and is refused first. Any other refusal throws.
    Postfix level(size_t lo, size_t hi, SqliteStatement& o, bool whole = false, std::string* refusal = nullptr) {
        const size_t entry = o.sql.size();
        Run run;
        size_t unaryStart = npos;
        bool sign = false, complement = false;  // what the unary operators before an operand hold
        size_t selectStart = npos;
        std::string limit;
        bool compound = false;
        bool ordered = false;
        Postfix lastRun;  // the last run of operands, where it was written
        size_t lastRunStart = npos, lastRunEnd = npos;
        std::string firstRefusal, lastRefusal;  // of the runs of the level, and of the last one
        // A comparison's left side, while its right side is the run being read: the column it is,
        // if it is one and nothing more.
        ColumnRef compared;
        // The last run where it is one operand of a whole level: it is wanted in postfix order only
        // where it is the whole level, which the level's end tells.
        Operand lone{};
        bool lastIsLone = false;

        // Ends the run. With asked, or as the right side of a comparison with a column, tells
        // whether it is a number that holds a collation (of a text compared inside it); its type
        // is looked up only where it holds one. Beside a column of a number type such a number is
        // given the column's collation.
        auto endRun = [&](bool asked = false) {
            if (run.operands.empty()) return false;
            const bool collated = (asked || compared.name != npos) && collations_ > run.collations;
            const bool one = run.ops.empty();
            const bool oneNumber = collated && one && !arithMayBeText(operandType(run.operands[0]));
            lastRunStart = run.operands[0].start;
            lastRefusal.clear();
            lastIsLone = whole && one;
            if (lastIsLone) {
                lastRefusal = run.operands[0].refusal;
                lone = std::move(run.operands[0]);
                run.operands.clear();
                lastRun.clear();
            } else {
                lastRun = flush(run, o, whole, &lastRefusal);
            }
            const bool number = collated && (one ? oneNumber : !arithMayBeText(postfixType(lastRun, lastRefusal)));
            if (number && compared.name != npos && numberColumn(compared)) o.sql += kNumberCollate;
            compared = {};
            lastRunEnd = o.sql.size();
            if (firstRefusal.empty()) firstRefusal = lastRefusal;
            return number;
        };
        auto beginOperand = [&]() -> size_t {
            if (!run.expectsOperand()) endRun();  // two operands side by side: the run ended
            if (run.operands.empty()) run.collations = collations_;
            if (unaryStart != npos) return unaryStart;
            return mark(o);
        };
        auto endOperand = [&](size_t start, char type, bool number, bool nonzero = false, Postfix group = {},
                              ColumnRef column = {}, std::string refused = {}) {
            if (column.name == npos) {
                type = prefixed(type, sign, complement);
            } else {
                column.sign = sign;
                column.complement = complement;
            }
            run.operands.push_back(
                {start, o.sql.size(), type, number, nonzero, column, std::move(group), std::move(refused)});
            unaryStart = npos;
            sign = complement = false;
        };
        auto boundary = [&](std::string_view text) {
            if (unaryStart != npos) throw Error("Incorrect syntax near '" + std::string(text) + "'.");
            endRun();
            compared = {};
            if (!text.empty()) {
                mark(o);
                o.sql += text;
            }
        };
        // A comparison: a number that holds the collation of a text compared inside it (a CASE or
        // IIF of a text condition, a function of such) compares as that collation, which SQLite
        // hands on to the whole. Beside a column of a text type that is the column's own, so the
        // column compares as with the number alone; beside a column of a number type the number
        // is given BINARY, the column's, so that the column's index serves as it does a number.
        auto comparison = [&](size_t at, std::string_view text) {
            if (unaryStart != npos) throw Error("Incorrect syntax near '" + std::string(text) + "'.");
            const ColumnRef left = run.ops.empty() && run.operands.size() == 1 ? bareColumn(run.operands[0]) : ColumnRef{};
            if (endRun(true)) {
                const ColumnRef right = bareColumnAt(at + 1, hi);
                if (right.name != npos && numberColumn(right)) o.sql += kNumberCollate;
            }
            mark(o);
            o.sql += text;
            compared = left;
        };

        for (size_t i = lo; i < hi; ++i) {
            if (!marks_.empty() && marks_[i].end && i != fitting_) {
                const Mark& m = marks_[i];
                const size_t end = m.end;
                if (m.source) {
                    boundary({});
                    fittedSource(i, end, o);
                } else {
                    const size_t s = beginOperand();
                    if (m.fit) fitted(i, end, *m.fit, o);
                    else o.sql += literals_[m.literal];
                    endOperand(s, kArithUnknown, false);
                }
                i = end - 1;
                continue;
            }
            const Token& k = tok(i);
            switch (k.kind) {
            case Kind::Number: {
                const size_t s = beginOperand();
                if (k.text.size() > 1 && (k.text[1] == 'x' || k.text[1] == 'X')) {
                    // SQL Server's 0x… is a binary value, not a number: SQLite's X'…' blob.
                    std::string_view hex = k.text.substr(2);
                    o.sql += "X'";
                    if (hex.size() % 2) o.sql += '0';
                    o.sql += hex;
                    o.sql += '\'';
                    endOperand(s, kArithUnknown, false);
                    break;
                }
                o.sql += k.text;
                // ~ turns a number other than 0 into 0 (~-1)
                endOperand(s, numberType(k.text), true,
                           !complement && std::strtod(std::string(k.text).c_str(), nullptr) != 0);
                break;
            }
            case Kind::String:
            case Kind::NString: {
                const size_t s = beginOperand();
                const std::string_view literal = k.is(Kind::String) ? k.text : k.text.substr(1);
                o.sql += literal;
                if (!writtenLiteral(i) && collatedLiteral(literal)) collate(o.sql);
                endOperand(s, k.is(Kind::String) ? kArithVarchar : kArithNvarchar, false);
                break;
            }
            case Kind::Param: {
                const size_t s = beginOperand();
                param(k.text, o);
                endOperand(s, kArithParameter, false);
                break;
            }
            case Kind::Variable: {
                if (!sql::equalsNoCase(k.text, "@@spid"))
                    throw Error("Must declare the scalar variable \"" + std::string(k.text) + "\".");
                const size_t s = beginOperand();
                o.sql += std::to_string(spid_);
                endOperand(s, kArithSmallint, true);
                break;
            }
            case Kind::Name:
                i = nameChain(i, hi, o, beginOperand, endOperand);
                break;
            case Kind::Word:
                if (op(i + 1, "(") && i + 1 < hi && isFunctionPosition(i)) {
                    const size_t s = beginOperand();
                    char type = kArithUnknown;
                    std::string refused;
                    i = function(i, o, type, refused);
                    endOperand(s, type, false, false, {}, {}, std::move(refused));
                } else if (k.isWord("null")) {
                    const size_t s = beginOperand();
                    o.sql += "NULL";
                    endOperand(s, kArithInt, false);  // SQL Server's type of a NULL that has no other
                } else if (k.isWord("current_timestamp")) {
                    const size_t s = beginOperand();
                    o.sql += "vel_now()";
                    endOperand(s, kArithUnknown, false);
                } else if (k.isWord("case")) {
                    const size_t end = caseEnd(i, hi);
                    const size_t s = beginOperand();
                    char type = kArithUnknown;
                    std::string refused;
                    caseExpression(i, end, o, type, refused);
                    endOperand(s, type, false, false, {}, {}, std::move(refused));
                    i = end;
                } else if (!isKeyword(k.text)) {
                    i = nameChain(i, hi, o, beginOperand, endOperand);
                } else if (k.isWord("select")) {
                    boundary({});
                    selectStart = mark(o);
                    o.sql += "SELECT";
                    if (word(i + 1, "distinct") || word(i + 1, "all")) {
                        o.sql += ' ';
                        o.sql += tok(++i).text;
                    }
                    if (word(i + 1, "top")) {
                        if (compound) throw Error("TOP in a later part of a UNION is not supported on the embedded engine.");
                        i = top(i + 1, hi, o, limit);
                    }
                } else if (k.isWord("union") || k.isWord("except") || k.isWord("intersect")) {
                    boundary({});
                    if (!limit.empty()) {
                        // TOP belongs to its own SELECT, not to the whole compound
                        o.sql.insert(selectStart, "SELECT * FROM (");
                        o.sql += " LIMIT " + limit + ")";
                        limit.clear();
                    }
                    compound = true;
                    boundary(k.text);
                } else if (k.isWord("with")) {
                    if (op(i + 1, "(")) {
                        i = tableHints(i + 1);  // the connection takes the write lock for those that keep a lock
                    } else {
                        boundary("WITH");
                    }
                } else if (k.isWord("order")) {
                    ordered = true;
                    boundary(k.text);
                } else if (k.isWord("offset")) {
                    if (!ordered) throw Error("Incorrect syntax near 'OFFSET'.");
                    if (!limit.empty()) throw Error("A TOP can not be used in the same query or sub-query as a OFFSET.");
                    boundary({});
                    i = offsetFetch(i, hi, o);
                } else if (k.isWord("top")) {
                    throw Error("TOP is not supported here on the embedded engine.");
                } else if (k.isWord("delete")) {
                    boundary("DELETE");
                    if (word(i + 1, "top")) throw Error("DELETE TOP is not supported on the embedded engine.");
                    if (!word(i + 1, "from")) o.sql += " FROM";
                } else if (k.isWord("insert")) {
                    boundary("INSERT");
                    if (!word(i + 1, "into")) o.sql += " INTO";
                } else if (k.isWord("update") && word(i + 1, "top")) {
                    throw Error("UPDATE TOP is not supported on the embedded engine.");
                } else {
                    boundary(k.text);
                }
                break;
            case Kind::Op: {
                const std::string_view t = k.text;
                if (t == "(") {
                    const size_t close = match_[i];
                    const bool signed_ = unaryStart != npos;  // the sign applies to the whole
                    const size_t s = beginOperand();
                    const int outside = collations_;
                    o.sql += "(";
                    std::string refused;
                    Postfix inner = level(i + 1, close, o, true, &refused);
                    o.sql += " )";
                    if (word(i + 1, "select")) collations_ = outside;  // a query hands on no collation
                    char type = kArithUnknown;
                    if (scalarSubquery(i)) {
                        type = selectedType(i + 1, close);
                        if (arithMayBeText(type)) collate(o.sql);
                        inner.clear();
                    } else if (signed_) {  // one operand, of the type of what it holds
                        if (refused.empty()) type = typeOf(inner);
                        inner.clear();
                    }
                    endOperand(s, type, false, false, std::move(inner), {}, std::move(refused));
                    i = close;
                } else if (t == "|" && op(i + 1, "|")) {
                    throw Error("Incorrect syntax near '|'.");  // SQL Server has no || operator
                } else if (t == "+" || t == "-" || t == "*" || t == "/" || t == "%" || t == "&" || t == "|" ||
                           t == "^") {
                    if (!run.expectsOperand()) {
                        run.ops += t[0];
                    } else if (t == "-" || t == "+") {
                        if (unaryStart == npos) unaryStart = mark(o);
                        adjoin(o, t);
                        sign = true;
                    } else {
                        boundary(t);  // SELECT *, COUNT(*)
                    }
                } else if (t == "~") {
                    if (unaryStart == npos) {
                        if (!run.expectsOperand()) endRun();
                        unaryStart = mark(o);
                    }
                    adjoin(o, t);
                    complement = true;
                } else if (isComparison(t)) {
                    comparison(i, t == "!<" ? ">=" : t == "!>" ? "<=" : t);
                } else {
                    boundary(t);
                }
                break;
            }
            default:
                boundary(k.text);
            }
        }
        boundary({});
        if (!limit.empty()) o.sql += " LIMIT " + limit;
        if (lastRunEnd != o.sql.size() || lastRunStart > entry + 1) lastRun.clear();
        else if (lastIsLone) lastRun = postfixOf(lone, o);
        if (lastRun.empty()) {
            if (!firstRefusal.empty()) throw Error(firstRefusal);  // no value that an expression around takes
        } else if (refusal) {
            *refusal = lastRefusal;
        }
        return lastRun;
    }

    void enclosed(const char* before, size_t lo, size_t hi, const char* after, SqliteStatement& o) {
        o.sql += before;
        level(lo, hi, o);
        o.sql += after;
    }

    // A word followed by '(' is a function call unless it names a table or CTE with a column list.
    bool isFunctionPosition(size_t i) const {
        if (isKeyword(tok(i).text) && !tok(i).isWord("left") && !tok(i).isWord("right")) return false;
        if (i > 0 && (word(i - 1, "into") || word(i - 1, "as") || word(i - 1, "with") || word(i - 1, "table")))
            return false;
        const size_t close = match_[i + 1];
        if (word(close + 1, "as") && op(close + 2, "(")) return false;  // WITH cte (columns) AS (…)
        if (i > 0 && op(i - 1, ".")) return false;
        return true;
    }

    // Table or column name: [schema.]name[.member], the default schema dropped, catalogue objects
    // mapped, a MERGE source column replaced by its value.
    template <typename Begin, typename End>
    size_t nameChain(size_t i, size_t hi, SqliteStatement& o, Begin& beginOperand, End& endOperand) {
        size_t parts[4];
        size_t n = 0;
        parts[n++] = i;
        bool star = false;
        size_t j = i;
        while (j + 2 < hi && op(j + 1, ".") && n < 4) {
            if (isNameToken(j + 2) || tok(j + 2).is(Kind::Word)) {
                parts[n++] = j + 2;
                j += 2;
            } else if (op(j + 2, "*")) {
                star = true;
                j += 2;
                break;
            } else {
                break;
            }
        }
        size_t first = 0;
        if (n - first >= 2 && sql::equalsNoCase(sql::identifier(tok(parts[0])), "dbo")) ++first;

        const size_t s = beginOperand();
        const size_t count = n - first;
        if (!star && subst_ && count == 2 && sql::equalsNoCase(sql::identifier(tok(parts[first])), subst_->alias)) {
            const std::string column = sql::identifier(tok(parts[first + 1]));
            for (size_t c = 0; c < subst_->columns.size(); ++c) {
                if (sql::equalsNoCase(subst_->columns[c], column)) {
                    enclosed("(", subst_->values[c].first, subst_->values[c].last, " )", o);
                    endOperand(s, kArithUnknown, false);
                    return j;
                }
            }
            throw Error("The multi-part identifier \"" + subst_->alias + "." + column + "\" could not be bound.");
        }
        if (!star && (count == 1 || count == 2)) {
            const std::string a = sql::identifier(tok(parts[first]));
            std::optional<std::string> table =
                count == 2 ? schema_.catalogueTable(a, sql::identifier(tok(parts[first + 1])))
                           : schema_.catalogueTable({}, a);
            if (table) {
                o.sql += *table;
                endOperand(s, kArithUnknown, false);
                return j;
            }
        }
        for (size_t p = first; p < n; ++p) {
            if (p > first) o.sql += '.';
            o.sql += catalogue::sqliteName(sql::identifier(tok(parts[p])));
        }
        if (star) o.sql += ".*";
        ColumnRef column;
        if (!star && (count == 1 || count == 2)) {
            column.name = parts[n - 1];
            if (count == 2) column.qualifier = parts[first];
        }
        endOperand(s, kArithUnknown, false, false, {}, column);
        return j;
    }

    // TOP n / TOP (expr) after SELECT; the limit goes to the end of the SELECT.
    size_t top(size_t i, size_t hi, SqliteStatement& o, std::string& limit) {
        size_t j = i + 1;
        if (j < hi && tok(j).is(Kind::Number)) {
            limit = std::string(tok(j).text);
        } else if (j < hi && tok(j).is(Kind::Param)) {
            SqliteStatement scratch;
            scratch.params = o.params;
            param(tok(j).text, scratch);
            o.params = scratch.params;
            limit = scratch.sql;
        } else if (op(j, "(")) {
            limit = "(" + text(j + 1, match_[j], o) + ")";
            j = match_[j];
        } else {
            throw Error("Incorrect syntax near 'TOP'.");
        }
        if (word(j + 1, "percent")) throw Error("TOP … PERCENT is not supported on the embedded engine.");
        if (word(j + 1, "with") && word(j + 2, "ties")) throw Error("TOP … WITH TIES is not supported on the embedded engine.");
        return j;
    }

    // OFFSET n ROW[S] [FETCH FIRST|NEXT m ROW[S] ONLY] after ORDER BY: SQLite's LIMIT m OFFSET n
    // (LIMIT -1, no limit, without FETCH). Returns the index of the clause's last token.
    size_t offsetFetch(size_t i, size_t hi, SqliteStatement& o) {
        const size_t offsetRows = rowsWord(i + 1, hi, "OFFSET");
        const std::string offset = text(i + 1, offsetRows, o);
        std::string count = "-1";
        size_t last = offsetRows;
        if (word(offsetRows + 1, "fetch")) {
            const size_t from = offsetRows + 3;
            if (!word(offsetRows + 2, "next") && !word(offsetRows + 2, "first"))
                throw Error("Incorrect syntax near 'FETCH'.");
            const size_t countRows = rowsWord(from, hi, "FETCH");
            if (!word(countRows + 1, "only"))
                throw Error("Incorrect syntax near '" + std::string(tok(countRows).text) + "'.");
            count = text(from, countRows, o);
            last = countRows + 1;
        }
        mark(o);
        o.sql += "LIMIT " + count + " OFFSET " + offset;
        return last;
    }

    // The ROW or ROWS that ends the row count of an OFFSET or FETCH starting at from.
    size_t rowsWord(size_t from, size_t hi, const char* clause) const {
        for (size_t j = from; j < hi; ++j) {
            if (op(j, "(")) j = match_[j];
            else if (word(j, "row") || word(j, "rows")) {
                if (j == from) break;
                return j;
            }
        }
        throw Error(std::string("Incorrect syntax near '") + clause + "'.");
    }

    // WITH ( hint [, hint …] ) after a table or alias: returns the index of ')'.
    size_t tableHints(size_t open) const {
        static constexpr std::array<std::string_view, 19> hints = {
            "nolock",    "readuncommitted", "readcommitted", "readcommittedlock", "repeatableread",
            "serializable", "holdlock",     "rowlock",       "paglock",           "tablock",
            "tablockx",  "updlock",         "xlock",         "readpast",          "nowait",
            "forceseek", "forcescan",       "noexpand",      "keepidentity"};
        const size_t close = match_[open];
        if (close == open + 1) throw Error("Incorrect syntax near ')'.");
        for (size_t i = open + 1; i < close; ++i) {
            if (op(i, ",")) continue;
            if (word(i, "index")) {  // INDEX(ix) or INDEX = ix: only a plan choice
                if (op(i + 1, "(")) i = match_[i + 1];
                else if (op(i + 1, "=")) i += 2;
                continue;
            }
            std::array<char, 24> buf;
            std::string_view lw;
            if (tok(i).is(Kind::Word) && lowerWord(tok(i).text, buf, lw) &&
                std::find(hints.begin(), hints.end(), lw) != hints.end())
                continue;
            throw Error("Unsupported table hint on the embedded engine: " + std::string(tok(i).text));
        }
        return close;
    }

    // ---- functions, CAST and CONVERT ------------------------------------------------------------

    TargetType targetType(sql::Range r) const {
        if (r.first >= r.last || !(tok(r.first).is(Kind::Word) || tok(r.first).is(Kind::Name)))
            throw Error("Incorrect syntax near 'AS'.");
        // a name of more than one word is written as plain words
        size_t next = r.first + 1;
        const std::string name = catalogue::systemTypeName(sql::identifier(tok(r.first)), [&](std::string_view w) {
            if (!tok(r.first).is(Kind::Word) || next >= r.last || !word(next, w)) return false;
            ++next;
            return true;
        });
        std::vector<std::string> args;
        if (next < r.last) {
            if (!op(next, "(") || match_[next] != r.last - 1)
                throw Error("Incorrect syntax near '" + std::string(tok(next).text) + "'.");
            for (const sql::Range& a : splitArgs(next + 1, r.last - 1))
                args.push_back(sql::lowerAscii(tok(a.first).text));
        }
        auto number = [&](size_t k, int fallback) {
            if (k >= args.size()) return fallback;
            if (args[k] == "max") return -1;
            return std::atoi(args[k].c_str());
        };
        TargetType t;
        t.arithType = arithTypeLetter(name);
        if (name == "varchar" || name == "nvarchar" || name == "char" || name == "nchar") {
            t.kind = TargetType::Text;
            t.length = number(0, 30);
            t.pad = name == "char" || name == "nchar";
        } else if (name == "binary" || name == "varbinary") {
            t.kind = TargetType::Binary;
            t.length = number(0, 30);
            t.pad = name == "binary";
        } else if (name == "text" || name == "ntext") {
            t.kind = TargetType::Text;
            t.length = -1;
        } else if (name == "sysname") {
            t.kind = TargetType::Text;
            t.length = 128;
        } else if (name == "int" || name == "bigint" || name == "smallint" || name == "tinyint") {
            t.kind = TargetType::Int;
        } else if (name == "bit") {
            t.kind = TargetType::Bit;
        } else if (name == "float" || name == "real") {
            t.kind = TargetType::Float;
        } else if (name == "decimal" || name == "numeric") {
            t.kind = TargetType::Decimal;
            t.scale = number(1, 0);
        } else if (name == "money" || name == "smallmoney") {
            t.kind = TargetType::Decimal;
            t.scale = 4;
        } else if (name == "datetime" || name == "datetime2" || name == "smalldatetime") {
            t.kind = TargetType::DateTime;
        } else if (name == "date") {
            t.kind = TargetType::Date;
        } else {
            throw Error("Type " + sql::identifier(tok(r.first)) + " is not a defined system type.");
        }
        return t;
    }

    // Where the text a CAST or CONVERT takes comes from: a literal, or a value of a varchar or
    // char type (type: its SQL Server type).
    Origin origin(sql::Range r, char type) const {
        if (r.last == r.first + 1 && tok(r.first).is(Kind::String)) return kVarchar;
        if (r.last == r.first + 1 && tok(r.first).is(Kind::NString)) return kNvarcharLiteral;
        const bool varchar = type == kArithVarchar || type == kArithChar;
        return varchar ? kVarchar : kUnknown;
    }

    std::string conversion(const TargetType& t, const std::string& expr, Origin origin, int style) {
        const std::string from = origin == kVarchar ? "1" : "0";
        switch (t.kind) {
        case TargetType::Text: {
            std::string text = "vel_to_text(" + expr + ", " + std::to_string(t.length) + ", " + (t.pad ? "1" : "0") +
                               ", " + std::to_string(style) + ")";
            collate(text);
            return text;
        }
        case TargetType::Binary:
            return "vel_to_binary(" + expr + ", " + std::to_string(t.length) + ", " + (t.pad ? "1" : "0") + ", " +
                   std::to_string(origin == kVarchar    ? kOriginVarchar
                                  : origin == kNvarcharLiteral ? kOriginNvarcharLiteral
                                                               : kOriginNvarchar) +
                   ")";
        case TargetType::Int: return "vel_to_int(" + expr + ", " + from + ", 0)";
        case TargetType::Bit: return "vel_to_int(" + expr + ", " + from + ", 1)";
        case TargetType::Float: return "vel_to_float(" + expr + ", " + from + ")";
        case TargetType::Decimal: return "vel_to_decimal(" + expr + ", " + std::to_string(t.scale) + ", " + from + ")";
        case TargetType::DateTime: return "vel_to_datetime(" + expr + ", " + std::to_string(style) + ", 0)";
        case TargetType::Date: return "vel_to_datetime(" + expr + ", " + std::to_string(style) + ", 1)";
        }
        return expr;
    }

    // The function call at i (its name) to its ')': returns the index of ')'; type receives the
    // SQL Server type of its result where it is known, refused SQL Server's refusal of the types
    // of operands in its arguments.
    size_t function(size_t i, SqliteStatement& o, char& type, std::string& refused) {
        const size_t open = i + 1, close = match_[open];
        const std::string_view name = tok(i).text;
        if (t_[i] == recursionGuard_) {  // only the rewrite of a recursive CTE calls it
            enclosed("vel_recursion(", open + 1, close, ")", o);
            return close;
        }
        if (tok(i).isWord("cast")) {
            size_t as = npos;
            for (size_t j = open + 1; j < close; ++j) {
                if (op(j, "(")) j = match_[j];
                else if (word(j, "case")) j = caseEnd(j, close);
                else if (word(j, "as")) as = j;
            }
            if (as == npos || as == open + 1) throw Error("Incorrect syntax near 'CAST'.");
            const TargetType t = targetType({as + 1, close});
            char from = kArithUnknown;
            const std::string value = text(open + 1, as, o, &from, true, &refused);
            o.sql += conversion(t, value, origin({open + 1, as}, from), -1);
            type = t.arithType;
            return close;
        }
        const std::vector<sql::Range> args = splitArgs(open + 1, close);
        if (tok(i).isWord("convert")) {
            if (args.size() < 2 || args.size() > 3) throw Error("The convert function requires 2 to 3 arguments.");
            const TargetType t = targetType(args[0]);
            int style = -1;
            if (args.size() == 3) {
                if (args[2].last != args[2].first + 1 || !tok(args[2].first).is(Kind::Number))
                    throw Error("The style of CONVERT must be a number on the embedded engine.");
                style = std::atoi(std::string(tok(args[2].first).text).c_str());
            }
            char from = kArithUnknown;
            const std::string value = text(args[1].first, args[1].last, o, &from, true, &refused);
            o.sql += conversion(t, value, origin(args[1], from), style);
            type = t.arithType;
            return close;
        }
        const Function* f = findFunction(name);
        if (!f) throw Error("'" + std::string(name) + "' is not a recognized built-in function name.");
        const int n = int(args.size());
        if (n < f->minArgs || (f->maxArgs >= 0 && n > f->maxArgs)) {
            const std::string fn = sql::lowerAscii(name);
            if (f->minArgs == f->maxArgs)
                throw Error("The " + fn + " function requires " + std::to_string(f->minArgs) + " argument(s).");
            if (f->maxArgs < 0)
                throw Error("The " + fn + " function requires at least " + std::to_string(f->minArgs) + " arguments.");
            throw Error("The " + fn + " function requires " + std::to_string(f->minArgs) + " to " +
                        std::to_string(f->maxArgs) + " arguments.");
        }
        o.sql += f->target;
        o.sql += '(';
        type = f->result == ResultType::Int ? kArithInt : kArithUnknown;
        Choice choice;
        for (size_t a = 0; a < args.size(); ++a) {
            if (a) o.sql += ", ";
            const bool typing = (f->result == ResultType::FirstArgument && a == 0) ||
                                f->result == ResultType::Replacement || f->result == ResultType::Chosen ||
                                (f->result == ResultType::ChosenAfterFirst && a > 0);
            char argument = kArithUnknown;
            o.sql += text(args[a].first, args[a].last, o, typing ? &argument : nullptr, !f->compares, &refused);
            if (!typing) continue;
            if (f->result == ResultType::Chosen || f->result == ResultType::ChosenAfterFirst) {
                choice.add(argument, isNullLiteral(args[a]));
                type = choice.type();
            } else if (a == 0 || isNullLiteral(args[0])) {
                type = argument;  // ISNULL of a NULL literal: the replacement's type
            } else if (type == kArithParameter && !arithMayBeText(argument)) {
                type = kArithNumberParameter;  // a bound value replaced by a number is one
            }
        }
        o.sql += ')';
        size_t last = close;
        if (word(close + 1, "over") && op(close + 2, "(")) {  // the window is part of the value
            last = match_[close + 2];
            o.sql += ' ';
            o.sql += tok(close + 1).text;
            o.sql += ' ';
            enclosed("(", close + 3, last, " )", o);
        }
        if (f->text && arithMayBeText(type)) collate(o.sql);
        return last;
    }

    // The type of a value that is one of several (arithChosenType): a NULL literal among them
    // counts for none, and where every one is such, the value is an int as a NULL is.
    class Choice {
    public:
        void add(char type, bool nullLiteral) {
            if (!nullLiteral) type_ = type_ ? arithChosenType(type_, type) : type;
        }
        char type() const { return type_ ? type_ : kArithInt; }

    private:
        char type_ = 0;  // none yet
    };

    // Whether the tokens are a NULL literal, in parentheses or none: a NULL of no type of its own.
    bool isNullLiteral(sql::Range r) const {
        while (r.last - r.first > 2 && op(r.first, "(") && match_[r.first] == r.last - 1) {
            ++r.first;
            --r.last;
        }
        return r.last == r.first + 1 && word(r.first, "null");
    }

    // CASE … END from the CASE at i to its END at end, typed by its results (those of THEN and
    // ELSE, as a Choice): one that may be a text compares as the default collation. refused
    // receives SQL Server's refusal of the types of operands inside.
    void caseExpression(size_t i, size_t end, SqliteStatement& o, char& type, std::string& refused) {
        o.sql += "CASE";
        Choice choice;
        bool result = false;  // the part after THEN or ELSE
        size_t part = i + 1;
        for (size_t j = part; j <= end; ++j) {
            if (j < end && op(j, "(")) {
                j = match_[j];
                continue;
            }
            if (j < end && word(j, "case")) {
                j = caseEnd(j, end);
                continue;
            }
            if (j < end && !word(j, "when") && !word(j, "then") && !word(j, "else")) continue;
            if (part < j) {
                char partType = kArithUnknown;
                const std::string value = text(part, j, o, result ? &partType : nullptr, false, &refused);
                mark(o);
                o.sql += value;
                if (result) choice.add(partType, isNullLiteral({part, j}));
            }
            mark(o);
            o.sql += tok(j).text;
            result = !word(j, "when");
            part = j + 1;
        }
        type = refused.empty() ? choice.type() : kArithUnknown;
        if (arithMayBeText(type)) collate(o.sql);
    }

    // Whether the parenthesis at i opens a subquery that is a value: not a derived table, nor the
    // rows of IN, EXISTS, ANY, SOME or ALL, nor a part of a UNION, a CTE's body or a statement.
    bool scalarSubquery(size_t i) {
        if (!word(i + 1, "select")) return false;
        for (;;) {
            if (i == 0) return false;
            if (std::find(derivedTables().begin(), derivedTables().end(), i) != derivedTables().end()) return false;
            if (!op(i - 1, "(")) break;
            --i;  // ((SELECT …)): as the parenthesis around
        }
        static constexpr std::string_view kRows[] = {"in",    "exists", "any",    "some",      "all", "as",
                                                     "union", "except", "intersect", "into", "from", "join",
                                                     "apply", "using"};
        return std::none_of(std::begin(kRows), std::end(kRows), [&](std::string_view w) { return word(i - 1, w); });
    }

    const std::vector<size_t>& derivedTables() {
        sources();
        return derivedTables_;
    }

    // The SQL Server type of the value of the SELECT at select (its one expression's) up to hi.
    char selectedType(size_t select, size_t hi) {
        size_t first = select + 1;
        if (word(first, "distinct") || word(first, "all")) ++first;
        if (word(first, "top")) {
            first = op(first + 1, "(") ? match_[first + 1] + 1 : first + 2;
            if (word(first, "percent")) ++first;
            if (word(first, "with") && word(first + 1, "ties")) first += 2;
        }
        size_t last = first;
        static constexpr std::string_view kEnds[] = {"from",   "where",     "group", "having", "order", "union",
                                                     "except", "intersect", "into",  "option", "for"};
        for (; last < hi; ++last) {
            if (op(last, "(")) last = match_[last];
            else if (word(last, "case")) last = caseEnd(last, hi);
            else if (op(last, ",")) return kArithUnknown;  // not one value
            else if (std::any_of(std::begin(kEnds), std::end(kEnds), [&](std::string_view w) { return word(last, w); }))
                break;
        }
        // without its name: … AS name, or a name after an operand
        if (last >= first + 3 && word(last - 2, "as")) last -= 2;
        else if (last >= first + 2 && isNameToken(last - 1) && !tok(last - 2).is(Kind::Op)) --last;
        else if (last >= first + 2 && isNameToken(last - 1) && op(last - 2, ")")) --last;
        if (first >= last) return kArithUnknown;
        SqliteStatement scratch;
        char type = kArithUnknown;
        std::string refused;
        const int written = collations_;
        text(first, last, scratch, &type, false, &refused);
        collations_ = written;  // nothing of the scratch is written
        return type;
    }

    // ---- values written into columns -----------------------------------------------------------
    //
    // A value that INSERT, UPDATE or MERGE writes into a column with a width or a whole-number
    // range goes through vel_fit, which refuses it as SQL Server does (or cuts blanks beyond the
    // width). The values are marked before the statement is translated; level() wraps them.

    // Where the statement's INSERT or UPDATE begins after a WITH prefix of common table expressions.
    size_t afterWith() const {
        if (!word(0, "with")) return 0;
        for (size_t i = 1;; ++i) {
            const std::optional<Cte> cte = cteAt(i);
            if (!cte) return npos;
            i = cte->end;
            if (!op(i, ",")) return i;
        }
    }

    // The checks of the table a write names at i ([db].[dbo].[T], dbo.T, T), i moved past the name;
    // nullptr when the catalogue holds no such table or none of its columns has a check.
    const WriteChecks* writeTarget(size_t& i) const {
        if (!isNameToken(i)) return nullptr;
        size_t last = i;
        while (op(last + 1, ".") && isNameToken(last + 2)) last += 2;
        i = last + 1;
        const WriteChecks* checks = schema_.writeChecks(sql::identifier(tok(last)));
        if (word(i, "with") && op(i + 1, "(")) i = match_[i + 1] + 1;  // table hints
        return checks && checks->any ? checks : nullptr;
    }

    Mark& markAt(size_t token) {
        if (marks_.empty()) marks_.resize(t_.size());
        return marks_[token];
    }

    void fitAt(sql::Range value, const ColumnFit* fit) {
        if (fit) markAt(value.first) = Mark{value.last, fit, false, npos};
    }

    // A literal (a string, a number, a signed number, NULL) as SQLite takes it; nothing for any
    // other expression. A string's text goes into storage.
    std::optional<FitValue> literal(sql::Range r, std::string& storage) const {
        const bool negative = op(r.first, "-");
        const size_t at = negative || op(r.first, "+") ? r.first + 1 : r.first;
        if (at + 1 != r.last) return std::nullopt;
        const Token& t = tok(at);
        FitValue v;
        if (at == r.first && (t.is(Kind::String) || t.is(Kind::NString))) {
            storage = sql::stringValue(t);
            v.type = FitValue::Text;
            v.text = storage;
            return v;
        }
        if (at == r.first && t.isWord("null")) return v;
        if (!t.is(Kind::Number)) return std::nullopt;
        const std::string digits(t.text);
        if (digits.size() > 1 && (digits[1] == 'x' || digits[1] == 'X')) {
            if (negative) return std::nullopt;
            // the bytes of 0x…, an odd first digit padded as the translation writes it
            const std::string hex = (digits.size() % 2 ? "0" : "") + digits.substr(2);
            storage.clear();
            for (size_t k = 0; k + 1 < hex.size(); k += 2) storage += char(std::stoi(hex.substr(k, 2), nullptr, 16));
            v.type = FitValue::Blob;
            v.text = storage;
            return v;
        }
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
            errno = 0;
            const long long n = std::strtoll(digits.c_str(), nullptr, 10);
            if (errno != ERANGE) {
                v.type = FitValue::Integer;
                v.integer = negative ? -n : n;
                return v;
            }
        }
        const double d = std::strtod(digits.c_str(), nullptr);
        v.type = FitValue::Float;
        v.real = negative ? -d : d;
        return v;
    }

    // A string literal whose quoted text is no longer than a text or binary column's width: its
    // value is no longer either. Most values the program writes are such.
    bool surelyFits(sql::Range r, const ColumnFit& fit) const {
        if (r.last != r.first + 1 || (fit.kind != kFitText && fit.kind != kFitBytes)) return false;
        const Token& t = tok(r.first);
        if (t.is(Kind::String)) return t.text.size() - 2 <= size_t(fit.width);
        return t.is(Kind::NString) && t.text.size() - 3 <= size_t(fit.width);
    }

    // A value written into a column that is a text literal and nothing more: it takes the
    // column's collation, and is written without one of its own (SQLite would read one for every
    // value of a batch).
    void writtenValue(sql::Range value) {
        if (value.last == value.first + 1 && (tok(value.first).is(Kind::String) || tok(value.first).is(Kind::NString)))
            writtenLiterals_.push_back(value.first);
    }

    bool writtenLiteral(size_t token) const {
        return !writtenLiterals_.empty() && std::binary_search(writtenLiterals_.begin(), writtenLiterals_.end(), token);
    }

    // The values of the VALUES rows from i on, by the columns they go into (columns: their checks,
    // where the table has any). A literal is held to its column here, as the row is written
    // whatever happens; any other value when it is written.
    void fitRows(size_t i, const std::vector<const ColumnFit*>* columns) {
        while (op(i, "(")) {
            const std::vector<sql::Range> values = splitArgs(i + 1, match_[i]);
            if (writtenLiterals_.empty()) writtenLiterals_.reserve(values.size());
            for (size_t k = 0; k < values.size(); ++k) {
                writtenValue(values[k]);
                if (!columns || k >= columns->size()) continue;
                const ColumnFit* fit = (*columns)[k];
                if (!fit || surelyFits(values[k], *fit)) continue;
                std::string text;
                const std::optional<FitValue> value = literal(values[k], text);
                if (!value) {
                    fitAt(values[k], fit);
                } else if (const auto cut = fitValue(*value, fit->kind, fit->width, fit->table, fit->column)) {
                    literals_.push_back(sql::quoteString(std::string_view(text).substr(0, *cut)));
                    markAt(values[k].first) = Mark{values[k].last, nullptr, false, literals_.size() - 1};
                }
            }
            i = match_[i] + 1;
            if (!op(i, ",")) break;
            ++i;
        }
    }

    // The checks of the columns a column list names, by column.
    const std::vector<const ColumnFit*>& listedColumns(sql::Range list, const WriteChecks& checks) const {
        if (list.first >= list.last) return implicitColumns(checks);  // no column: refused by SQLite
        const Token& last = tok(list.last - 1);
        const char* from = tok(list.first).text.data();
        const std::string_view text(from, size_t(last.text.data() + last.text.size() - from));
        return checks.listed(text, [&] {
            std::vector<const ColumnFit*> columns;
            size_t next = 0;
            for (const sql::Range& r : splitArgs(list.first, list.last))
                columns.push_back(checks.fitOf(sql::identifier(tok(r.last - 1)), &next));
            return columns;
        });
    }

    // The checks of the columns an INSERT without a column list fills, by column.
    static const std::vector<const ColumnFit*>& implicitColumns(const WriteChecks& checks) {
        return checks.listed({}, [&] {
            std::vector<const ColumnFit*> columns;
            for (size_t k : checks.implicitOrder) columns.push_back(checks.fitOf(checks.columns[k].name));
            return columns;
        });
    }

    // INSERT [INTO] t [(columns)] VALUES (…), … | SELECT … | DEFAULT VALUES
    void planInsert(size_t i) {
        if (word(++i, "into")) ++i;
        if (!isNameToken(i)) return;
        const WriteChecks* checks = writeTarget(i);
        if (!checks) {
            if (op(i, "(")) i = match_[i] + 1;
            if (word(i, "values")) fitRows(i + 1, nullptr);
            return;
        }
        const std::vector<const ColumnFit*>* columns = nullptr;
        if (op(i, "(")) {
            columns = &listedColumns({i + 1, match_[i]}, *checks);
            i = match_[i] + 1;
        } else {
            columns = &implicitColumns(*checks);
        }
        if (word(i, "values")) {
            fitRows(i + 1, columns);
        } else if (word(i, "select") || word(i, "with") || op(i, "(")) {
            sourceFits_ = *columns;
            markAt(i) = Mark{t_.size(), nullptr, true, npos};
        } else if (!(word(i, "default") && word(i + 1, "values"))) {
            throw Error("Unsupported INSERT form on the embedded engine: " +
                        (i < t_.size() ? std::string(tok(i).text) : std::string("no values")));
        }
    }

    // The right-hand sides of the assignments "column = value, …" in set (checks: the table's, if
    // it has any).
    void fitAssignments(sql::Range set, const WriteChecks* checks) {
        for (const sql::Range& r : splitArgs(set.first, set.last)) {
            size_t eq = r.first;
            while (eq < r.last && !op(eq, "=")) ++eq;
            if (eq == r.first || eq + 1 >= r.last || !isNameToken(eq - 1)) continue;
            writtenValue({eq + 1, r.last});
            if (checks) fitAt({eq + 1, r.last}, checks->fitOf(sql::identifier(tok(eq - 1))));
        }
    }

    // UPDATE t SET … [FROM …] [WHERE …]
    void planUpdate(size_t i) {
        if (!isNameToken(++i)) return;
        const WriteChecks* checks = writeTarget(i);
        if (!word(i, "set")) return;
        size_t end = ++i;
        while (end < t_.size() && !word(end, "from") && !word(end, "where") && !word(end, "option") &&
               !word(end, "output")) {
            if (op(end, "(")) end = match_[end];
            else if (word(end, "case")) end = caseEnd(end, t_.size());
            ++end;
        }
        fitAssignments({i, end}, checks);
    }

    void fitted(size_t i, size_t end, const ColumnFit& fit, SqliteStatement& o) {
        const size_t outer = fitting_;
        fitting_ = i;
        o.sql += "vel_fit(";
        level(i, end, o);
        o.sql += fit.args;
        fitting_ = outer;
    }

    // The rows of INSERT … SELECT come through a common table expression whose columns are held
    // to the target's columns one by one.
    void fittedSource(size_t i, size_t end, SqliteStatement& o) {
        const size_t outer = fitting_;
        fitting_ = i;
        mark(o);
        o.sql += "WITH velfit_source (";
        for (size_t k = 0; k < sourceFits_.size(); ++k) o.sql += (k ? ", velfit_" : "velfit_") + std::to_string(k + 1);
        o.sql += ") AS (";
        level(i, end, o);
        o.sql += " ) SELECT ";
        for (size_t k = 0; k < sourceFits_.size(); ++k) {
            if (k) o.sql += ", ";
            const std::string column = "velfit_" + std::to_string(k + 1);
            o.sql += sourceFits_[k] ? "vel_fit(" + column + sourceFits_[k]->args : column;
        }
        o.sql += " FROM velfit_source";
        fitting_ = outer;
    }

    // ---- MERGE ----------------------------------------------------------------------------------

    [[noreturn]] static void mergeError(const std::string& what) {
        throw Error("Unsupported MERGE form on the embedded engine: " + what);
    }

    size_t expectWord(size_t i, std::string_view w) const {
        if (!word(i, w)) mergeError("expected " + sql::lowerAscii(w) + " at '" + (i < t_.size() ? std::string(tok(i).text) : std::string("end")) + "'");
        return i + 1;
    }

    // MERGE INTO t [AS] a USING (VALUES (…)) AS s (cols) ON cond
    //   WHEN MATCHED THEN UPDATE SET … WHEN NOT MATCHED [BY TARGET] THEN INSERT (…) VALUES (…)
    // becomes an UPDATE and an INSERT of the row when the UPDATE changed nothing; the connection
    // runs both inside the statement's savepoint.
    std::vector<SqliteStatement> merge() {
        const size_t n = t_.size();
        size_t i = 1;
        if (word(i, "into")) ++i;
        const size_t targetLo = i;
        if (!isNameToken(i)) mergeError("target table");
        while (op(i + 1, ".") && isNameToken(i + 2)) i += 2;
        const size_t targetHi = ++i;
        std::string alias;
        if (word(i, "as")) ++i;
        if (isNameToken(i)) alias = sql::identifier(tok(i++));
        i = expectWord(i, "using");
        if (!op(i, "(") || !word(i + 1, "values") || !op(i + 2, "(") || match_[i + 2] + 1 != match_[i])
            mergeError("USING takes one VALUES row");
        MergeSource source;
        source.values = splitArgs(i + 3, match_[i + 2]);
        i = match_[i] + 1;
        if (word(i, "as")) ++i;
        if (!isNameToken(i)) mergeError("source alias");
        source.alias = sql::identifier(tok(i++));
        if (!op(i, "(")) mergeError("source column list");
        for (const sql::Range& c : splitArgs(i + 1, match_[i])) {
            if (c.last != c.first + 1) mergeError("source column list");
            source.columns.push_back(sql::identifier(tok(c.first)));
        }
        if (source.columns.size() != source.values.size())
            throw Error("The MERGE source has " + std::to_string(source.values.size()) + " values for " +
                        std::to_string(source.columns.size()) + " columns.");
        i = expectWord(match_[i] + 1, "on");
        const sql::Range condition{i, nextWhen(i, n)};
        sql::Range set{0, 0}, insertColumns{0, 0}, insertValues{0, 0};
        bool matched = false, notMatched = false;
        for (i = condition.last; i < n;) {
            i = expectWord(i, "when");
            if (word(i, "matched")) {
                if (matched) mergeError("two WHEN MATCHED clauses");
                i = expectWord(expectWord(expectWord(i + 1, "then"), "update"), "set");
                set = {i, nextWhen(i, n)};
                i = set.last;
                matched = true;
            } else if (word(i, "not") && word(i + 1, "matched")) {
                if (notMatched) mergeError("two WHEN NOT MATCHED clauses");
                i += 2;
                if (word(i, "by")) i = expectWord(i + 1, "target");
                i = expectWord(expectWord(i, "then"), "insert");
                if (!op(i, "(")) mergeError("INSERT column list");
                insertColumns = {i + 1, match_[i]};
                i = expectWord(match_[i] + 1, "values");
                if (!op(i, "(")) mergeError("INSERT VALUES");
                insertValues = {i + 1, match_[i]};
                i = match_[i] + 1;
                notMatched = true;
            } else {
                mergeError("WHEN " + std::string(i < n ? tok(i).text : std::string_view("")));
            }
        }
        if (!matched && !notMatched) mergeError("no WHEN clause");
        size_t afterTarget = targetLo;
        if (const WriteChecks* checks = writeTarget(afterTarget)) {
            if (matched) fitAssignments(set, checks);
            if (notMatched) {
                const std::vector<const ColumnFit*>& columns = listedColumns(insertColumns, *checks);
                const std::vector<sql::Range> values = splitArgs(insertValues.first, insertValues.last);
                for (size_t k = 0; k < values.size() && k < columns.size(); ++k) fitAt(values[k], columns[k]);
            }
        }

        subst_ = &source;
        std::vector<SqliteStatement> out;
        auto targetAs = [&](SqliteStatement& s) {
            std::string t = text(targetLo, targetHi, s);
            if (!alias.empty()) t += " AS " + catalogue::sqliteName(alias);
            return t;
        };
        if (matched) {
            SqliteStatement u;
            u.sql = "UPDATE " + targetAs(u) + " SET ";
            const std::vector<sql::Range> assignments = splitArgs(set.first, set.last);
            for (size_t a = 0; a < assignments.size(); ++a) {
                const sql::Range r = assignments[a];
                size_t eq = r.first;
                while (eq < r.last && !op(eq, "=")) ++eq;
                if (eq == r.first || eq >= r.last || !isNameToken(eq - 1)) mergeError("SET clause");
                if (a) u.sql += ", ";
                u.sql += catalogue::sqliteName(sql::identifier(tok(eq - 1))) + " = " + text(eq + 1, r.last, u);
            }
            u.sql += " WHERE " + text(condition.first, condition.last, u);
            out.push_back(std::move(u));
        }
        if (notMatched) {
            SqliteStatement s;
            s.sql = "INSERT INTO " + text(targetLo, targetHi, s) + " (" + text(insertColumns.first, insertColumns.last, s) +
                    ") SELECT " + text(insertValues.first, insertValues.last, s);
            if (matched) {
                s.sql += " WHERE changes() = 0";  // the UPDATE just before found no row
            } else {
                s.sql += " WHERE NOT EXISTS (SELECT 1 FROM " + targetAs(s) + " WHERE " +
                         text(condition.first, condition.last, s) + ")";
            }
            out.push_back(std::move(s));
        }
        subst_ = nullptr;
        return out;
    }

    const SqliteSchema& schema_;
    int spid_;
    std::vector<Mark> marks_;                     // by token; empty when the statement writes no checked value
    std::vector<const ColumnFit*> sourceFits_;    // INSERT … SELECT: the checks by target column
    std::vector<std::string> literals_;           // values cut to their column, as literals
    std::vector<size_t> writtenLiterals_;         // the literals that are values written, by token
    size_t fitting_ = npos;                       // the value being wrapped
    std::vector<const Token*> t_;
    std::vector<size_t> match_;
    const MergeSource* subst_ = nullptr;
    int maxRecursion_ = kDefaultMaxRecursion;
    std::deque<std::string> texts_;  // the text of the tokens the rewrite made
    std::deque<Token> made_;
    const Token* recursionGuard_ = nullptr;
    std::vector<Source> sources_;  // the statement's table sources, once a column's type is wanted
    std::vector<size_t> derivedTables_;  // and the opening parentheses of its derived tables
    bool sourcesFound_ = false;
    // The collations written so far that SQLite hands on to the values around them (none leaves
    // a query).
    int collations_ = 0;
};

}  // namespace

SqliteTranslator::SqliteTranslator(SqliteConnection& connection, const SqliteSchema& schema)
    : connection_(connection), schema_(schema), spid_(nextSpid.fetch_add(1)) {}

void SqliteTranslator::attach() { registerSqlServerFunctions(connection_.handle(), connection_); }

std::vector<SqliteStatement> SqliteTranslator::translate(const std::vector<Token>& tokens, sql::Range range) const {
    return Rewriter(tokens, range, schema_, spid_).run();
}

}  // namespace db

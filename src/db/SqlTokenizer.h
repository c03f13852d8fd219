#pragma once

// The lexical reader of the SQL Server dialect, shared by both engines: strings with '',
// N'…' literals, [names] with ]], "names", nested comments, :named parameters and @variables.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db::sql {

// The hash of std::string keys that std::string_view looks up without a copy (with std::equal_to<>).
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

enum class Kind : unsigned char {
    Space,      // blanks, tabs, line ends
    Comment,    // -- to the end of the line, or /* … */ (nested)
    Word,       // identifiers and keywords
    Name,       // [bracketed] or "double-quoted" identifier
    String,     // '…'
    NString,    // N'…'
    Number,     // 12, 1.5, 1e3, .5, 0x1F
    Param,      // :Name
    Variable,   // @name, @@SPID
    Op,         // ( ) , . + - * / % & | ^ ~ = < > <> <= >= != !< !>
    Semicolon,  // ;
};

struct Token {
    Kind kind;
    std::string_view text;  // a view into the source text

    bool is(Kind k) const { return kind == k; }
    bool isOp(std::string_view op) const { return kind == Kind::Op && text == op; }
    // A keyword or plain identifier, compared without letter case.
    bool isWord(std::string_view word) const;
    // Neither blank nor comment.
    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
};

// Index of the first significant token in [i, last), or last when there is none.
size_t nextSignificant(const std::vector<Token>& tokens, size_t i, size_t last);

// Throws db::Error with SQL Server's text for an unclosed string, name or comment.
std::vector<Token> tokenize(std::string_view sql);

// Token index ranges [first, last) of the statements of a batch: a ';' outside strings,
// names and comments ends a statement; a CREATE/ALTER PROCEDURE runs to the end of the batch.
// Statements holding nothing but blanks and comments are left out.
struct Range {
    size_t first;
    size_t last;
};
std::vector<Range> splitStatements(const std::vector<Token>& tokens);

// Reads a batch statement by statement with the same rules as splitStatements, reusing the
// caller's token buffer, so a long batch is never held as tokens all at once.
class StatementScanner {
public:
    explicit StatementScanner(std::string_view sql) : sql_(sql) {}
    // The next statement's tokens, blanks and comments at both ends left out; false at the end.
    bool next(std::vector<Token>& tokens);

private:
    std::string_view sql_;
    size_t pos_ = 0;
};

// The identifier a Word or Name token stands for ([a]]b] -> a]b, "a""b" -> a"b).
std::string identifier(const Token& token);
// The text a String or NString token stands for ('it''s' -> it's).
std::string stringValue(const Token& token);
// The text between open and close, every close inside it doubled.
std::string quoted(std::string_view text, char open, char close);
// 'text' with every single quote doubled.
inline std::string quoteString(std::string_view text) { return quoted(text, '\'', '\''); }
// [name] with every ] doubled.
inline std::string bracketName(std::string_view name) { return quoted(name, '[', ']'); }

bool equalsNoCase(std::string_view a, std::string_view b);
std::string lowerAscii(std::string_view text);
std::string upperAscii(std::string_view text);

}  // namespace db::sql

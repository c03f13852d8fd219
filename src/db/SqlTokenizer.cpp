#include "db/SqlTokenizer.h"

#include <algorithm>

#include "db/Connection.h"

#include <cctype>

namespace db::sql {

namespace {

bool isWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' || c >= 0x80;
}

bool isWordChar(unsigned char c) {
    return isWordStart(c) || (c >= '0' && c <= '9') || c == '@' || c == '$';
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string firstChars(std::string_view text) {
    return std::string(text.substr(0, 30));
}

// Position just past a quoted run that starts at 'open' with the given closing character,
// a doubled closing character standing for itself; npos when it is not closed.
size_t quotedEnd(std::string_view sql, size_t open, char close) {
    size_t i = open + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return std::string_view::npos;
}

}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool Token::isWord(std::string_view word) const {
    return kind == Kind::Word && equalsNoCase(text, word);
}

namespace {

// Reads the token that starts at i into 'out' and returns the position after it.
size_t lexOne(std::string_view sql, size_t i, Token& out) {
    const size_t n = sql.size();
    const unsigned char c = sql[i];
    const size_t start = i;
    auto make = [&](Kind kind, size_t to) {
        out = Token{kind, sql.substr(start, to - start)};
        return to;
    };
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n' || sql[i] == '\f' ||
                         sql[i] == '\v'))
            ++i;
        return make(Kind::Space, i);
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
        while (i < n && sql[i] != '\n') ++i;
        return make(Kind::Comment, i);
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
        int depth = 0;
        while (i < n) {
            if (sql[i] == '/' && i + 1 < n && sql[i + 1] == '*') {
                ++depth;
                i += 2;
            } else if (sql[i] == '*' && i + 1 < n && sql[i + 1] == '/') {
                i += 2;
                if (--depth == 0) break;
            } else {
                ++i;
            }
        }
        if (depth != 0) throw Error("Missing end comment mark '*/'.");
        return make(Kind::Comment, i);
    }
    if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'')) {
        const size_t open = (c == '\'') ? i : i + 1;
        const size_t end = quotedEnd(sql, open, '\'');
        if (end == std::string_view::npos)
            throw Error("Unclosed quotation mark after the character string '" + firstChars(sql.substr(open + 1)) +
                        "'.");
        return make(c == '\'' ? Kind::String : Kind::NString, end);
    }
    if (c == '[' || c == '"') {
        const size_t end = quotedEnd(sql, i, c == '[' ? ']' : '"');
        if (end == std::string_view::npos)
            throw Error("Unclosed quotation mark after the character string '" + firstChars(sql.substr(i + 1)) +
                        "'.");
        return make(Kind::Name, end);
    }
    if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(sql[i + 1]))) {
        if (c == '0' && i + 1 < n && (sql[i + 1] == 'x' || sql[i + 1] == 'X')) {
            i += 2;
            while (i < n && std::isxdigit(static_cast<unsigned char>(sql[i]))) ++i;
        } else {
            while (i < n && isDigit(sql[i])) ++i;
            if (i < n && sql[i] == '.') {
                ++i;
                while (i < n && isDigit(sql[i])) ++i;
            }
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
                if (j < n && isDigit(sql[j])) {
                    i = j;
                    while (i < n && isDigit(sql[i])) ++i;
                }
            }
        }
        return make(Kind::Number, i);
    }
    if (c == ':' && i + 1 < n && isWordStart(sql[i + 1]) && sql[i + 1] != '#') {
        ++i;
        while (i < n && isWordChar(sql[i])) ++i;
        return make(Kind::Param, i);
    }
    if (c == '@') {
        ++i;
        if (i < n && sql[i] == '@') ++i;
        while (i < n && isWordChar(sql[i])) ++i;
        return make(Kind::Variable, i);
    }
    if (isWordStart(c)) {
        while (i < n && isWordChar(sql[i])) ++i;
        return make(Kind::Word, i);
    }
    if (c == ';') return make(Kind::Semicolon, i + 1);
    ++i;
    if (i < n) {
        const char d = sql[i];
        if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') ||
            (c == '!' && (d == '=' || d == '<' || d == '>')))
            ++i;
    }
    return make(Kind::Op, i);
}

}  // namespace

std::vector<Token> tokenize(std::string_view sql) {
    std::vector<Token> out;
    out.reserve(sql.size() / 2 + 4);
    Token t{Kind::Space, {}};
    for (size_t i = 0; i < sql.size();) {
        i = lexOne(sql, i, t);
        out.push_back(t);
    }
    return out;
}

size_t nextSignificant(const std::vector<Token>& tokens, size_t i, size_t last) {
    while (i < last && !tokens[i].significant()) ++i;
    return i;
}

namespace {

bool startsProcedure(const std::vector<Token>& tokens, size_t first, size_t last) {
    size_t i = nextSignificant(tokens, first, last);
    if (i >= last) return false;
    if (!tokens[i].isWord("create") && !tokens[i].isWord("alter")) return false;
    i = nextSignificant(tokens, i + 1, last);
    if (i < last && tokens[i].isWord("or")) {  // CREATE OR ALTER
        i = nextSignificant(tokens, i + 1, last);
        if (i < last && tokens[i].isWord("alter")) i = nextSignificant(tokens, i + 1, last);
    }
    return i < last && (tokens[i].isWord("procedure") || tokens[i].isWord("proc"));
}

void trimEnd(std::vector<Token>& tokens) {
    while (!tokens.empty() && !tokens.back().significant()) tokens.pop_back();
}

// The statement rules of a batch, over any source of tokens (next(t) gives the following one,
// false at the end): the next statement's tokens into 'tokens'; false when there is none.
template <typename Next>
bool readStatement(Next&& next, std::vector<Token>& tokens) {
    tokens.clear();
    Token t{Kind::Space, {}};
    bool procedure = false;
    while (next(t)) {
        if (t.kind == Kind::Semicolon && !procedure) {
            if (startsProcedure(tokens, 0, tokens.size())) {
                procedure = true;  // runs to the end of the batch, inner ';' included
            } else {
                trimEnd(tokens);
                if (!tokens.empty()) return true;
                continue;
            }
        }
        if (tokens.empty() && !t.significant()) continue;
        tokens.push_back(t);
    }
    trimEnd(tokens);
    if (procedure)  // a trailing ';' belongs to no statement
        while (!tokens.empty() && (!tokens.back().significant() || tokens.back().is(Kind::Semicolon)))
            tokens.pop_back();
    return !tokens.empty();
}

}  // namespace

std::vector<Range> splitStatements(const std::vector<Token>& all) {
    std::vector<Range> out;
    size_t at = 0;
    auto next = [&](Token& t) {
        if (at >= all.size()) return false;
        t = all[at++];
        return true;
    };
    std::vector<Token> statement;
    size_t first = 0;
    while (readStatement(next, statement)) {
        // the statement is a run of all's tokens: find where it starts
        while (all[first].text.data() != statement.front().text.data()) ++first;
        out.push_back(Range{first, first + statement.size()});
        first += statement.size();
    }
    return out;
}

bool StatementScanner::next(std::vector<Token>& tokens) {
    return readStatement(
        [&](Token& t) {
            if (pos_ >= sql_.size()) return false;
            pos_ = lexOne(sql_, pos_, t);
            return true;
        },
        tokens);
}

namespace {

// The text of a quoted token: its quotes taken off, every doubled close undone.
std::string unquoted(std::string_view quotedText, char close) {
    std::string out;
    if (quotedText.size() < 2) return out;
    std::string_view rest = quotedText.substr(1, quotedText.size() - 2);
    out.reserve(rest.size());
    // Pieces up to each doubled closing character, which stands for one.
    for (size_t at = rest.find(close); at != std::string_view::npos; at = rest.find(close)) {
        out.append(rest.substr(0, at + 1));
        rest.remove_prefix(std::min(at + 2, rest.size()));
    }
    out.append(rest);
    return out;
}

}  // namespace

std::string identifier(const Token& token) {
    if (token.kind == Kind::Name) return unquoted(token.text, token.text.front() == '[' ? ']' : '"');
    return std::string(token.text);
}

std::string stringValue(const Token& token) {
    return unquoted(token.kind == Kind::NString ? token.text.substr(1) : token.text, '\'');
}

std::string quoted(std::string_view text, char open, char close) {
    std::string out;
    out.reserve(text.size() + 2);
    out += open;
    for (char c : text) {
        out += c;
        if (c == close) out += close;
    }
    out += close;
    return out;
}

}  // namespace db::sql

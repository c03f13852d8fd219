#include "db/SqliteTranslator.h"

#include "db/SqliteSchema.h"

namespace db {

using sql::Kind;
using sql::Token;

SqliteTranslator::SqliteTranslator(SqliteConnection& connection, const SqliteSchema& schema)
    : connection_(connection), schema_(schema) {}

void SqliteTranslator::attach() {}

namespace {

size_t nextSignificant(const std::vector<Token>& tokens, size_t i, size_t last) {
    while (i < last && !tokens[i].significant()) ++i;
    return i;
}

std::string quotedIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

}  // namespace

std::vector<SqliteStatement> SqliteTranslator::translate(const std::vector<Token>& tokens, sql::Range range) const {
    SqliteStatement out;
    std::string& s = out.sql;
    s.reserve(128);
    for (size_t i = range.first; i < range.last; ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Kind::Space:
        case Kind::Comment:
            s += ' ';
            break;
        case Kind::Name:
        case Kind::Word: {
            const std::string name = sql::identifier(t);
            const size_t dot = nextSignificant(tokens, i + 1, range.last);
            if (sql::equalsNoCase(name, "dbo") && dot < range.last && tokens[dot].isOp(".")) {
                i = dot;  // the default schema says nothing here
                break;
            }
            // catalogue objects: INFORMATION_SCHEMA.[TABLES], sys.indexes, SysIndexes, …
            if (dot < range.last && tokens[dot].isOp(".")) {
                const size_t member = nextSignificant(tokens, dot + 1, range.last);
                if (member < range.last && (tokens[member].is(Kind::Word) || tokens[member].is(Kind::Name))) {
                    if (auto table = schema_.catalogueTable(name, sql::identifier(tokens[member]))) {
                        s += *table;
                        i = member;
                        break;
                    }
                }
            } else if (auto table = schema_.catalogueTable({}, name)) {
                s += *table;
                break;
            }
            if (t.kind == Kind::Word && t.isWord("with")) {
                // table hint WITH (NOLOCK): reads are never blocked here anyway
                size_t open = dot;
                size_t hint = open < range.last && tokens[open].isOp("(") ? nextSignificant(tokens, open + 1, range.last)
                                                                            : range.last;
                size_t close = hint < range.last && tokens[hint].isWord("nolock")
                                   ? nextSignificant(tokens, hint + 1, range.last)
                                   : range.last;
                if (close < range.last && tokens[close].isOp(")")) {
                    i = close;
                    break;
                }
            }
            s += t.kind == Kind::Name ? quotedIdentifier(name) : std::string(t.text);
            break;
        }
        case Kind::NString:
            s.append(t.text.substr(1));
            break;
        case Kind::Param: {
            const std::string name(t.text.substr(1));
            size_t index = 0;
            while (index < out.params.size() && !sql::equalsNoCase(out.params[index], name)) ++index;
            if (index == out.params.size()) out.params.push_back(name);
            s += '?';
            s += std::to_string(index + 1);
            break;
        }
        default:
            s.append(t.text);
        }
    }
    (void)connection_;
    (void)schema_;
    return {std::move(out)};
}

}  // namespace db

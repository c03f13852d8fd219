// The SQL reader shared by both engines: the tokens of any text cover it exactly, each token is
// what its kind says, and the batch splitter and the statement scanner read the same statements.

#include "FuzzSupport.h"

#include "db/Connection.h"
#include "db/SqlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace db::sql;

namespace {

std::string show(std::string_view text) { return "'" + std::string(text.substr(0, 60)) + "'"; }

// A String, NString or Name token is its value quoted again; the others have no quote at all
// where they start.
void checkToken(const Token& t) {
    fuzz::require(!t.text.empty(), "an empty token");
    switch (t.kind) {
    case Kind::String:
        fuzz::require(quoteString(stringValue(t)) == t.text, "string literal " + show(t.text) + " does not quote back");
        break;
    case Kind::NString:
        fuzz::require((t.text[0] == 'N' || t.text[0] == 'n') && quoteString(stringValue(t)) == t.text.substr(1),
                      "national literal " + show(t.text) + " does not quote back");
        break;
    case Kind::Name:
        fuzz::require(t.text[0] == '[' ? bracketName(identifier(t)) == t.text
                                       : db::sql::quoted(identifier(t), '"', '"') == t.text,
                      "name " + show(t.text) + " does not quote back");
        break;
    case Kind::Semicolon:
        fuzz::require(t.text == ";", "semicolon token " + show(t.text));
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);

    std::vector<Token> tokens;
    bool tokenized = true;
    try {
        tokens = tokenize(sql);
    } catch (const db::Error&) {
        tokenized = false;  // an unclosed string, name or comment
    }

    // The scanner reads statement by statement; it fails where the tokenizer fails.
    std::vector<std::vector<Token>> scanned;
    bool scannedAll = true;
    try {
        StatementScanner scanner(sql);
        std::vector<Token> statement;
        while (scanner.next(statement)) scanned.push_back(statement);
    } catch (const db::Error&) {
        scannedAll = false;
    }
    fuzz::require(tokenized == scannedAll, "the tokenizer and the scanner disagree on whether the text reads");
    if (!tokenized) return 0;

    size_t at = 0;
    for (const Token& t : tokens) {
        checkToken(t);
        fuzz::require(t.text.data() == sql.data() + at, "tokens leave a gap or overlap at " + std::to_string(at));
        at += t.text.size();
    }
    fuzz::require(at == sql.size(), "the tokens do not reach the end of the text");

    const std::vector<Range> ranges = splitStatements(tokens);
    fuzz::require(ranges.size() == scanned.size(), "splitStatements found " + std::to_string(ranges.size()) +
                                                       " statements, the scanner " + std::to_string(scanned.size()));
    for (size_t s = 0; s < ranges.size(); ++s) {
        const Range r = ranges[s];
        fuzz::require(r.first < r.last && r.last <= tokens.size(), "a statement range out of the tokens");
        fuzz::require(tokens[r.first].significant() && tokens[r.last - 1].significant(),
                      "a statement starts or ends with blanks or comments");
        fuzz::require(s == 0 || ranges[s - 1].last <= r.first, "statements overlap");
        const std::vector<Token>& other = scanned[s];
        fuzz::require(other.size() == r.last - r.first, "statement " + std::to_string(s) + " differs in length");
        for (size_t k = 0; k < other.size(); ++k)
            fuzz::require(other[k].kind == tokens[r.first + k].kind &&
                              other[k].text.data() == tokens[r.first + k].text.data() &&
                              other[k].text.size() == tokens[r.first + k].text.size(),
                          "statement " + std::to_string(s) + " differs at token " + std::to_string(k));
    }
    return 0;
}

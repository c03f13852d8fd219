#include "db/Connection.h"
#include "db/SqlTokenizer.h"

#include <gtest/gtest.h>

using namespace db::sql;

namespace {

std::vector<std::string> statements(const std::string& batch) {
    const auto tokens = tokenize(batch);
    std::vector<std::string> out;
    for (const Range& r : splitStatements(tokens)) {
        const char* from = tokens[r.first].text.data();
        const char* to = tokens[r.last - 1].text.data() + tokens[r.last - 1].text.size();
        out.emplace_back(from, to);
    }
    return out;
}

}  // namespace

TEST(SqlTokenizer, SplitsBatchesOnlyOnFreeSemicolons) {
    struct Case {
        std::string batch;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"INSERT INTO T VALUES (1) ;\nINSERT INTO T VALUES (2) ;", {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"}},
        {"SELECT 'a;b' ;", {"SELECT 'a;b'"}},
        {"SELECT [x;y] FROM T ;", {"SELECT [x;y] FROM T"}},
        {"SELECT 1 -- ; not a boundary\n, 2 ;", {"SELECT 1 -- ; not a boundary\n, 2"}},
        {"SELECT /* ; /* nested ; */ */ 2 ;", {"SELECT /* ; /* nested ; */ */ 2"}},
        {" ; ; SELECT 3", {"SELECT 3"}},
        {" CREATE PROCEDURE dbo.p\r\nAS\r\nBEGIN\r\n  SELECT 1 ;\r\n  SELECT 2 ;\r\nEND ;",
         {"CREATE PROCEDURE dbo.p\r\nAS\r\nBEGIN\r\n  SELECT 1 ;\r\n  SELECT 2 ;\r\nEND"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statements(c.batch), c.expected) << c.batch;
}

TEST(SqlTokenizer, DecodesLiteralsNamesAndParameters) {
    const auto t = tokenize("N'it''s' [a]]b] \"q\"\"r\" :Name @@SPID 1.5e3 <> x");
    std::vector<Token> sig;
    for (const Token& tok : t)
        if (tok.significant()) sig.push_back(tok);
    ASSERT_EQ(sig.size(), 8u);
    EXPECT_EQ(sig[0].kind, Kind::NString);
    EXPECT_EQ(stringValue(sig[0]), "it's");
    EXPECT_EQ(identifier(sig[1]), "a]b");
    EXPECT_EQ(identifier(sig[2]), "q\"r");
    EXPECT_EQ(sig[3].kind, Kind::Param);
    EXPECT_EQ(sig[4].kind, Kind::Variable);
    EXPECT_EQ(sig[5].kind, Kind::Number);
    EXPECT_TRUE(sig[6].isOp("<>"));
    EXPECT_EQ(quoteString("it's"), "'it''s'");
    EXPECT_EQ(bracketName("a]b"), "[a]]b]");
}

TEST(SqlTokenizer, UnclosedLiteralIsSqlServersError) {
    EXPECT_THROW(tokenize("SELECT 'abc"), db::Error);
    try {
        tokenize("SELECT 'abc");
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "Unclosed quotation mark after the character string 'abc'.");
    }
    EXPECT_THROW(tokenize("SELECT [abc"), db::Error);
    EXPECT_THROW(tokenize("SELECT /* abc"), db::Error);
}

TEST(SqlTokenizer, ScannerReadsTheSameStatementsAsTheSplitter) {
    const std::string batch =
        "INSERT INTO T VALUES ('a;b') ;\n -- only a comment ;\n ; SELECT [x;y] /* ; */ FROM T ;\n"
        " CREATE PROCEDURE dbo.p\r\nAS\r\nBEGIN\r\n  SELECT 1 ;\r\nEND ;\r\n";
    const auto all = tokenize(batch);
    std::vector<std::string> split;
    for (const Range& r : splitStatements(all)) {
        std::string s;
        for (size_t i = r.first; i < r.last; ++i) s += all[i].text;
        split.push_back(s);
    }
    std::vector<std::string> scanned;
    StatementScanner scanner(batch);
    std::vector<Token> tokens;
    while (scanner.next(tokens)) {
        std::string s;
        for (const Token& t : tokens) s += t.text;
        scanned.push_back(s);
    }
    EXPECT_EQ(scanned, split);
    ASSERT_EQ(scanned.size(), 3u);
    EXPECT_EQ(scanned[2], "CREATE PROCEDURE dbo.p\r\nAS\r\nBEGIN\r\n  SELECT 1 ;\r\nEND");
}

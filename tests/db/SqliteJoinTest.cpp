// Joins on text keys compare as the default collation, letter case and trailing blanks not
// counted, whatever plan SQLite takes: with an index on the joined columns, and without one,
// where SQLite builds an automatic index of its own for the join.

#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {

struct JoinCase {
    const char* name;
    const char* sql;
    qlonglong expected;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

// Employees of branch 001 whose message rows differ from them only by a trailing blank (on the
// number, on the branch), and one of branch 02 whose row differs only by letter case; a message
// of another day and one of another type, which the birthday join does not count. With indexes:
// each table has one on its key columns, as the suite's databases may.
class EmployeeMessages : public ::testing::Test {
protected:
    virtual bool indexed() const = 0;

    void SetUp() override {
        connection = db::openConnection(db::embeddedSettings(dir.path(), "t.db", true));
        connection->execBatch(
            "CREATE TABLE [dbo].[EMPMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10) NULL, "
            "[Branch] nvarchar(10) NULL, [EmplNo] nvarchar(20) NULL, [EmplName] nvarchar(100) NULL) ;\n"
            "CREATE TABLE [dbo].[EMPTxans] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10) NULL, "
            "[Branch] nvarchar(10) NULL, [EmplNo] nvarchar(20) NULL, [TranDate] nvarchar(10) NULL, "
            "[TxTp] nvarchar(6) NULL) ;\n"
            "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName) VALUES ('PN', '001', 'E1', 'Ann') ;\n"
            "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName) VALUES ('PN', '001', 'E2', 'Ben') ;\n"
            "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName) VALUES ('PN', '02', 'E3', 'Cy') ;\n"
            "INSERT INTO EMPTxans (CO, Branch, EmplNo, TranDate, TxTp) VALUES ('PN', '001', 'E1 ', '2024/03/01', "
            "'POSEMP') ;\n"
            "INSERT INTO EMPTxans (CO, Branch, EmplNo, TranDate, TxTp) VALUES ('PN', '001 ', 'E2', '2024/03/01', "
            "'POSEMP') ;\n"
            "INSERT INTO EMPTxans (CO, Branch, EmplNo, TranDate, TxTp) VALUES ('pn', '02', 'e3', '2024/03/01', "
            "'POSEMP') ;\n"
            "INSERT INTO EMPTxans (CO, Branch, EmplNo, TranDate, TxTp) VALUES ('PN', '001', 'E1', '2024/02/29', "
            "'POSEMP') ;\n"
            "INSERT INTO EMPTxans (CO, Branch, EmplNo, TranDate, TxTp) VALUES ('PN', '001', 'E2', '2024/03/01', "
            "'SALARY') ;");
        if (indexed())
            connection->execBatch(
                "CREATE NONCLUSTERED INDEX [EMPMaster_idx01] ON [dbo].[EMPMaster] ([CO], [Branch], [EmplNo]) ;\n"
                "CREATE NONCLUSTERED INDEX [EMPTxans_idx01] ON [dbo].[EMPTxans] ([CO], [Branch], [EmplNo]) ;");
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Connection> connection;
};

class SqliteTextKeyJoins : public EmployeeMessages, public ::testing::WithParamInterface<std::tuple<JoinCase, bool>> {
    bool indexed() const override { return std::get<1>(GetParam()); }
};

TEST_P(SqliteTextKeyJoins, FindEveryPair) {
    const JoinCase& c = std::get<0>(GetParam());
    EXPECT_EQ(connection->query(QString::fromUtf8(c.sql)).rows().at(0).at(0).toLongLong(), c.expected) << c.sql;
}

// The birthday list's count of today's messages, by employee, for one branch: "number:count;".
const char* const kBirthdayList =
    "SELECT T0.[EmplNo], COUNT(T1.EmplNo) AS [SMSSent] FROM EMPMaster T0 WITH (NOLOCK)"
    " LEFT OUTER JOIN EMPTxans T1 ON T1.[CO] = T0.[CO] AND T1.[Branch] = T0.[Branch]"
    " AND T1.[EmplNo] = T0.[EmplNo] AND T1.[TranDate] = '2024/03/01' AND T1.[TxTp] = 'POSEMP'"
    " WHERE T0.[CO] = 'PN' AND T0.[Branch] = '%1'"
    " GROUP BY T0.[EmplNo], T0.[EmplName] ORDER BY [EmplName]";

class SqliteBirthdayList : public EmployeeMessages, public ::testing::WithParamInterface<bool> {
    bool indexed() const override { return GetParam(); }
};

TEST_P(SqliteBirthdayList, CountsTodaysMessageOfEachEmployee) {
    for (const auto& [branch, expected] : {std::pair{"001", "E1:1;E2:1;"}, std::pair{"02", "E3:1;"}}) {
        const db::ResultSet list = connection->query(QString::fromLatin1(kBirthdayList).arg(branch));
        std::string got;
        for (const QVariantList& row : list.rows())
            got += row.at(0).toString().toStdString() + ":" + row.at(1).toString().toStdString() + ";";
        EXPECT_EQ(got, expected) << "branch " << branch;
    }
}

const char* const kOnKeys = "T1.[CO] = T0.[CO] AND T1.[Branch] = T0.[Branch] AND T1.[EmplNo] = T0.[EmplNo]";

std::string onKeys(const char* before, const char* after = "") { return std::string(before) + kOnKeys + after; }

const std::string kInner = onKeys("SELECT COUNT(*) FROM EMPTxans T0 INNER JOIN EMPMaster T1 ON ");
const std::string kInnerFromEmployees = onKeys("SELECT COUNT(*) FROM EMPMaster T0 INNER JOIN EMPTxans T1 ON ");
const std::string kLeftFound =
    onKeys("SELECT COUNT(*) FROM EMPTxans T0 LEFT OUTER JOIN EMPMaster T1 ON ", " WHERE T1.[EmplNo] IS NOT NULL");
const std::string kLeftWithARightCondition = onKeys(
    "SELECT COUNT(T1.[EmplNo]) FROM EMPMaster T0 LEFT OUTER JOIN EMPTxans T1 ON ", " AND T1.[TxTp] = 'POSEMP'");
const std::string kExists =
    onKeys("SELECT COUNT(*) FROM EMPMaster T0 WHERE EXISTS (SELECT 1 FROM EMPTxans T1 WHERE ", " AND T1.[TranDate] = "
                                                                                              "'2024/03/01')");
const std::string kNotExists =
    onKeys("SELECT COUNT(*) FROM EMPMaster T0 WHERE NOT EXISTS (SELECT 1 FROM EMPTxans T1 WHERE ", ")");

INSTANTIATE_TEST_SUITE_P(
    Shapes, SqliteTextKeyJoins,
    ::testing::Combine(::testing::Values(JoinCase{"Inner", kInner.c_str(), 5},
                                         JoinCase{"InnerFromEmployees", kInnerFromEmployees.c_str(), 5},
                                         JoinCase{"LeftFound", kLeftFound.c_str(), 5},
                                         JoinCase{"LeftWithARightCondition", kLeftWithARightCondition.c_str(), 4},
                                         JoinCase{"Exists", kExists.c_str(), 3},
                                         JoinCase{"NotExists", kNotExists.c_str(), 0}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<JoinCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithIndexes" : "WithoutIndexes");
    });

INSTANTIATE_TEST_SUITE_P(Indexes, SqliteBirthdayList, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithIndexes" : "WithoutIndexes");
                         });

}  // namespace

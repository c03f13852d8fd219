#include "localdb/SysTillUpgrades.h"

#include "localdb/SysTillTables.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

// The upgrade lists are long tables copied by hand; these checks count them and hold them against
// the table definitions, so that a lost or mistyped row shows.

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool hasColumn(const localdb::LocalTableDef& table, std::string_view column) {
    for (const localdb::LocalColumnDef& c : table.columns)
        if (upper(c.name) == upper(column)) return true;
    return false;
}

TEST(SysTillUpgrades, IndexesAreUniqueNamedAfterTheirTableAndKeyDefinedColumns) {
    const auto indexes = localdb::tb_LocalIndexes();
    EXPECT_EQ(indexes.size(), 210u);
    std::set<std::string> tables, names;
    const std::regex keyList(R"(\[\w+\](, ?\[\w+\])*)");
    const std::regex column(R"(\[(\w+)\])");
    for (const localdb::LocalIndexDef& index : indexes) {
        SCOPED_TRACE(std::string(index.name));
        tables.insert(upper(index.table));
        EXPECT_TRUE(names.insert(upper(index.name)).second) << "name used twice";
        const std::string name(index.name);
        EXPECT_TRUE(std::regex_match(name, std::regex(std::string(index.table) + "_idx(0[1-9]|[1-9][0-9])")));
        const localdb::LocalTableDef* table = localdb::tb_FindLocalTable(index.table);
        ASSERT_NE(table, nullptr);
        const std::string keys(index.keyColumns);
        EXPECT_TRUE(std::regex_match(keys, keyList)) << keys;
        for (std::sregex_iterator it(keys.begin(), keys.end(), column), end; it != end; ++it)
            EXPECT_TRUE(hasColumn(*table, (*it)[1].str())) << (*it)[1].str();
    }
    EXPECT_EQ(tables.size(), 127u);
}

TEST(SysTillUpgrades, ColumnStepsCountEveryFamilyMember) {
    const auto steps = localdb::tb_ColumnSteps();
    ASSERT_EQ(steps.size(), 58u);
    std::map<localdb::ColumnChange, int> counts;
    int number = 149;
    for (const localdb::ColumnStepDef& step : steps) {
        EXPECT_EQ(step.step, number++);
        EXPECT_FALSE(step.operations.empty()) << step.step;
        for (std::string_view table : step.tables)
            EXPECT_NE(localdb::tb_FindLocalTable(table), nullptr) << step.step << " " << table;
        for (const localdb::ColumnOpDef& op : step.operations) {
            counts[op.change] += int(step.tables.size());
            if (op.change == localdb::ColumnChange::Add) {
                EXPECT_EQ(op.type == "nvarchar", !op.length.empty()) << step.step << " " << op.column;
            } else if (op.change == localdb::ColumnChange::Alter) {
                EXPECT_EQ(op.type, "nvarchar");
            }
        }
    }
    EXPECT_EQ(counts[localdb::ColumnChange::Add], 611);
    EXPECT_EQ(counts[localdb::ColumnChange::Alter], 53);
    EXPECT_EQ(counts[localdb::ColumnChange::Drop], 31);
    EXPECT_EQ(counts[localdb::ColumnChange::Add] + counts[localdb::ColumnChange::Alter] +
                  counts[localdb::ColumnChange::Drop],
              695);
}

TEST(SysTillUpgrades, CompanyAndBranchColumnsAreDefinedColumns) {
    EXPECT_EQ(localdb::tb_CompanyColumns().size(), 90u);
    EXPECT_EQ(localdb::tb_BranchColumns().size(), 89u);
    for (const auto& list : {localdb::tb_CompanyColumns(), localdb::tb_BranchColumns()})
        for (const localdb::TableColumnDef& c : list) {
            const localdb::LocalTableDef* table = localdb::tb_FindLocalTable(c.table);
            ASSERT_NE(table, nullptr) << c.table;
            EXPECT_TRUE(hasColumn(*table, c.column)) << c.table << "." << c.column;
        }
}

TEST(SysTillUpgrades, DescriptionColumnsOfTheDefinitions) {
    const auto names = localdb::tb_DescriptionColumns();
    int found = 0;
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables())
        for (const localdb::LocalColumnDef& c : table.columns)
            for (std::string_view name : names) found += upper(c.name) == name ? 1 : 0;
    EXPECT_EQ(localdb::tb_LocalTables().size(), 159u);
    EXPECT_EQ(found, 38);
}

}  // namespace

#include "localdb/SysTillCreate.h"

#include "LocalTillFixture.h"
#include "localdb/SysTillTables.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using SysTillCreate = LocalTillFixture;

// The routines are made from name lists of their own; they must name exactly the tables and
// families of the definitions, in the same order.
TEST(SysTillCreateNames, RoutinesCoverEveryTableAndFamilyInOrder) {
    std::vector<std::string_view> single;
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables())
        if (!table.family) single.push_back(table.name);
    EXPECT_EQ(std::vector<std::string_view>(std::begin(kTillCreateTables), std::end(kTillCreateTables)), single);

    std::vector<std::string_view> families;
    for (const localdb::LocalFamilyDef& family : localdb::tb_LocalFamilies()) families.push_back(family.name);
    EXPECT_EQ(std::vector<std::string_view>(std::begin(kTillCreateFamilies), std::end(kTillCreateFamilies)), families);
}

TEST_F(SysTillCreate, FamilyRoutinesCreateTheirMembersAndAnyNamedTable) {
    tb_Create_SerialsTables();
    tb_Create_Header("ArchiveHeader");
    tb_Create_SvrTrig();

    EXPECT_EQ(failedStatements(), 0) << Session.LastError.toStdString();
    EXPECT_TRUE(tableExists("DOCSerials"));
    EXPECT_TRUE(tableExists("TempSerials"));
    EXPECT_EQ(columnsOf("ArchiveHeader").size(), 135);
    EXPECT_EQ(columnsOf("ArchiveHeader").last(), "DocOriginRef");
    EXPECT_EQ(columnsOf("SvrTrig").size(), 31);
    EXPECT_EQ(statements.size(), 8u);  // CREATE and key of each of the four tables
}

TEST_F(SysTillCreate, AnExistingTableIsLeftAsItIs) {
    given("CREATE TABLE [dbo].[SYSAudit] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10)) ;");
    tb_Create_SYSAudit();
    EXPECT_TRUE(statements.empty());
    EXPECT_EQ(columnsOf("SYSAudit"), QStringList({"RecID", "CO"}));
}

}  // namespace

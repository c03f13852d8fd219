#include "SuiteFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysLoadAccess.h"
#include "support/TempProgram.h"

namespace {

class Access : public SuiteFixture {
protected:
    void SetUp() override {
        SuiteFixture::SetUp();
        Session.SuperUsers = QStringLiteral("SYSTEM,VURURE");
        commonRows("INSERT INTO zcSysAccess ([Suite], [ModCode], [AccessNo], [AccessName]) VALUES"
                   " ('VELMORA', 'FLT', 1, 'Vehicles'), ('VELMORA', 'FLT', 2, 'Employees'),"
                   " ('VELMORA', 'UTL', 1, 'Utilities'), ('VELMORA', 'UTL', 7, 'Upgrade'),"
                   " ('OTHER', 'FLT', 3, 'Not ours') ;");
    }
    const TAccessRule* find(const QString& modCode, int number) const {
        for (const TAccessRule& rule : Session.AccessRules)
            if (rule.ModCode == modCode && rule.AccessNo == number) return &rule;
        return nullptr;
    }
};

TEST_F(Access, WithoutGrantsEveryPointIsRefusedButUtilitiesForTheSuperUsers) {
    struct Case {
        const char* superUsers;
        const char* userCode;
        const char* utl;
    };
    const Case cases[] = {{"SYSTEM,VURURE", "SYSTEM", "Y"}, {"SYSTEM,VURURE", "VURURE", "Y"},
                          {"SYSTEM,VURURE", "system", "N"}, {"SYSTEM,VURURE", "CLERK", "N"},
                          {"SYSTEM, ADMIN", "ADMIN", "Y"},   {"", "SYSTEM", "N"}};
    for (const auto& c : cases) {
        Session.SuperUsers = c.superUsers;
        Session.UserCode = c.userCode;
        ASSERT_TRUE(acc_LoadAccess("01", "HQ", c.userCode)) << Session.LastError.toStdString();
        ASSERT_EQ(Session.AccessRules.count(), 4);
        EXPECT_EQ(sfvel_GetAccess("FLT", 1), "N") << c.userCode;
        EXPECT_EQ(sfvel_GetAccess("FLT", 2), "N") << c.userCode;
        EXPECT_EQ(sfvel_GetAccess("UTL", 1), c.utl) << c.superUsers << " / " << c.userCode;
        EXPECT_EQ(sfvel_GetAccess("UTL", 7), c.utl) << c.superUsers << " / " << c.userCode;
        EXPECT_EQ(find("FLT", 2)->AccessName, "Employees");
    }
}

TEST_F(Access, SuperUsersComeFromTheMachineConfiguration) {
    struct Case {
        QString value;  // null: no key
        const char* expected;
    };
    const Case cases[] = {{QString(), "SYSTEM,VURURE"}, {"", ""}, {"ADMIN", "ADMIN"}};
    for (const auto& c : cases) {
        testsupport::TempProgram program({true, true, {{"System", "SuperUsers", c.value}}});
        ASSERT_TRUE(sg_ReadMachineConfig());
        EXPECT_EQ(Session.SuperUsers, c.expected);
    }
}

TEST_F(Access, UserGrantsReplaceGroupGrantsAndUnknownPointsAreAdded) {
    companyRows("INSERT INTO SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo], [Options]) VALUES"
                " ('01', 'SALES', 'FLT', 1, 'S'), ('01', 'SALES', 'FLT', 2, 'Y'), ('01', 'SALES', 'UTL', 1, 'G'),"
                " ('01', 'ADMIN', 'UTL', 7, 'Y'), ('02', 'SALES', 'UTL', 7, 'Y') ;");
    companyRows("INSERT INTO SYSUserAccess ([CO], [Branch], [UserCode], [ModCode], [AccessNo], [Options]) VALUES"
                " ('01', 'HQ', 'CLERK', 'FLT', 1, 'Y'), ('01', 'HQ', 'CLERK', 'FLT', 2, 'N'),"
                " ('01', 'HQ', 'CLERK', 'FLT', 40, 'D'),"
                " ('01', 'BR2', 'CLERK', 'UTL', 1, 'Y'), ('01', 'HQ', 'OTHER', 'UTL', 1, 'Y') ;");

    ASSERT_TRUE(acc_LoadAccess("01", "HQ", "CLERK")) << Session.LastError.toStdString();
    EXPECT_EQ(sfvel_GetAccess("FLT", 1), "Y");  // group S, user Y
    EXPECT_EQ(sfvel_GetAccess("FLT", 2), "N");  // group Y, user N
    EXPECT_EQ(sfvel_GetAccess("UTL", 1), "G");
    EXPECT_EQ(sfvel_GetAccess("UTL", 7), "N");
    EXPECT_EQ(sfvel_GetAccess("FLT", 40), "D");
    ASSERT_NE(find("FLT", 40), nullptr);
    EXPECT_EQ(find("FLT", 40)->AccessName, "");
    EXPECT_EQ(Session.AccessRules.count(), 5);

    // Module codes match exactly.
    EXPECT_EQ(sfvel_GetAccess("flt", 1), "");
    EXPECT_EQ(sfvel_GetAccess("FLT ", 1), "");
    EXPECT_EQ(sfvel_GetAccess("FLT", 3), "");
}

TEST_F(Access, ReportLevelsFollowTheGroupAndThenTheUser) {
    companyRows("INSERT INTO SysRepAccessLevel ([AccessLevel], [Description]) VALUES"
                " (3, 'Managers'), (1, 'Everyone'), (2, 'Supervisors'), (4, 'Owners') ;");
    // Group rows count for every company.
    companyRows("INSERT INTO SYSGrpRepAccess ([CO], [UserGroup], [AccessLevel]) VALUES"
                " ('01', 'SALES', 1), ('02', 'SALES', 2), ('01', 'SALES', 9), ('01', 'ADMIN', 4) ;");
    companyRows("INSERT INTO SYSUserRepAccess ([CO], [Branch], [UserCode], [AccessLevel], [AllowAccess]) VALUES"
                " ('01', 'HQ', 'CLERK', 2, 0), ('01', 'HQ', 'CLERK', 3, 1), ('01', 'BR2', 'CLERK', 4, 1),"
                " ('01', 'HQ', 'CLERK', 8, 1) ;");

    ASSERT_TRUE(acc_LoadAccess("01", "HQ", "CLERK")) << Session.LastError.toStdString();
    ASSERT_EQ(Session.RepAccessRules.count(), 4);
    const bool allowed[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Session.RepAccessRules[i].AccessLevel, i + 1);
        EXPECT_EQ(Session.RepAccessRules[i].Allowed, allowed[i]) << "level " << i + 1;
    }
    EXPECT_EQ(Session.RepAccessRules[0].Description, "Everyone");
}

TEST_F(Access, EachStepReportsItsOwnFailureAndKeepsWhatWasLoaded) {
    struct Case {
        const char* commonSql;
        const char* companySql;
        QString error;
        int rulesLeft;
        int levelsLeft;
    };
    const Case cases[] = {
        {"DROP TABLE zcSysAccess ;", nullptr,
         "[SysLoadAccess.acc_Load_AccessControl] SQL Error reading \"zcSysAccess\".\r\"", 0, 1},
        {nullptr, "DROP TABLE SYSUserAccess ;",
         "[SysLoadAccess.acc_LoadAllAccess_Overrides] SQL Error loading access overrides. \"", 4, 1},
        {nullptr, "DROP TABLE SysRepAccessLevel ;", "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: ",
         4, 0},
        {nullptr, "INSERT INTO SysRepAccessLevel ([AccessLevel], [Description]) VALUES (1, 'A'), (1, 'B') ;",
         "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: ", 4, 1},
        {nullptr, "DROP TABLE SYSGrpRepAccess ; INSERT INTO SysRepAccessLevel ([AccessLevel]) VALUES (1), (2) ;",
         "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSGrpRepAccess: ", 4, 2},
        {nullptr, "DROP TABLE SYSUserRepAccess ;", "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSUserRepAccess: ",
         4, 0},
    };
    for (const auto& c : cases) {
        restart();
        Session.RepAccessRules.add({7, "Earlier", true});
        if (c.commonSql) commonRows(QString("DELETE FROM zcSysAccess ; ") + c.commonSql);
        if (c.companySql) companyRows(c.companySql);
        EXPECT_FALSE(acc_LoadAccess("01", "HQ", "CLERK")) << c.error.toStdString();
        EXPECT_TRUE(Session.LastError.startsWith(c.error) && Session.LastError.size() > c.error.size())
            << Session.LastError.toStdString();
        EXPECT_EQ(Session.AccessRules.count(), c.rulesLeft) << c.error.toStdString();
        EXPECT_EQ(Session.RepAccessRules.count(), c.levelsLeft) << c.error.toStdString();
    }
}

}  // namespace

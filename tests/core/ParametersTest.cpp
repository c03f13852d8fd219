/*
 * Checks par_LoadParameters, which rebuilds Session.Parameters, Session.ModuleParams and
 * Session.VatRates for one company and branch. The definitions come from zcSysParmControl in the
 * common database, kept to one suite. The overrides come from SYSParameter and SYSGrpParam, and
 * the rates from SysTax, in the company database. Values are read back both through sfvel_GetParam
 * and by indexing the module arrays with the constants above. SetUp seeds two tax rates so that a
 * load can run to its end. The failure test calls restart() before each of its cases.
 */
#include "SuiteFixture.h"

#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysLoadParams.h"

namespace {

// Indexes of Session.ModuleParams by code.
constexpr int kCO = 1, kBRANCH = 2, kCRD = 3, kSTK = 4, kGLG = 11;

class Parameters : public SuiteFixture {
protected:
    void SetUp() override {
        SuiteFixture::SetUp();
        // The rates are inserted with SeqNo 2 first, yet the test below expects the SeqNo 1 row
        // ("S") at index 0.
        companyRows("INSERT INTO SysTax ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate]) VALUES"
                    " (2, 'Z', 'Zero', 0, '2000/01/01', '2099/12/31'),"
                    " (1, 'S', 'Standard', 15, '2018/04/01', '2099/12/31') ;");
    }

    // Matches code and number exactly and returns the first such entry, or null when there is
    // none.
    const TParameter* find(const QString& code, int number) const {
        for (const TParameter& p : Session.Parameters)
            if (p.ParamCode == code && p.ParamNo == number) return &p;
        return nullptr;
    }
};

TEST_F(Parameters, DefinitionsTakeTheOverridesOfTheirLevelsAndLaterLevelsWin) {
    // The 'OTHER' row must not count: CO 1 never becomes 'WRONG'. 'STK ' with a trailing space is
    // still found as STK 5.
    commonRows(
        "INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES"
        " ('VELMORA', 'C', '', 1, 'Currency', 'ZAR'),"
        " ('VELMORA', 'C', '', 20, 'Code length', '5'),"
        " ('VELMORA', 'B', '', 2, 'Branch till', 'A'),"
        " ('VELMORA', 'M', 'STK ', 5, 'Stock rounding', 'stk-default'),"
        " ('VELMORA', 'M', 'STK', 6, 'Stock kept', 'stk-6'),"
        " ('VELMORA', 'M', 'GLG', 12, 'Ledger year', 'glg-default'),"
        " ('VELMORA', 'M', 'CRD', 4, 'Creditor terms', 'crd-default'),"
        " ('VELMORA', 'U', '', 3, 'User limit', 'u-default'),"
        " ('OTHER', 'C', '', 1, 'Currency', 'WRONG') ;");
    // CO 1 shows the later level winning: the company row USD gives way to the branch-level module
    // row EUR.
    companyRows(
        "INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], [ParamValue]) VALUES"
        " ('01', '', '', '', 1, 'USD'),"             // company level
        " ('01', 'HQ', 'CO', '', 1, 'EUR'),"         // branch-level module row named CO: later level
        " ('01', 'HQ', '', '', 2, 'B-HQ'),"
        " ('01', 'HQ', '', '', 7, 'new-branch'),"    // no definition
        " ('01', '', 'STK', '', 6, 'ignored'),"      // STK is per branch
        " ('01', 'HQ', 'STK', '', 5, 'stk-HQ'),"
        " ('01', 'HQ', 'STK', '', 301, 'far'),"      // beyond the arrays
        " ('01', 'HQ', 'GLG', '', 12, 'ignored'),"   // GLG is per company
        " ('01', '', 'GLG', '', 12, 'glg-01'),"
        " ('01', '', 'CRD', '', 4, 'crd-01'),"
        " ('01', 'HQ', '', 'CLERK', 2, 'user-row'),"  // user rows are no level
        " ('01', 'BR2', '', '', 2, 'other branch'),"
        " ('02', '', '', '', 1, 'other company') ;");
    // The expected values take only the SALES rows of company 01 (grp-3 and grp-1 for USER 3 and
    // 1), not ADMIN and not company 02.
    companyRows(
        "INSERT INTO SYSGrpParam ([CO], [UserGroup], [ModCode], [ParamNo], [ParamValue]) VALUES"
        " ('01', 'SALES', '', 3, 'grp-3'),"
        " ('01', 'SALES', '', 1, 'grp-1'),"
        " ('01', 'ADMIN', '', 3, 'other group'),"
        " ('02', 'SALES', '', 3, 'other company') ;");

    ASSERT_TRUE(par_LoadParameters("01", "HQ")) << Session.LastError.toStdString();

    struct Expect {
        const char* code;
        int number;
        const char* value;
    };
    // The lower-case codes find the same values, and a number with no definition or override reads
    // as an empty string.
    const Expect values[] = {{"CO", 1, "EUR"},         {"co", 1, "EUR"},       {"CO", 20, "5"},
                             {"BRANCH", 2, "B-HQ"},    {"BRANCH", 7, "new-branch"},
                             {"STK", 5, "stk-HQ"},     {"stk", 5, "stk-HQ"},   {"STK", 6, "stk-6"},
                             {"STK", 301, "far"},      {"GLG", 12, "glg-01"},  {"CRD", 4, "crd-01"},
                             {"USER", 3, "grp-3"},     {"USER", 1, "grp-1"},   {"CO", 99, ""}};
    for (const auto& e : values) EXPECT_EQ(sfvel_GetParam(e.code, e.number), e.value) << e.code << "_" << e.number;

    ASSERT_NE(find("BRANCH", 7), nullptr);
    // An override with no definition still makes an entry, with an empty name.
    EXPECT_EQ(find("BRANCH", 7)->ParamName, "");
    EXPECT_EQ(find("CO", 1)->ParamName, "Currency");

    EXPECT_EQ(Session.ModuleParams[kCO][1], "EUR");
    EXPECT_EQ(Session.ModuleParams[kCO][20], "5");
    EXPECT_EQ(Session.ModuleParams[kBRANCH][7], "new-branch");
    EXPECT_EQ(Session.ModuleParams[kSTK][5], "stk-HQ");
    EXPECT_EQ(Session.ModuleParams[kGLG][12], "glg-01");
    EXPECT_EQ(Session.ModuleParams[kCRD][4], "crd-01");
    // USER parameters and number 301 appear only to the lookup, never in any array.
    for (const auto& array : Session.ModuleParams)
        for (const QString& value : array) {
            EXPECT_FALSE(value.startsWith("grp-")) << "a USER parameter reached an array";
            EXPECT_NE(value, "far");
        }

    ASSERT_EQ(Session.VatRates.count(), 2);
    EXPECT_EQ(Session.VatRates[0].VATCode, "S");
    EXPECT_EQ(Session.VatRates[0].Description, "Standard");
    EXPECT_EQ(Session.VatRates[0].VATRate, 15);
    EXPECT_EQ(Session.VatRates[0].FromDate, "2018/04/01");
}

TEST_F(Parameters, WithoutOverridesTheDefaultsStand) {
    commonRows("INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
               " VALUES ('VELMORA', 'C', '', 1, 'Currency', 'ZAR'), ('VELMORA', 'M', 'POS', 8, 'Drawer', 'Y') ;");
    ASSERT_TRUE(par_LoadParameters("01", "HQ"));
    // With no overrides, the list holds exactly the two definitions, each with its default value.
    EXPECT_EQ(Session.Parameters.count(), 2);
    EXPECT_EQ(sfvel_GetParam("CO", 1), "ZAR");
    EXPECT_EQ(sfvel_GetParam("POS", 8), "Y");
}

// Nothing of an earlier load survives, and where a code and number occur twice the arrays hold
// what sfvel_GetParam returns: the first of them.
TEST_F(Parameters, ALoadReplacesEverythingAndArraysFollowTheLookup) {
    // Stale state from an "earlier load", seeded to show that the load drops all of it.
    Session.ModuleParams[kSTK][9] = "earlier branch";
    Session.Parameters.add({"STK", 9, "Old", "earlier branch"});
    Session.VatRates.add({"X", "Old", 1, "", ""});
    commonRows("INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
               " VALUES ('VELMORA', 'M', 'STK', 5, 'Rounding', 'defined') ;");
    // A lower-case module code is a key of its own: a second STK 5 after the definition.
    companyRows("INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], [ParamValue])"
                " VALUES ('01', 'HQ', 'stk', '', 5, 'lower case') ;");

    ASSERT_TRUE(par_LoadParameters("01", "HQ"));
    // Two entries: the defined STK 5 and the lower-case stk 5 override. The lookup and the array
    // both give the first, 'defined'.
    EXPECT_EQ(Session.Parameters.count(), 2);
    EXPECT_EQ(find("STK", 9), nullptr);
    EXPECT_EQ(Session.ModuleParams[kSTK][9], "");
    EXPECT_EQ(sfvel_GetParam("STK", 5), "defined");
    EXPECT_EQ(Session.ModuleParams[kSTK][5], "defined");
    // Only the two rates from SetUp remain; the seeded X rate is gone.
    EXPECT_EQ(Session.VatRates.count(), 2);
}

TEST_F(Parameters, EachStepReportsItsOwnFailureAndKeepsWhatWasLoaded) {
    struct Case {
        const char* name;
        const char* commonSql;
        const char* companySql;
        QString error;  // the text, or its start when the engine's message follows
        bool wholeText;
        int parametersLeft;
    };
    // A definitions failure leaves no parameters, so even the entry added before the load is gone.
    // The later steps keep the one definition.
    const Case cases[] = {
        {"definitions", "DROP TABLE zcSysParmControl ;", nullptr,
         "[SysLoadParams.par_Load_ParamControl] SQL Error reading \"zcSysParmControl\".\r\"", false, 0},
        {"overrides", nullptr, "DROP TABLE SYSGrpParam ;",
         "[SysLoadParams.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"", false, 1},
        {"tax rates", nullptr, "DROP TABLE SysTax ;", "[SysLoadParams.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"",
         false, 1},
        {"no tax rates", nullptr, "DELETE FROM SysTax ;", "NO VAT Rates Found.", true, 1},
    };
    for (const auto& c : cases) {
        // Each case drops or empties a table, so each starts with restart() before adding its own
        // rows.
        restart();
        Session.Parameters.add({"CO", 1, "Earlier", "earlier"});
        if (c.commonSql == nullptr)
            commonRows("INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName],"
                       " [DefaultValue]) VALUES ('VELMORA', 'C', '', 1, 'Currency', 'ZAR') ;");
        else
            commonRows(c.commonSql);
        if (c.companySql) companyRows(c.companySql);

        EXPECT_FALSE(par_LoadParameters("01", "HQ")) << c.name;
        if (c.wholeText) {
            EXPECT_EQ(Session.LastError, c.error) << c.name;
        } else {
            // Apart from the known prefix, the text must end in `".` and hold at least one more
            // character between them, where the engine's message goes.
            EXPECT_TRUE(Session.LastError.startsWith(c.error) && Session.LastError.endsWith("\".")
                        && Session.LastError.size() > c.error.size() + 2)
                << c.name << ": " << Session.LastError.toStdString();
        }
        EXPECT_EQ(Session.Parameters.count(), c.parametersLeft) << c.name;
        // When the tax-rate step fails, the arrays were already filled, so CO 1 holds the default
        // ZAR.
        if (c.parametersLeft == 1 && std::string(c.name) != "overrides") {
            EXPECT_EQ(Session.ModuleParams[kCO][1], "ZAR") << c.name;
        }
    }
}

}  // namespace

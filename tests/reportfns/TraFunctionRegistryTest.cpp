/*
 * Tests the function registry with small test functions. raParseDeclaration must read Pascal-style
 * declarations and refuse malformed ones. Call finds a function by name regardless of case,
 * converts and checks each argument against the declared types before running anything, and
 * returns the value stored in the slot after the parameters. A later registration under the same
 * name replaces the earlier one in its place. The global `runs` counter shows whether
 * ExecuteFunction was reached.
 */
#include "reportfns/TraFunctionRegistry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Counts ExecuteFunction runs of TJoin and TSilent; a test resets it before the calls it counts.
int runs = 0;

// Joins its arguments' texts, counting its runs.
class TJoin final : public TraFunctionOf<TJoin, TraSystemFunction> {
public:
    QString Category() const override { return QStringLiteral("Test"); }
    QString GetSignature() const override {
        return QStringLiteral("function Join(aText: String; aCount, aMore: Integer; aAmount: Double; aFlag: Boolean): string;");
    }
    // Its five parameters take indexes 0–4, so the result goes into index 5, the slot after them,
    // which Call returns.
    void ExecuteFunction() override {
        ++runs;
        // Numbers go through QString::arg, so a double of 3 prints as "3" and 2.5 as "2.5".
        SetParamValue(5, QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(GetParamValue(0).toString())
                             .arg(GetParamValue(1).toInt())
                             .arg(GetParamValue(2).toInt())
                             .arg(GetParamValue(3).toDouble())
                             .arg(GetParamValue(4).toBool() ? "true" : "false"));
    }
};

// Sets no result: the caller sees the empty value of the declared type.
class TSilent final : public TraFunctionOf<TSilent, TraSystemFunction> {
public:
    QString GetSignature() const override { return QStringLiteral("FUNCTION Silent : Double;"); }
    // Overridden to false; functions that do not override it, such as TOther, are listed with
    // HasParams true.
    bool HasParams() const override { return false; }
    void ExecuteFunction() override { ++runs; }
};

// Overrides no Category, so the registry lists it under an empty category.
class TOther final : public TraFunctionOf<TOther, TraSystemFunction> {
public:
    QString GetSignature() const override { return QStringLiteral("function Other :String;"); }
    // With no parameters, index 0 is the result slot.
    void ExecuteFunction() override { SetParamValue(0, QStringLiteral("other")); }
};

class TBadDeclaration final : public TraFunctionOf<TBadDeclaration, TraSystemFunction> {
public:
    // Currency is not a type the reader knows, so registration of this function throws.
    QString GetSignature() const override { return QStringLiteral("function Bad(aValue: Currency): String;"); }
    void ExecuteFunction() override {}
};

TEST(TraFunctionRegistry, DeclarationsRead) {
    // Blanks before the colon and inside the brackets are allowed.
    const TraDeclaration d = raParseDeclaration("function SecToTime(aSeconds : Integer ): String;");
    EXPECT_TRUE(d.IsFunction);
    EXPECT_EQ(d.Name, "SecToTime");
    ASSERT_EQ(d.Params.size(), 1u);
    EXPECT_EQ(d.Params[0].Name, "aSeconds");
    EXPECT_EQ(d.Params[0].Type, TraType::Integer);
    EXPECT_EQ(d.Result, TraType::String);

    // No blank is needed before the colon, and no brackets are needed when there are no
    // parameters.
    const TraDeclaration bank = raParseDeclaration("function CompanyBankDetails:String;");
    EXPECT_EQ(bank.Name, "CompanyBankDetails");
    EXPECT_TRUE(bank.Params.empty());

    // Type names are matched regardless of case. Names listed before one type share it, so a and b
    // are both String. The final ";" may be left out.
    const TraDeclaration grouped = raParseDeclaration("function F(a, b: string; c: DOUBLE): boolean");
    ASSERT_EQ(grouped.Params.size(), 3u);
    EXPECT_EQ(grouped.Params[1].Name, "b");
    EXPECT_EQ(grouped.Params[1].Type, TraType::String);
    EXPECT_EQ(grouped.Params[2].Type, TraType::Double);
    EXPECT_EQ(grouped.Result, TraType::Boolean);

    EXPECT_FALSE(raParseDeclaration("procedure Reset;").IsFunction);

    // In turn: the "function" keyword is missing, the name is missing, a parameter has no colon, a
    // bracket is not closed, the result type is missing, the type is unknown, and text follows the
    // ";".
    for (const char* bad : {"CompanyName :String;", "function :String;", "function F(a String): String;",
                            "function F(a: String: String;", "function F;", "function F: Text;",
                            "function F: String; extra"})
        EXPECT_THROW(raParseDeclaration(bad), TraFunctionError) << bad;
}

// Integer parameters accept qlonglong and unsigned values inside the 32-bit range, and a Double
// parameter accepts an int. "join" finds "Join".
TEST(TraFunctionRegistry, CallConvertsArgumentsAndReturnsTheValueAfterThem) {
    TraFunctionRegistry registry;
    registry.RegisterFunction<TJoin>("Join");
    registry.RegisterFunction<TSilent>("Silent");
    runs = 0;

    EXPECT_EQ(registry.Call("Join", {QString("a"), 7, qlonglong(-2147483648LL), 3, true}).toString(),
              "a|7|-2147483648|3|true");
    EXPECT_EQ(registry.Call("join", {QString(""), 0u, qulonglong(2147483647), 2.5, false}).toString(),
              "|0|2147483647|2.5|false");
    // Silent sets no result, so Call returns the declared Double type's empty value, 0.0, rather
    // than a null QVariant.
    const QVariant silent = registry.Call("Silent");
    EXPECT_EQ(silent.metaType().id(), QMetaType::Double);
    EXPECT_EQ(silent.toDouble(), 0.0);
    EXPECT_EQ(runs, 3);
}

TEST(TraFunctionRegistry, ABadCallNamesFunctionAndParameterAndRunsNothing) {
    TraFunctionRegistry registry;
    registry.RegisterFunction<TJoin>("Join");
    runs = 0;
    // Each case lists texts the error message must contain. A wrong count names the declared count
    // 5 and the count given. A wrong type names the parameter and its declared type. A text that
    // is not converted to Integer is quoted. Values outside 32 bits, an int for a Boolean, and a
    // null QVariant are each refused.
    const struct {
        QString name;
        QVariantList args;
        QStringList mentions;
    } cases[] = {
        {"Missing", {}, {"Missing"}},
        {"Join", {QString("a")}, {"Join", "5", "1"}},
        {"Join", {QString("a"), 1, 2, 3.0, true, 6}, {"Join", "5", "6"}},
        {"Join", {1, 1, 2, 3.0, true}, {"Join", "aText", "String"}},
        {"Join", {QString("a"), QString("1"), 2, 3.0, true}, {"Join", "aCount", "Integer", "\"1\""}},
        {"Join", {QString("a"), 1, 1.5, 3.0, true}, {"aMore", "Integer"}},
        {"Join", {QString("a"), 1, qlonglong(2147483648LL), 3.0, true}, {"aMore", "32 bits"}},
        {"Join", {QString("a"), 1, qlonglong(-2147483649LL), 3.0, true}, {"aMore"}},
        {"Join", {QString("a"), 1, qulonglong(std::numeric_limits<qulonglong>::max()), 3.0, true}, {"aMore"}},
        {"Join", {QString("a"), 1, 2, QString("3"), true}, {"aAmount", "Double"}},
        {"Join", {QString("a"), 1, 2, 3.0, 1}, {"aFlag", "Boolean"}},
        {"Join", {QString("a"), 1, 2, 3.0, QVariant()}, {"aFlag", "no value"}},
    };
    for (const auto& c : cases) {
        try {
            registry.Call(c.name, c.args);
            // Reached only when Call returned instead of throwing.
            ADD_FAILURE() << "no error for " << c.args.size() << " arguments";
        } catch (const TraFunctionError& e) {
            for (const QString& m : c.mentions) EXPECT_TRUE(e.message().contains(m)) << e.what() << " / " << m.toStdString();
        }
    }
    // Every check runs before ExecuteFunction, so no refused call runs the function.
    EXPECT_EQ(runs, 0);
}

TEST(TraFunctionRegistry, ALaterRegistrationReplacesTheEarlierInItsPlace) {
    TraFunctionRegistry registry;
    registry.RegisterFunction<TJoin>("Shared");
    registry.RegisterFunction<TSilent>("Silent");
    // "SHARED" matches "Shared" regardless of case, so TOther replaces TJoin in the first place
    // and the listing shows the new name's spelling.
    registry.RegisterFunction<TOther>("SHARED");

    const std::vector<TraFunctionInfo> list = registry.Functions();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "SHARED");
    EXPECT_EQ(list[0].Declaration, "function Other :String;");
    EXPECT_EQ(list[0].Category, "");
    EXPECT_TRUE(list[0].HasParams);
    EXPECT_EQ(list[1].Category, "");
    EXPECT_FALSE(list[1].HasParams);
    EXPECT_EQ(registry.Call("Shared").toString(), "other");

    // A declaration that cannot be read is refused at registration and replaces nothing.
    EXPECT_THROW(registry.RegisterFunction<TBadDeclaration>("Shared"), TraFunctionError);
    EXPECT_EQ(registry.Call("Shared").toString(), "other");
}

}  // namespace

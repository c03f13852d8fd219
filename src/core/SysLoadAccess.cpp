/*
 * Loads the session's access rights into Session in three passes. The first loads the suite's
 * access points, all denied except UTL points for super users. The second applies the group and
 * then the user grants, which overwrite a known point's value or add a new point. The third loads
 * the report access levels, which the group rows allow and the user rows then decide.
 * acc_LoadAccess runs the passes in that order and stops at the first one that fails. A failing
 * pass writes its reason to Session.LastError, returns false and keeps the rules it had already
 * added.
 */
#include "core/SysLoadAccess.h"

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <exception>

namespace {

const QString kUnit = QStringLiteral("SysLoadAccess");

// The user codes of [System] SuperUsers; blanks around an entry are no part of the code.
bool isSuperUser(const QString& UserCode) {
    for (const QString& entry : Session.SuperUsers.split(',')) {
        const QString code = sg_Trim(entry);
        if (!code.isEmpty() && code == UserCode) return true;
    }
    return false;
}

}  // namespace

// For example, ModCode "UTL" with AccessNo 5 gives "UTL_5". Both the rule index and the override
// lookup use this key.
QString acc_Key(const QString& ModCode, int AccessNo) { return ModCode + "_" + QString::number(AccessNo); }

bool acc_LoadAccess(const QString& CO, const QString& Branch, const QString& UserCode) {
    if (!acc_Load_AccessControl()) return false;

    TAccessRuleIndex index;
    // The index points at the rules held in Session.AccessRules. When two rules share a key, only
    // the first is indexed, and only that one receives grants.
    for (TAccessRule& rule : Session.AccessRules) {
        const QString key = acc_Key(rule.ModCode, rule.AccessNo);
        if (!index.contains(key)) index.insert(key, &rule);
    }
    if (!acc_LoadAllAccess_Overrides(index, CO, Branch, UserCode, Session.UserGroup)) return false;

    return acc_Load_RepAccess(CO, Branch, UserCode);
}

bool acc_Load_AccessControl() {
    Session.AccessRules.clear();
    try {
        const db::ResultSet rows = cData->VelmoraCommon().query(
            QStringLiteral("SELECT * FROM zcSysAccess WITH (NOLOCK) WHERE [Suite] = :Suite ORDER BY [ModCode], [AccessNo]"),
            {{"Suite", Session.Suite}});
        const bool superUser = isSuperUser(Session.UserCode);
        for (int r = 0; r < rows.rowCount(); ++r) {
            TAccessRule rule;
            rule.ModCode = rows.text(r, "ModCode");
            rule.AccessNo = int(rows.integer(r, "AccessNo"));
            rule.AccessName = rows.text(r, "AccessName");
            // Every point starts as "N", and super users get "Y" only on UTL points. The grants
            // loaded afterwards may still change either value.
            rule.AccessValue = superUser && rule.ModCode == QLatin1String("UTL") ? QStringLiteral("Y") : QStringLiteral("N");
            Session.AccessRules.add(std::move(rule));
        }
    } catch (const std::exception& e) {
        Session.LastError = QStringLiteral("[%1.acc_Load_AccessControl] SQL Error reading \"zcSysAccess\".\r\"%2\".")
                                .arg(kUnit, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// A user grant comes after the group grant of the same point and so replaces it.
bool acc_LoadAllAccess_Overrides(TAccessRuleIndex& Rules, const QString& CO, const QString& Branch,
                                 const QString& UserCode, const QString& UserGroup) {
    static const QString sql = QStringLiteral(
        "SELECT [ModCode], [AccessNo], [Options], 1 AS [Priority] FROM SYSGrpAccess WITH (NOLOCK) "
        " WHERE [CO] = :CO AND [UserGroup] = :UserGroup "
        " UNION ALL SELECT [ModCode], [AccessNo], [Options], 2 AS [Priority] FROM SYSUserAccess WITH (NOLOCK) "
        " WHERE [CO] = :CO AND [Branch] = :Branch AND [UserCode] = :UserCode "
        " ORDER BY [Priority]");
    try {
        const db::ResultSet rows = gData->Velmora().query(
            sql, {{"CO", CO}, {"UserGroup", UserGroup}, {"Branch", Branch}, {"UserCode", UserCode}});
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString modCode = rows.text(r, "ModCode");
            const int number = int(rows.integer(r, "AccessNo"));
            const QString options = rows.text(r, "Options");
            const QString key = acc_Key(modCode, number);
            if (TAccessRule* found = Rules.value(key)) {
                found->AccessValue = options;
            } else {
                // A grant for a point that zcSysAccess lacks becomes a new rule with an empty
                // AccessName. It is indexed, so a later user row for the same point overwrites
                // this group value.
                TAccessRule& added = Session.AccessRules.add({modCode, number, options, QString()});
                Rules.insert(key, &added);
            }
        }
    } catch (const std::exception& e) {
        Session.LastError = QStringLiteral("[%1.acc_LoadAllAccess_Overrides] SQL Error loading access overrides. \"%2\".")
                                .arg(kUnit, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool acc_Load_RepAccess(const QString& CO, const QString& Branch, const QString& UserCode) {
    Session.RepAccessRules.clear();
    QHash<int, TRepAccessRule*> levels;
    const auto failed = [](const QString& table, const QString& reason) {
        Session.LastError = QStringLiteral("[%1.acc_Load_RepAccess] SQL Error on %2: %3").arg(kUnit, table, reason);
        return false;
    };
    db::Connection* company = nullptr;
    try {
        // The connection is fetched inside the try, so its failure is reported as a
        // SysRepAccessLevel error. Both later queries reuse it.
        company = &gData->Velmora();
        const db::ResultSet rows =
            company->query(QStringLiteral("SELECT * FROM SysRepAccessLevel WITH (NOLOCK) ORDER BY [AccessLevel]"));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int level = int(rows.integer(r, "AccessLevel"));
            // A repeated level stops the whole load. The levels added before it stay in
            // Session.RepAccessRules.
            if (levels.contains(level))
                return failed(QStringLiteral("SysRepAccessLevel"),
                              QStringLiteral("Duplicate access level %1").arg(level));
            levels.insert(level, &Session.RepAccessRules.add({level, rows.text(r, "Description"), false}));
        }
    } catch (const std::exception& e) {
        return failed(QStringLiteral("SysRepAccessLevel"), QString::fromUtf8(e.what()));
    }

    try {
        const db::ResultSet rows = company->query(
            QStringLiteral("SELECT [AccessLevel] FROM SYSGrpRepAccess WITH (NOLOCK) WHERE [UserGroup] = :UserGroup"),
            {{"UserGroup", Session.UserGroup}});
        // Group rows can only grant. A level that SysRepAccessLevel does not list is ignored, and
        // this query does not filter by company.
        for (int r = 0; r < rows.rowCount(); ++r)
            if (TRepAccessRule* rule = levels.value(int(rows.integer(r, "AccessLevel")))) rule->Allowed = true;
    } catch (const std::exception& e) {
        return failed(QStringLiteral("SYSGrpRepAccess"), QString::fromUtf8(e.what()));
    }

    // A user row decides either way, so it can also take a group's permission away.
    try {
        const db::ResultSet rows = company->query(
            QStringLiteral("SELECT [AccessLevel], [AllowAccess] FROM SYSUserRepAccess WITH (NOLOCK)"
                           " WHERE [CO] = :CO AND [Branch] = :Branch AND [UserCode] = :UserCode"),
            {{"CO", CO}, {"Branch", Branch}, {"UserCode", UserCode}});
        // Only AllowAccess 1 allows. For example, AllowAccess 0 on a level the group allowed sets
        // Allowed back to false.
        for (int r = 0; r < rows.rowCount(); ++r)
            if (TRepAccessRule* rule = levels.value(int(rows.integer(r, "AccessLevel"))))
                rule->Allowed = rows.integer(r, "AllowAccess") == 1;
    } catch (const std::exception& e) {
        return failed(QStringLiteral("SYSUserRepAccess"), QString::fromUtf8(e.what()));
    }
    return true;
}

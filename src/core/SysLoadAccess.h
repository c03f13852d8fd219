#pragma once

// The access rules of the signed-in user: the suite's access points, the group's and the user's
// grants at the branch, and the report access levels.

#include "core/SysDataModel.h"

#include <QHash>
#include <QString>

// Rules by key ModCode + "_" + AccessNo, while a load runs (the rules stay in the list).
using TAccessRuleIndex = QHash<QString, TAccessRule*>;

QString acc_Key(const QString& ModCode, int AccessNo);

// Loads everything for the company, branch and user; on False Session.LastError holds the
// reason and whatever the steps before the failing one loaded stays in place.
bool acc_LoadAccess(const QString& CO, const QString& Branch, const QString& UserCode);

// The steps of acc_LoadAccess.
bool acc_Load_AccessControl();
bool acc_LoadAllAccess_Overrides(TAccessRuleIndex& Rules, const QString& CO, const QString& Branch,
                                 const QString& UserCode, const QString& UserGroup);
bool acc_Load_RepAccess(const QString& CO, const QString& Branch, const QString& UserCode);

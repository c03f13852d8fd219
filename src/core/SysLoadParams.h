#pragma once

// The numbered parameters of the signed-in company, branch and user group: the suite's
// definitions, the company's overrides, the per-module arrays, and the tax rates.

#include "core/SysDataModel.h"

#include <QHash>
#include <QString>

// Parameters by key ParamCode + "_" + ParamNo, while a load runs (the records stay in the list).
using TParameterIndex = QHash<QString, TParameter*>;

QString par_Key(const QString& ParamCode, int ParamNo);

// Loads everything for the company and branch; on False Session.LastError holds the reason and
// whatever the steps before the failing one loaded stays in place.
bool par_LoadParameters(const QString& CO, const QString& Branch);

// The steps of par_LoadParameters.
bool par_Load_ParamControl();
bool par_LoadAllParam_Overrides(TParameterIndex& Params, const QString& CO, const QString& Branch,
                                const QString& UserGroup);
bool par_LoadVATRates();

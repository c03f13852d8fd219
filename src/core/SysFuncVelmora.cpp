/*
 * Answers parameter and access look-ups from the session's loaded lists and decides whether a
 * module operation may go ahead. sfvel_CheckUserAccess reads the rule through sfvel_GetAccess; for
 * some rule values it shows an override form, and that form's xReturn decides the outcome. The
 * security notice appears only after a refusal that no override lifted. sfvel_SameSecret and
 * sfvel_ReadOverrideRight are helpers for override checks: one compares two secrets, the other
 * reads a supervisor's right afresh from the group and user tables.
 */
#include "core/SysFuncVelmora.h"

#include "core/CMN900.h"
#include "core/CMN901.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <algorithm>
#include <exception>

QString sfvel_GetParam(const QString& ParamCode, int ParamNo) {
    for (const TParameter& p : Session.Parameters)
        if (p.ParamNo == ParamNo && p.ParamCode.compare(ParamCode, Qt::CaseInsensitive) == 0) return p.ParamValue;
    return QString();
}

QString sfvel_GetAccess(const QString& ModCode, int AccessNo) {
    for (const TAccessRule& rule : Session.AccessRules)
        if (rule.AccessNo == AccessNo && rule.ModCode == ModCode) return rule.AccessValue;
    return QString();
}

namespace {

// The form lives for this one call and is freed however showing it ends.
template <class Form>
bool overrideGiven(const QString& ModCode, int AccessNo) {
    Form form(nullptr);
    form.xModCode = ModCode;
    form.xAccessNo = AccessNo;
    dialogs().execForm(form);
    // Only an xReturn of exactly "OK" counts as given; any other value, empty included, refuses.
    return form.xReturn == QLatin1String("OK");
}

}  // namespace

bool sfvel_CheckUserAccess(const QString& ModCode, int AccessNo, const QString& ShowMsg) {
    const QString value = sfvel_GetAccess(ModCode, AccessNo);
    if (value == QLatin1String("Y")) return true;
    // An empty value, from a missing rule, matches neither group and falls through to refusal
    // without any form.
    if (value == QLatin1String("S") || value == QLatin1String("F") || value == QLatin1String("G")) {
        if (overrideGiven<TfrmCMN900>(ModCode, AccessNo)) return true;
    } else if (value == QLatin1String("D") || value == QLatin1String("W") || value == QLatin1String("V")) {
        if (overrideGiven<TfrmCMN901>(ModCode, AccessNo)) return true;
    }
    // Reached only when the rule refuses or the override form did not return "OK".
    if (ShowMsg == QLatin1String("Y"))
        sg_ShowSecurityAccess(ModCode + " [" + QString::number(AccessNo) + "]", QStringLiteral("SysFuncVelmora"),
                              QStringLiteral("sfvel_CheckUserAccess"), 0);
    return false;
}

bool sfvel_SameSecret(const QString& A, const QString& B) {
    const qsizetype length = std::max(A.size(), B.size());
    // Texts of different lengths start at 1, so a prefix never matches. The loop runs over the
    // longer text and pads the shorter with 0. For example, "ab" against "abc" gives length 3 and
    // difference 1, so the result is false.
    unsigned difference = A.size() == B.size() ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned a = i < A.size() ? A[i].unicode() : 0u;
        const unsigned b = i < B.size() ? B[i].unicode() : 0u;
        difference |= a ^ b;
    }
    return difference == 0;
}

std::optional<QString> sfvel_ReadOverrideRight(const QString& ModCode, int AccessNo, const QString& UserGroup,
                                               const QString& UserCode, const TOverrideRightErrors& Errors) {
    // The shared tail that ties both reads to the same module and access number.
    const QString point = " AND [ModCode] = " + sg_QuotedStr(ModCode) + " AND [AccessNo] = " + QString::number(AccessNo);
    struct Read {
        QString sql;
        QString errorNo;
        QString table;
    };
    const Read reads[] = {
        {"SELECT [Options] FROM SYSGrpAccess WITH (NOLOCK) WHERE [CO] = " + sg_QuotedStr(Session.CO) +
             " AND [UserGroup] = " + sg_QuotedStr(UserGroup) + point,
         Errors.GroupErrorNo, QStringLiteral("SYSGrpAccess")},
        {"SELECT [Options] FROM SYSUserAccess WITH (NOLOCK) WHERE [CO] = " + sg_QuotedStr(Session.CO) +
             " AND [Branch] = " + sg_QuotedStr(Session.Branch) + " AND [UserCode] = " + sg_QuotedStr(UserCode) + point,
         Errors.UserErrorNo, QStringLiteral("SYSUSERACCESS")},
    };
    // The user read runs after the group read, so a user row's Options replaces the group's. For
    // example, a group row "Y" with no user row gives "Y", and no rows at all give "N".
    QString right = QStringLiteral("N");
    for (const Read& read : reads) {
        try {
            const db::ResultSet rows = gData->Velmora().query(read.sql);
            if (!rows.isEmpty()) right = rows.text(0, "Options");
        } catch (const std::exception& e) {
            sg_ShowSystemError(read.errorNo, "SQL Error on Table: " + read.table + "\r" + QString::fromUtf8(e.what()),
                               Errors.PrgName, Errors.Routine);
            // A failed group read stops here, so the user read never runs.
            return std::nullopt;
        }
    }
    return right;
}

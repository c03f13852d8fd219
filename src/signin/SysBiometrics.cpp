/*
 * Matches a captured fingerprint's features against every enrolled template and, on a match, fills
 * the shared BiometricMatch with that user's SysUser values. sbVerifyID empties BiometricMatch and
 * reads all SYSUserBiometrics rows. It takes each row's FPData through sbTemplateBytes and asks
 * the verifier about it. On the first hit it hands the row's UserCode to sbVerifyUser, which reads
 * the user through sbReadUser. ResultText carries the outcome for the caller, whatever the boolean
 * says.
 */
#include "signin/SysBiometrics.h"

#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "signin/SysLogIn.h"

// Shared with the sign-in forms; sbVerifyID resets it at each call, so no value of an earlier
// match survives.
TBiometricMatch BiometricMatch;

bool sbVerifyID(platform::FingerprintVerifier& Verifier, const platform::FingerprintFeatureSet& FeatureSet) {
    BiometricMatch = TBiometricMatch{};
    BiometricMatch.ResultText = QStringLiteral("START");
    // The read raises on failure, so the dereference only runs with a result; no enrolment at all
    // gives "NO Biometric Data FOUND".
    const db::ResultSet rows =
        *sli_ReadRows(dm_Company, QStringLiteral("SELECT * FROM SYSUserBiometrics WITH (NOLOCK)"),
                      {"SBM-001", "SQL Error on Table: SYSUserBiometrics\r", "Uni", "sbVerifyID", true});
    if (rows.isEmpty()) {
        BiometricMatch.ResultText = QStringLiteral("NO Biometric Data FOUND");
        return false;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        // The check sits inside the loop, so it is reached only when at least one enrolment
        // exists.
        if (FeatureSet.isEmpty()) {
            sg_ShowInformation(QStringLiteral("Empty Featureset or Template!"), 0);
            return false;
        }
        // An enrolment without data matches nobody; the users enrolled after it still can.
        const QByteArray stored = sbTemplateBytes(rows, r);
        if (stored.isEmpty()) continue;
        if (!Verifier.Verify(FeatureSet, platform::FingerprintTemplate::Deserialize(stored)).Verified) continue;
        BiometricMatch.UserCode = rows.text(r, QStringLiteral("UserCode"));
        // The first matching template decides: if its user has no SysUser row, the search ends
        // with a failure and later templates are not tried.
        if (sbVerifyUser()) {
            BiometricMatch.ResultText = QStringLiteral("OK");
            return true;
        }
        BiometricMatch.ResultText = "User Code NOT FOUND on Database (" + BiometricMatch.UserCode + ")";
        return false;
    }
    // Reached when rows exist but no template with data matched the features.
    BiometricMatch.ResultText = QStringLiteral("No biometric information found on Database");
    return false;
}

bool sbVerifyUser() {
    const auto user = sbReadUser(" WHERE [UserCode] = " + sg_QuotedStr(BiometricMatch.UserCode), true);
    if (!user) return false;
    // Only the TBiometricUser part is overwritten, so ResultText keeps the "START" that sbVerifyID
    // set until it writes the outcome.
    static_cast<TBiometricUser&>(BiometricMatch) = *user;
    return true;
}

std::optional<TBiometricUser> sbReadUser(const QString& Where, bool Raise) {
    const auto rows = sli_ReadRows(dm_Company, "SELECT * FROM SysUser WITH (NOLOCK)" + Where,
                                   {"SBM-003", "SQL Error on Table: SysUser :-\r", "Uni", "sbVerifyUser", Raise});
    // A failed read with Raise false and an empty result both give nothing; of several rows only
    // the first is used.
    if (!rows || rows->isEmpty()) return std::nullopt;
    TBiometricUser user;
    user.UserCode = rows->text(0, QStringLiteral("UserCode"));
    user.UserName = rows->text(0, QStringLiteral("Username"));
    user.UserPswd = rows->text(0, QStringLiteral("UserPswd"));
    user.Supervisor = rows->text(0, QStringLiteral("Supervisor"));
    user.SuperCardNo = rows->text(0, QStringLiteral("SuperCardNo"));
    user.UserGroup = rows->text(0, QStringLiteral("UserGroup"));
    return user;
}

QByteArray sbTemplateBytes(const db::ResultSet& Rows, int Row) {
    // Binary data only: a value the engine gave as text is no template.
    const QVariant value = Rows.value(Row, QStringLiteral("FPData"));
    // A null or text value gives empty bytes, which sbVerifyID skips.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

#pragma once

// Finding the user of a finger captured by the device "01" reader: the features are compared
// with every template enrolled in the company database's SYSUserBiometrics, in the order the
// database returns them, and the first match names the user, whose SysUser row is then read.
// The templates go to the reader as the bytes the database returned and are kept only while the
// match runs.

#include "db/Connection.h"
#include "platform/Fingerprint.h"

#include <QString>

#include <optional>

// A matched user's values as SysUser holds them (the password serves only the sign-in).
struct TBiometricUser {
    QString UserCode;
    QString UserName;
    QString UserPswd;
    QString Supervisor;
    QString SuperCardNo;
    QString UserGroup;
};

struct TBiometricMatch : TBiometricUser {
    QString ResultText;  // "START" while matching, then "OK" or the reason of a failure
};

extern TBiometricMatch BiometricMatch;

// True when a stored template matches the features and its user exists; the user's values are
// then in BiometricMatch, which is emptied first. A failed read of the templates (SBM-001) or of
// the user (SBM-003) is shown and raised again as db::Error; a comparison the reader cannot make
// raises platform::FingerprintError.
bool sbVerifyID(platform::FingerprintVerifier& Verifier, const platform::FingerprintFeatureSet& FeatureSet);

// The SysUser row of BiometricMatch.UserCode into BiometricMatch; False when there is none.
bool sbVerifyUser();

// The SysUser row that Where (" WHERE …") selects; nothing when there is none or, with Raise
// false, when the read failed (shown as SBM-003).
std::optional<TBiometricUser> sbReadUser(const QString& Where, bool Raise);

// A stored template's bytes (FPData of the row); empty when the column holds none.
QByteArray sbTemplateBytes(const db::ResultSet& Rows, int Row);

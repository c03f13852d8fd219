#include "core/ztSysNetworkPath.h"

#include "core/SysFuncGlobal.h"
#include "core/SysWait.h"
#include "platform/NetworkShares.h"

#include <utility>

namespace {

TNetworkPath::RetryWait& retryWait() {
    static TNetworkPath::RetryWait wait;
    return wait;
}

// What a failed connection's text begins with, by the system's code.
QString errorPrefix(int Code) {
    switch (Code) {
    case 5: return QStringLiteral("Access_denied:");
    case 66: return QStringLiteral("Bad device type:");
    case 67: return QStringLiteral("Bad network Name:");
    case 85: return QStringLiteral("Already assigned:");
    case 86: return QStringLiteral("Invalid password:");
    case 170: return QStringLiteral("Busy:");
    case 1200: return QStringLiteral("Bad device:");
    case 1202: return QStringLiteral("Device_already_remembered:");
    case 1203: return QStringLiteral("No_Net_or_bad_path:");
    case 1204: return QStringLiteral("Bad provider:");
    case 1205: return QStringLiteral("Cannot_open_profile:");
    case 1206: return QStringLiteral("Bad profile:");
    case 1208: return QStringLiteral("Extended error:");
    case 1222: return QStringLiteral("No_Network:");
    case 1223: return QStringLiteral("Canceled:");
    default: return QString();
    }
}

constexpr int kRetryMilliseconds = 100;
constexpr int kMaxRetries = 99;

}  // namespace

TNetworkPath::TNetworkPath() = default;

TNetworkPath::~TNetworkPath() {
    if (FConnected) Disconnect(true);
}

void TNetworkPath::SetRetryWait(RetryWait Wait) { retryWait() = std::move(Wait); }

bool TNetworkPath::Connect(const QString& aHostName, const QString& aNetworkPath, const QString& aUsername,
                           const QString& aPassword) {
    ClearError();
    const QString host = sg_Trim(aHostName);
    const QString path = sg_Trim(aNetworkPath);
    if (host.isEmpty()) {
        SetError(QStringLiteral("Failed to Connect: Invalid Host Name Error"));
        return false;
    }
    if (FConnected) Disconnect(true);

    FURI = path.isEmpty() ? QStringLiteral("\\\\") + host : QStringLiteral("\\\\") + host + u'\\' + path;
    platform::NetworkShares& shares = platform::networkShares();
    // A name longer than the system takes is never handed over cut short.
    const int code = FURI.size() <= kMaxUNC ? shares.addConnection(FURI, aUsername, aPassword)
                                            : int(platform::netFilenameTooLong);
    if (code != platform::netOk) {
        FURI.clear();
        SetError(QStringLiteral("Failed to Connect [%1], %2").arg(errorPrefix(code), shares.errorText(code)));
        return false;
    }
    FConnected = true;
    FHostName = host;
    FUser = aUsername;
    FRemotePath = path;
    return true;
}

void TNetworkPath::Disconnect(bool aForce) {
    if (!FConnected) return;
    platform::NetworkShares& shares = platform::networkShares();
    const QString name = FURI;
    const RetryWait wait = retryWait() ? retryWait() : RetryWait(sg_Wait);
    // The final answer is of no consequence: the object lets the connection go either way.
    int code = shares.cancelConnection(name, aForce);
    for (int retry = 0; code == platform::netOpenFiles && retry < kMaxRetries; ++retry) {
        wait(kRetryMilliseconds);
        code = shares.cancelConnection(name, aForce);
    }
    FConnected = false;
    FHostName.clear();
    FRemotePath.clear();
    FUser.clear();
    FURI.clear();
}

QString TNetworkPath::getRelativePath(const QString& aFilename) const {
    return FConnected ? FURI + aFilename : aFilename;
}

void TNetworkPath::ClearError() {
    FFailed = false;
    FLastError.clear();
}

void TNetworkPath::SetError(const QString& aText) {
    FLastError = sg_Trim(aText);
    FFailed = !FLastError.isEmpty();
}

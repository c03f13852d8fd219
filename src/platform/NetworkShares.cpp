/*
 * Maps Windows network error codes to their message text and supplies two backends of
 * NetworkShares: a Linux one that only checks that a UNC name leads to a folder, and a test fake
 * that replays scripted codes and records each call. networkShares() hands callers whichever
 * backend setNetworkShares() last installed, or the Linux one when none is installed. The
 * installed object is only pointed to: nothing here deletes it, so it must outlive its
 * installation.
 */
#include "platform/NetworkShares.h"

#include "platform/WindowsPaths.h"

#include <QFileInfo>

namespace platform {

QString networkErrorText(int Code) {
    switch (Code) {
    case 0: return QStringLiteral("The operation completed successfully.");
    case 5: return QStringLiteral("Access is denied.");
    case 66: return QStringLiteral("The network resource type is not correct.");
    case 67: return QStringLiteral("The network name cannot be found.");
    case 85: return QStringLiteral("The local device name is already in use.");
    case 86: return QStringLiteral("The specified network password is not correct.");
    case 170: return QStringLiteral("The requested resource is in use.");
    case 206: return QStringLiteral("The filename or extension is too long.");
    case 1200: return QStringLiteral("The specified device name is invalid.");
    case 1202: return QStringLiteral("The local device name has a remembered connection to another network resource.");
    case 1203:
        return QStringLiteral("The network path was either typed incorrectly, does not exist, or the network provider "
                              "is not currently available. Please try retyping the path or contact your network "
                              "administrator.");
    case 1204: return QStringLiteral("The specified network provider name is invalid.");
    case 1205: return QStringLiteral("Unable to open the network connection profile.");
    case 1206: return QStringLiteral("The network connection profile is corrupted.");
    case 1208: return QStringLiteral("An extended error has occurred.");
    case 1222: return QStringLiteral("The network is not present or not started.");
    case 1223: return QStringLiteral("The operation was canceled by the user.");
    case 2250: return QStringLiteral("This network connection does not exist.");
    case 2401: return QStringLiteral("This network connection has files open or requests pending.");
    // Any other code gets its number, e.g. 999 gives "System error 999.".
    default: return QStringLiteral("System error %1.").arg(Code);
    }
}

QString NetworkShares::errorText(int Code) const { return networkErrorText(Code); }

int LinuxNetworkShares::addConnection(const QString& RemoteName, const QString&, const QString&) {
    // Only a name starting with two backslashes is a share; anything else answers 67, the same as
    // a share not mounted. User and password are ignored.
    if (!RemoteName.startsWith(QStringLiteral("\\\\"))) return netBadNetName;
    return QFileInfo(nativePath(RemoteName)).isDir() ? netOk : netBadNetName;
}

// Nothing is mounted here, so there is nothing to cancel.
int LinuxNetworkShares::cancelConnection(const QString&, bool) { return netOk; }

int FakeNetworkShares::addConnection(const QString& RemoteName, const QString& User, const QString& Password) {
    // Recorded before the answer is chosen, so failed calls appear in calls too.
    calls.push_back({true, RemoteName, User, Password, false});
    if (addAnswers.empty()) return netOk;
    const int code = addAnswers.front();
    addAnswers.pop_front();
    return code;
}

int FakeNetworkShares::cancelConnection(const QString& RemoteName, bool Force) {
    calls.push_back({false, RemoteName, QString(), QString(), Force});
    // With cancelAnswers {2401} and cancelAnswerAfter 0, the first cancel answers 2401 and every
    // later one answers 0.
    if (cancelAnswers.empty()) return cancelAnswerAfter;
    const int code = cancelAnswers.front();
    cancelAnswers.pop_front();
    return code;
}

int FakeNetworkShares::count(bool add) const {
    int n = 0;
    // Counts add calls when add is true, else cancel calls.
    for (const Call& c : calls) n += c.add == add ? 1 : 0;
    return n;
}

namespace {
NetworkShares* installed = nullptr;
}  // namespace

NetworkShares& networkShares() {
    // Never destroyed: a connection still open when the program ends is cancelled through it by
    // destructors that may run after the statics of this file.
    static NetworkShares* const linuxShares = new LinuxNetworkShares;
    // Looked up on each call, so a reference taken before setNetworkShares() keeps naming the
    // earlier backend.
    return installed ? *installed : *linuxShares;
}

void setNetworkShares(NetworkShares* shares) { installed = shares; }

}  // namespace platform

#pragma once

// Connections to network shares (UNC names "\\host\share"), as the Windows networking calls
// give them: add a temporary connection under a user name and password, cancel it, and the
// system's text for an error code. A password is handed to the backend for the one call and
// never kept by it or by anything that calls it.
//
// On Linux the program mounts nothing: a share is there when the system has mounted it at, or
// linked it into, its folder under sharesFolder() (WindowsPaths.h); connecting then succeeds, and
// otherwise fails with 67 ("The network name cannot be found."). The mount holds its own
// credentials, so the Linux backend takes none. Cancelling always succeeds.

#include <QString>

#include <deque>
#include <vector>

namespace platform {

// The system error codes the connections answer with.
enum NetworkError : int {
    netOk = 0,
    netAccessDenied = 5,
    netBadNetName = 67,
    netInvalidPassword = 86,
    netFilenameTooLong = 206,
    netOpenFiles = 2401,
};

class NetworkShares {
public:
    virtual ~NetworkShares() = default;
    // Adds a connection to the disk resource RemoteName ("\\host" or "\\host\share") with no
    // local device, not remembered across sign-ons; 0 or a system error code.
    virtual int addConnection(const QString& RemoteName, const QString& User, const QString& Password) = 0;
    // Cancels the connection to RemoteName, also with files open on it when Force; 0 or a
    // system error code (2401: files are open on it).
    virtual int cancelConnection(const QString& RemoteName, bool Force) = 0;
    // The system's message text for an error code, without a trailing line break.
    virtual QString errorText(int Code) const;
};

// The message texts Windows gives for the codes of network connections (an unknown code gets
// "System error" and its number).
QString networkErrorText(int Code);

// Shares mounted by the system under sharesFolder().
class LinuxNetworkShares final : public NetworkShares {
public:
    int addConnection(const QString& RemoteName, const QString& User, const QString& Password) override;
    int cancelConnection(const QString& RemoteName, bool Force) override;
};

// For tests: answers as scripted and records every call (the password too, so that a test sees
// it reached the system call unchanged and went nowhere else).
class FakeNetworkShares final : public NetworkShares {
public:
    struct Call {
        bool add = true;  // addConnection, else cancelConnection
        QString remoteName;
        QString user;
        QString password;
        bool force = false;
    };
    std::vector<Call> calls;
    // Codes answered in turn; when a queue is empty the answer is 0.
    std::deque<int> addAnswers;
    std::deque<int> cancelAnswers;
    // Answered by cancelConnection after the scripted ones, when not 0 (e.g. 2401 for ever).
    int cancelAnswerAfter = 0;

    int addConnection(const QString& RemoteName, const QString& User, const QString& Password) override;
    int cancelConnection(const QString& RemoteName, bool Force) override;
    int count(bool add) const;
};

NetworkShares& networkShares();
void setNetworkShares(NetworkShares* shares);  // nullptr restores the Linux backend

}  // namespace platform

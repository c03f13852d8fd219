#pragma once

// A connection to a network share ("\\host\share") under a user name and password, made through
// the platform's network shares. The object cancels the connection it made when it disconnects
// or is destroyed. The password goes to the system call only; the object never holds it.

#include <QString>

#include <functional>

class TNetworkPath {
public:
    TNetworkPath();
    virtual ~TNetworkPath();
    TNetworkPath(const TNetworkPath&) = delete;
    TNetworkPath& operator=(const TNetworkPath&) = delete;

    // Connects "\\" + host + "\" + path (or "\\" + host when the path is empty), both trimmed, as
    // a temporary connection; a connection this object holds is cancelled first. False with the
    // reason in LastError() ("Failed to Connect [prefix], system text"); it never throws.
    bool Connect(const QString& aHostName, const QString& aNetworkPath, const QString& aUsername,
                 const QString& aPassword);
    // Cancels the connection this object made (forced when aForce); while the system answers that
    // files are open on it, tries again after 100 ms, at most 99 times. Afterwards the object is
    // unconnected whatever the system answered.
    void Disconnect(bool aForce);
    // The UNC name + aFilename while connected (no separator put between), else aFilename.
    QString getRelativePath(const QString& aFilename) const;

    void ClearError();
    // Keeps the trimmed text; Failed() when it is not empty.
    void SetError(const QString& aText);

    bool Active() const { return FConnected; }
    const QString& HostName() const { return FHostName; }
    const QString& NetworkPath() const { return FRemotePath; }
    const QString& LastError() const { return FLastError; }
    bool Failed() const { return FFailed; }
    const QString& User() const { return FUser; }
    const QString& URI() const { return FURI; }

    // The wait between two cancels while files are open (a 100 ms wait that keeps the window
    // painting); tests count the waits instead.
    using RetryWait = std::function<void(int Milliseconds)>;
    static void SetRetryWait(RetryWait Wait);  // empty restores the default

    // The longest UNC name the object hands to the system.
    static constexpr int kMaxUNC = 4096;

private:
    QString FHostName;
    QString FRemotePath;
    QString FUser;
    QString FLastError;
    QString FURI;
    bool FConnected = false;
    bool FFailed = false;
};

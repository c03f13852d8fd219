#include "platform/Identity.h"

#include "platform/WindowsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <cerrno>
#include <limits.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {

// The host name as the system holds it (it may be a dotted name).
QString systemHostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buffer);
}

QByteArray hardwareBytes(const QString& text) {
    QByteArray bytes;
    for (const QString& part : text.split(u':', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || value > 0xff)
            return {};
        bytes.append(char(value));
    }
    return bytes;
}

// The nearest folder that exists on the way up from path: drive C may not have been made yet,
// and it will be made on that folder's volume.
QString nearestExisting(QString path) {
    path = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(path) && path != u"/")
        path = QFileInfo(path).path();
    return path;
}

quint32 fold(quint64 value) { return quint32(value ^ (value >> 32)); }

}  // namespace

QString LinuxIdentity::hostName() const {
    // The Windows computer name: the first label, upper-cased.
    return systemHostName().section(u'.', 0, 0).toUpper();
}

QString LinuxIdentity::dnsName() const {
    const QString host = systemHostName();
    if (host.isEmpty() || host.contains(u'.'))
        return host;
    const QString domain = QHostInfo::localDomainName();
    return domain.isEmpty() ? host : host + u'.' + domain;
}

QList<NetworkAdapter> LinuxIdentity::adapters() const {
    QList<NetworkAdapter> list;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        NetworkAdapter adapter;
        adapter.name = iface.name();
        adapter.hardwareAddress = hardwareBytes(iface.hardwareAddress());
        if (adapter.hardwareAddress.size() != 6)
            adapter.hardwareAddress.clear();
        adapter.loopback = iface.type() == QNetworkInterface::Loopback ||
                           iface.flags().testFlag(QNetworkInterface::IsLoopBack);
        list << adapter;
    }
    return list;
}

QString LinuxIdentity::userName() const {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int rc;
    while ((rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

std::optional<quint32> LinuxIdentity::volumeSerial() const {
    const QByteArray folder = QFile::encodeName(nearestExisting(driveCFolder()));
    struct statvfs info {};
    if (statvfs(folder.constData(), &info) != 0)
        return std::nullopt;
    if (info.f_fsid != 0)
        return fold(info.f_fsid);
    // Some file systems give no id; the device number is the next best.
    struct stat st {};
    if (stat(folder.constData(), &st) != 0)
        return std::nullopt;
    return fold(quint64(st.st_dev));
}

std::optional<QStringList> LinuxIdentity::hostAddresses() const {
    const QByteArray host = systemHostName().toLocal8Bit();
    if (host.isEmpty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one answer per address, not one per socket type
    addrinfo* result = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &result) != 0)
        return std::nullopt;
    QStringList addresses;
    for (const addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || !ai->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            addresses << QString::fromLatin1(text);
    }
    freeaddrinfo(result);
    return addresses;
}

namespace {
LinuxIdentity linuxIdentity;
IdentitySource* installed = nullptr;
}  // namespace

IdentitySource& identity() { return installed ? *installed : linuxIdentity; }
void setIdentity(IdentitySource* source) { installed = source; }

}  // namespace platform

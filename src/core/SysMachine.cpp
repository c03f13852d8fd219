#include "core/SysMachine.h"

#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "platform/Identity.h"
#include "platform/RunningModules.h"

#include <QHostAddress>

namespace {

// The adapters that stand for the NetBIOS adapter numbers: every adapter but loopback, in the
// system's order.
QList<platform::NetworkAdapter> lanAdapters() {
    QList<platform::NetworkAdapter> result;
    for (const auto& adapter : platform::identity().adapters())
        if (!adapter.loopback) result << adapter;
    return result;
}

QString adapterMAC(const QList<platform::NetworkAdapter>& adapters, quint8 Lana) {
    if (Lana >= adapters.size() || adapters[Lana].hardwareAddress.size() != 6) return QStringLiteral("Mac NOT Found");
    return QString::fromLatin1(adapters[Lana].hardwareAddress.toHex('-').toUpper());
}

bool isLoopback(const QString& address) {
    const QHostAddress parsed(address);
    return !parsed.isNull() && parsed.isLoopback();
}

}  // namespace

// The adapters are listed once: the list is the system's, read afresh on every call.
QString sm_GetMACAddress() {
    const auto adapters = lanAdapters();
    if (adapters.isEmpty()) return QStringLiteral("MACAddress Not Found");
    return adapterMAC(adapters, 0);
}

QString sm_GetAdapterMAC(quint8 Lana) { return adapterMAC(lanAdapters(), Lana); }

QString sm_GetVolumeSerial() {
    const auto serial = platform::identity().volumeSerial();
    if (!serial) return {};
    return QStringLiteral("%1%2")
        .arg(*serial >> 16, 4, 16, QLatin1Char('0'))
        .arg(*serial & 0xFFFF, 4, 16, QLatin1Char('0'))
        .toUpper()
        .left(20);
}

// The Windows computer name is upper case; the host name here may not be.
QString sm_GetComputerName() { return platform::identity().hostName().toUpper().left(20); }

QString sm_GetWindowsUser() { return platform::identity().userName(); }

// The last address of the host-name look-up; a loopback address only when there is no other
// (a Linux host name often resolves to 127.0.1.1 first or last).
QString sm_GetIPAddress() {
    const auto addresses = platform::identity().hostAddresses();
    if (!addresses || addresses->isEmpty()) return {};
    for (auto it = addresses->crbegin(); it != addresses->crend(); ++it)
        if (!isLoopback(*it)) return *it;
    return addresses->last();
}

QString sm_FormatVersion(int major, int minor, int release) {
    return QString::number(major) + "." + sg_PadLeft(QString::number(minor), '0', 2) + "." +
           sg_PadLeft(QString::number(release), '0', 2);
}

QString sm_GetEXEVersion() {
#if defined(VELFLT_VERSION_MAJOR) && defined(VELFLT_VERSION_MINOR) && defined(VELFLT_VERSION_PATCH)
    return sm_FormatVersion(VELFLT_VERSION_MAJOR, VELFLT_VERSION_MINOR, VELFLT_VERSION_PATCH);
#else
    dialogs().messageBox(MsgIcon::Error, QString(), QStringLiteral("Get Program Version FAILED"), MsgOk);
    return QStringLiteral("0.0.0");
#endif
}

QString sm_FindRunningApp(const QString& Title) {
    Session.RunningPrograms = platform::runningModules();
    const QString wanted = Title.toUpper();
    for (const QString& entry : std::as_const(Session.RunningPrograms)) {
        // The title is what stands before the first "[", so a title that holds one matches
        // only its first part.
        const qsizetype open = entry.indexOf('[');
        if (open < 0 || entry.left(open).toUpper() != wanted) continue;
        const qsizetype close = entry.indexOf(']', open + 1);
        return sg_Trim(entry.mid(open + 1, close < 0 ? -1 : close - open - 1));
    }
    return {};
}

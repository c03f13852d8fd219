#pragma once

// The machine's identity as the operating system gives it. The program reads it through
// identity(); tests install a FakeIdentity.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

struct NetworkAdapter {
    QString name;
    QByteArray hardwareAddress;  // six bytes; empty when the adapter has none
    bool loopback = false;
};

class IdentitySource {
public:
    virtual ~IdentitySource() = default;
    virtual QString hostName() const = 0;                   // empty when unknown
    // The machine's DNS name, "host.domain" (the host alone when it has no domain); empty when
    // unknown.
    virtual QString dnsName() const = 0;
    virtual QList<NetworkAdapter> adapters() const = 0;     // in the system's order
    virtual QString userName() const = 0;                   // empty when unknown
    // 32-bit serial of the volume that holds drive C; nullopt when it cannot be read.
    virtual std::optional<quint32> volumeSerial() const = 0;
    // Addresses of this host's name look-up, dotted IPv4 text in the order returned;
    // nullopt when the look-up fails.
    virtual std::optional<QStringList> hostAddresses() const = 0;
};

// Reads the running Linux machine.
class LinuxIdentity final : public IdentitySource {
public:
    QString hostName() const override;
    QString dnsName() const override;
    QList<NetworkAdapter> adapters() const override;
    QString userName() const override;
    std::optional<quint32> volumeSerial() const override;
    std::optional<QStringList> hostAddresses() const override;
};

// Plain values for tests.
class FakeIdentity final : public IdentitySource {
public:
    QString host;
    QString dns;
    QList<NetworkAdapter> adapterList;
    QString user;
    std::optional<quint32> serial;
    std::optional<QStringList> addresses;

    QString hostName() const override { return host; }
    QString dnsName() const override { return dns; }
    QList<NetworkAdapter> adapters() const override { return adapterList; }
    QString userName() const override { return user; }
    std::optional<quint32> volumeSerial() const override { return serial; }
    std::optional<QStringList> hostAddresses() const override { return addresses; }
};

IdentitySource& identity();
void setIdentity(IdentitySource* source);  // nullptr restores the Linux source

}  // namespace platform

#pragma once

// The server and workstation clocks fixed for one test; the clocks in force before come back on
// destruction.

#include "platform/Clock.h"

#include <QDateTime>

namespace testsupport {

// A local date-time from the suite's text form "yyyy/MM/dd HH:mm:ss".
inline QDateTime localTime(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

class FixedClocks {
public:
    // The workstation runs at the server's time unless told otherwise.
    explicit FixedClocks(const QDateTime& server, const QDateTime& workstation = {})
        : previousServer_(&platform::serverClock()),
          previousWorkstation_(&platform::workstationClock()),
          server_(server),
          workstation_(workstation.isValid() ? workstation : server) {
        platform::setServerClock(&server_);
        platform::setWorkstationClock(&workstation_);
    }
    ~FixedClocks() {
        platform::setServerClock(previousServer_);
        platform::setWorkstationClock(previousWorkstation_);
    }
    FixedClocks(const FixedClocks&) = delete;
    FixedClocks& operator=(const FixedClocks&) = delete;

    platform::FixedClock& server() { return server_; }
    platform::FixedClock& workstation() { return workstation_; }

private:
    platform::Clock* previousServer_;
    platform::Clock* previousWorkstation_;
    platform::FixedClock server_;
    platform::FixedClock workstation_;
};

}  // namespace testsupport

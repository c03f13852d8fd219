#include "platform/Identity.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

// The running machine: only what any Linux host gives.
TEST(LinuxIdentityTest, ReadsTheRunningMachine) {
    LinuxIdentity id;
    const QString host = id.hostName();
    EXPECT_FALSE(host.isEmpty());
    EXPECT_EQ(host, host.toUpper());
    EXPECT_FALSE(host.contains('.'));

    const QList<NetworkAdapter> adapters = id.adapters();
    EXPECT_TRUE(std::any_of(adapters.begin(), adapters.end(), [](const NetworkAdapter& a) { return a.loopback; }));
    for (const NetworkAdapter& a : adapters)
        EXPECT_TRUE(a.hardwareAddress.isEmpty() || a.hardwareAddress.size() == 6) << a.name.toStdString();

    const auto serial = id.volumeSerial();
    ASSERT_TRUE(serial.has_value());
    EXPECT_EQ(id.volumeSerial(), serial);
}

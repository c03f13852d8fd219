/*
 * Checks the machine-identity helpers: version text, MAC address, volume serial, computer name and
 * IP address. Most tests set fields of the fixture's identity (adapterList, serial, host,
 * addresses) and read the result back through the sm_ functions, so the answers come from those
 * fields and not from the machine the tests run on.
 */
#include "CoreFixture.h"

#include "core/SysMachine.h"

namespace {

class SysMachineTest : public CoreFixture {};

TEST(SysMachineVersion, MinorAndReleaseHaveAtLeastTwoDigits) {
    EXPECT_EQ(sm_FormatVersion(3, 0, 0), "3.00.00");
    EXPECT_EQ(sm_FormatVersion(14, 47, 41), "14.47.41");
    // A three-digit minor stays whole, while the release 5 is padded to 05.
    EXPECT_EQ(sm_FormatVersion(2, 100, 5), "2.100.05");
}

TEST(SysMachineVersion, ProgramVersionComesFromTheBuild) {
    EXPECT_EQ(sm_GetEXEVersion(), sm_FormatVersion(VELFLT_VERSION_MAJOR, VELFLT_VERSION_MINOR, VELFLT_VERSION_PATCH));
}

TEST_F(SysMachineTest, MacAddressOfTheFirstAdapterOrItsFallbackText) {
    EXPECT_EQ(sm_GetMACAddress(), "MACAddress Not Found");
    identity.adapterList = {{"lo", QByteArray(6, '\0'), true}};
    EXPECT_EQ(sm_GetMACAddress(), "MACAddress Not Found");  // loopback is no network adapter

    identity.adapterList << platform::NetworkAdapter{"tun0", QByteArray(), false}
                         << platform::NetworkAdapter{"eth0", QByteArray::fromHex("0a1b2c3d4e5f"), false};
    // Loopback is skipped, so tun0, which has no address, is the first adapter.
    EXPECT_EQ(sm_GetMACAddress(), "Mac NOT Found");  // the first adapter has no address
    // As the expectations show, indexes count non-loopback adapters: 1 is eth0 and 2 is past the
    // end.
    EXPECT_EQ(sm_GetAdapterMAC(1), "0A-1B-2C-3D-4E-5F");
    EXPECT_EQ(sm_GetAdapterMAC(2), "Mac NOT Found");
}

TEST_F(SysMachineTest, VolumeSerialIsEightHexDigitsHighHalfFirst) {
    EXPECT_EQ(sm_GetVolumeSerial(), "");
    // The leading zeros of each half are kept, giving eight digits.
    identity.serial = 0x00AB00CD;
    EXPECT_EQ(sm_GetVolumeSerial(), "00AB00CD");
}

TEST_F(SysMachineTest, ComputerNameIsUpperCaseAndAtMostTwentyCharacters) {
    // The first 20 characters are kept and upper-cased.
    identity.host = "workstation-abcdefghijklm";  // 25 characters
    EXPECT_EQ(sm_GetComputerName(), "WORKSTATION-ABCDEFGH");
    identity.host = "";
    EXPECT_EQ(sm_GetComputerName(), "");
}

TEST_F(SysMachineTest, IpAddressIsTheLastNonLoopbackAddress) {
    struct Case {
        std::optional<QStringList> addresses;
        const char* expected;
    };
    // No list and an empty list both give empty text, and a 127 address counts only when it is the
    // sole one.
    const Case cases[] = {
        {std::nullopt, ""},
        {QStringList{}, ""},
        {QStringList{"192.168.1.4", "10.0.0.9"}, "10.0.0.9"},
        {QStringList{"192.168.1.4", "127.0.1.1"}, "192.168.1.4"},
        {QStringList{"127.0.1.1"}, "127.0.1.1"},
    };
    for (const auto& c : cases) {
        identity.addresses = c.addresses;
        EXPECT_EQ(sm_GetIPAddress(), c.expected);
    }
}

}  // namespace

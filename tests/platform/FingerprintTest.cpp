#include "platform/FingerprintFakes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(FingerprintDevices, LinuxHasNoReaderAndAnInstalledRegistryAnswersUntilRemoved) {
    EXPECT_EQ(fingerprintDevices().verifier(), nullptr);
    EXPECT_EQ(fingerprintDevices().engine(), nullptr);

    FakeFingerprintDevices fakes;
    fakes.hasEngine = false;
    setFingerprintDevices(&fakes);
    EXPECT_EQ(fingerprintDevices().verifier(), &fakes.Verifier);
    EXPECT_EQ(fingerprintDevices().engine(), nullptr);
    setFingerprintDevices(nullptr);
    EXPECT_EQ(fingerprintDevices().verifier(), nullptr);
}

}  // namespace

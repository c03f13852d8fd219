#include "platform/Fingerprint.h"

namespace platform {

namespace {
LinuxFingerprintDevices linuxDevices;
FingerprintDevices* installedDevices = nullptr;
}  // namespace

FingerprintDevices& fingerprintDevices() { return installedDevices ? *installedDevices : linuxDevices; }
void setFingerprintDevices(FingerprintDevices* devices) { installedDevices = devices; }

}  // namespace platform

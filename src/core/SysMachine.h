#pragma once

// The workstation's identity as the suite records it: network adapter address, volume serial,
// computer name, user, IP address and program version. Each routine gives its fallback text
// when the value cannot be read.

#include <QString>

QString sm_GetMACAddress();
QString sm_GetAdapterMAC(quint8 Lana);
QString sm_GetVolumeSerial();
QString sm_GetComputerName();
QString sm_GetWindowsUser();
QString sm_GetIPAddress();
QString sm_GetEXEVersion();

// major + "." + minor and release padded to two digits.
QString sm_FormatVersion(int major, int minor, int release);

// The handle (decimal text) of the first running suite module whose window title equals Title,
// letter case aside; empty when there is none. Rebuilds Session.RunningPrograms.
QString sm_FindRunningApp(const QString& Title);

#include "support/PeakResident.h"

#include <malloc.h>

#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {

namespace {

// A figure of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"); -1 when there is none.
long kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

}  // namespace

double peakResidentGrowthMB(const std::function<void()>& Work) {
    malloc_trim(0);
    const long before = kilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    Work();
    return double(kilobytes("VmHWM:") - before) / 1024.0;
}

}  // namespace testsupport

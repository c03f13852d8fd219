#pragma once

// The memory an operation costs while it runs: the growth of the process's peak resident size.

#include <functional>

namespace testsupport {

// Megabytes by which the peak resident size rose above the present one while Work ran (the
// kernel's peak is started again from the present size first).
double peakResidentGrowthMB(const std::function<void()>& Work);

}  // namespace testsupport

#include "platform/Clock.h"

namespace platform {

namespace {
SystemClock systemClock;
Clock* workstation = nullptr;
Clock* server = nullptr;
}  // namespace

Clock& workstationClock() { return workstation ? *workstation : systemClock; }
Clock& serverClock() { return server ? *server : systemClock; }
void setWorkstationClock(Clock* clock) { workstation = clock; }
void setServerClock(Clock* clock) { server = clock; }

}  // namespace platform

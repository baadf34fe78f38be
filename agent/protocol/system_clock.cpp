/*
 * Real clock: Sleep blocks the calling thread, returning at once for zero or negative durations.
 */
#include <chrono>
#include <thread>

#include "agent/protocol/clock.h"

namespace qm::device {

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace qm::device

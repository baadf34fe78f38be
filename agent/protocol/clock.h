// The pauses the keyboard needs between reports go through a clock, so that
// the program really waits and the tests record each pause instead.
#pragma once

namespace qm::device {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int milliseconds) = 0;
};

// Blocks the calling thread for the whole pause.
class SystemClock final : public Clock {
 public:
  void Sleep(int milliseconds) override;
};

}  // namespace qm::device

// A device link and a clock that write down what the commands do, in order:
// "u2 0a 03 01 00 00 00 00 00", "sleep 20", "progress 40".
#pragma once

#include <string>
#include <vector>

#include "agent/protocol/device_commands.h"

namespace qm::test {

using Trace = std::vector<std::string>;

class RecordingLink : public device::ReportWriter {
 public:
  explicit RecordingLink(Trace& trace) : trace_(trace) {}
  bool IsLinkActive() const override { return active; }
  bool EnsureLink() override { return active || canOpen; }
  int WritePauseMs() const override { return 20; }
  bool WriteReport(std::uint16_t usage, const device::Report& report) override {
    trace_.push_back("u" + std::to_string(usage) + " " +
                     device::HexText(report.data(), report.size()));
    return true;
  }
  bool active = true;
  bool canOpen = true;

 private:
  Trace& trace_;
};

class RecordingClock : public device::Clock {
 public:
  explicit RecordingClock(Trace& trace) : trace_(trace) {}
  void Sleep(int milliseconds) override {
    trace_.push_back("sleep " + std::to_string(milliseconds));
    total += milliseconds;
  }
  long long total = 0;

 private:
  Trace& trace_;
};

// The entries of a trace that start with prefix.
inline Trace Only(const Trace& trace, const std::string& prefix) {
  Trace out;
  for (const std::string& entry : trace) {
    if (entry.starts_with(prefix)) out.push_back(entry);
  }
  return out;
}

}  // namespace qm::test

// One process per user for a name: an exclusive flock on "<name>.lock" in the
// runtime folder. The kernel releases the lock when the process ends, however
// it ends, so a crashed instance never blocks the next one.
#pragma once

#include <string>
#include <string_view>

namespace qm {

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance() { Release(); }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another holder has the lock, or the runtime folder is unusable.
  bool Acquire(std::string_view name);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace qm

// A hook library for the tests: the three functions the dialogs call, each
// written down in order ("install:<window> enable:1 remove ..."), and a way
// for the test to read and clear that list.
#include <cstdint>
#include <string>

namespace {
std::string& Calls() {
  static std::string calls;
  return calls;
}
void Add(const std::string& call) {
  if (!Calls().empty()) Calls() += ' ';
  Calls() += call;
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void installhook(std::uint64_t window) {
  Add("install:" + std::to_string(window));
}
__attribute__((visibility("default"))) void enablehook(int on) {
  Add("enable:" + std::to_string(on));
}
__attribute__((visibility("default"))) void removehook() {
  Add("remove");
}
__attribute__((visibility("default"))) const char* recorded_hook_calls() {
  return Calls().c_str();
}
__attribute__((visibility("default"))) void clear_hook_calls() {
  Calls().clear();
}
}

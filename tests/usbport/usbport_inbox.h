// Collects what usbport delivers from its threads (notifications through the
// notifier, input reports through the callback) for the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "usbport/usbport.h"

namespace qm::test {

inline constexpr uintptr_t kWindow = 0x1234;
inline constexpr std::uint32_t kMonitorMessage = 0x0502;

struct Notification {
  uintptr_t window;
  std::uint32_t message;
  uintptr_t wParam;
  DEVICE_STATE state;
};

struct Input {
  std::uint32_t reportId;
  std::vector<std::uint8_t> bytes;
};

// What the library delivered, from its threads, for the test's thread to take.
class Inbox {
 public:
  void Add(const Notification& n) {
    std::lock_guard lock(mutex_);
    notifications_.push_back(n);
    arrived_.notify_all();
  }
  void Add(const Input& input) {
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    arrived_.notify_all();
  }
  // The next notification; fails the test when none comes within seconds.
  std::optional<Notification> NextNotification() { return Next(notifications_); }
  std::optional<Input> NextInput() { return Next(inputs_); }
  bool HasNotifications() {
    std::lock_guard lock(mutex_);
    return !notifications_.empty();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    notifications_.clear();
    inputs_.clear();
  }

 private:
  template <typename T>
  std::optional<T> Next(std::deque<T>& queue) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return !queue.empty(); })) {
      return std::nullopt;
    }
    T first = queue.front();
    queue.pop_front();
    return first;
  }
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Notification> notifications_;
  std::deque<Input> inputs_;
};

inline Inbox& TheInbox() {
  static Inbox inbox;
  return inbox;
}

// The record lives only during this call: it is copied, as the agent's glue does.
inline void Notify(uintptr_t window, std::uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TheInbox().Add(
      Notification{window, message, wParam, *reinterpret_cast<const DEVICE_STATE*>(lParam)});
}

inline void OnInput(std::uint32_t reportId, const std::uint8_t* bytes, std::uint32_t length) {
  TheInbox().Add(Input{reportId, std::vector<std::uint8_t>(bytes, bytes + length)});
}

inline USBPORT_FILTER Filter(std::initializer_list<std::uint32_t> usages) {
  USBPORT_FILTER filter{};
  filter.dwVendorId = 0x258A;
  filter.dwProductId = 0x0090;
  for (std::uint32_t usage : usages) filter.usages[filter.dwUsageCount++] = {usage, 0xFF00};
  return filter;
}

// Takes count notifications of one kind; returns device ids by usage.
inline std::map<std::uint16_t, std::uint16_t> ExpectNotifications(std::uint32_t state, int count) {
  std::map<std::uint16_t, std::uint16_t> ids;
  for (int i = 0; i < count; ++i) {
    const auto n = TheInbox().NextNotification();
    if (!n) {
      ADD_FAILURE() << "notification " << i + 1 << " of " << count << " did not come";
      break;
    }
    EXPECT_EQ(n->window, kWindow);
    EXPECT_EQ(n->message, kMonitorMessage);
    EXPECT_EQ(n->wParam, 1u);
    EXPECT_EQ(n->state.dwState, state);
    EXPECT_EQ(n->state.wUsagePage, 0xFF00);
    EXPECT_NE(n->state.wDeviceId, 0);
    ids[n->state.wUsage] = n->state.wDeviceId;
  }
  return ids;
}

}  // namespace qm::test

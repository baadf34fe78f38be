/*
 * Hands the device library's plug records across threads. Notify copies each record to the heap
 * and files it under the copy's own address. It then posts that address to the window, whose
 * handler redeems it once with TakeNotification. A single mutex guards the map for both sides.
 */
#include "agent/usb_mailbox.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/window/window.h"

namespace qm {
namespace {

// Records waiting for their window's handler. The library's threads add,
// the user-interface thread takes.
struct Mailbox {
  std::mutex mutex;
  std::unordered_map<const DEVICE_STATE*, std::unique_ptr<DEVICE_STATE>> records;
};

Mailbox& TheMailbox() {
  static Mailbox mailbox;
  return mailbox;
}

void Notify(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const auto* original = reinterpret_cast<const DEVICE_STATE*>(lParam);
  if (original == nullptr) return;
  // The library's record is valid only during this call, so a copy is kept.
  auto copy = std::make_unique<DEVICE_STATE>(*original);
  const DEVICE_STATE* key = copy.get();
  Mailbox& mailbox = TheMailbox();
  {
    std::lock_guard lock(mailbox.mutex);
    // Filed before the post, so the handler can never look up a record that is not yet there.
    mailbox.records.emplace(key, std::move(copy));
  }
  const bool posted =
      PostMessage(static_cast<HWND>(window), message, wParam, reinterpret_cast<LPARAM>(key));
  // If the post fails no handler will redeem the copy, so it is removed here.
  if (!posted) TakeNotification(key);
}

}  // namespace

void InstallUsbNotifier() {
  usbport_SetNotifier(&Notify);
}

std::optional<DEVICE_STATE> TakeNotification(const DEVICE_STATE* record) {
  Mailbox& mailbox = TheMailbox();
  std::lock_guard lock(mailbox.mutex);
  const auto entry = mailbox.records.find(record);
  if (entry == mailbox.records.end()) return std::nullopt;
  // Copied out and erased under the lock; a second call with the same pointer gets nullopt.
  DEVICE_STATE copy = *entry->second;
  mailbox.records.erase(entry);
  return copy;
}

void ReleaseAllNotifications() {
  Mailbox& mailbox = TheMailbox();
  std::lock_guard lock(mailbox.mutex);
  mailbox.records.clear();
}

}  // namespace qm

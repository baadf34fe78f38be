// How the device library's plug notifications reach the device link window.
// The library hands over its record only for the duration of the notifier
// call, on a thread of its own; the notifier keeps a copy here and posts the
// message with a pointer to that copy to the window's own thread, whose
// handler takes the copy back when it is done with it.
#pragma once

#include <optional>

#include "usbport/usbport.h"

namespace qm {

// Registers the notifier with the device library; done once before the first
// start.
void InstallUsbNotifier();

// Called by the window's handler with the message's lParam: the record, which
// leaves the mailbox; nullopt when the pointer is not one of ours.
std::optional<DEVICE_STATE> TakeNotification(const DEVICE_STATE* record);

// Releases every record whose message was never handled (the window went
// first).
void ReleaseAllNotifications();

}  // namespace qm

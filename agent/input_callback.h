// The device library's input callback and what it may read: the process's
// device link and its event window. It runs on a thread of the library and
// only posts messages.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace qm {

// Set when the device link window exists (kNoWindow clears it).
void SetInputTarget(bool linkExists, HWND eventWindow);

// Decodes one input report and posts what it calls for: UM_DEVICE_EVENT to
// the event window, UM_DEVICE_TOGGLE to the settings page.
void OnInputReport(std::uint32_t reportId, const std::uint8_t* bytes, std::uint32_t length);

}  // namespace qm

/*
 * Receives the device link's input reports, logs them, decodes each report into posts, and routes
 * each post either to the settings page by title or to the event window set through
 * SetInputTarget. Reports that arrive while the target is unset are dropped.
 */
#include "agent/input_callback.h"

#include <atomic>

#include "agent/debug_output.h"
#include "agent/protocol/input_report.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "platform/window/window.h"

namespace qm {
namespace {

std::atomic<bool> linkExists{false};
std::atomic<HWND> eventWindow{kNoWindow};

}  // namespace

void SetInputTarget(bool exists, HWND window) {
  // The window is stored before the flag, so a reader that sees the flag as true also sees the
  // window.
  eventWindow.store(window);
  linkExists.store(exists);
}

void OnInputReport(std::uint32_t reportId, const std::uint8_t* bytes, std::uint32_t length) {
  if (!linkExists.load() || bytes == nullptr) return;
  DebugOutput(device::InputReportDebugText(reportId, bytes, length));
  for (const device::DevicePost& post : device::DecodeInputReport(bytes, length)) {
    if (post.target == device::PostTarget::PageWindow) {
      PostByTitle({kFrameTitle, kPageTitle}, post.message, post.wParam, post.lParam);
    } else {
      const HWND window = eventWindow.load();
      if (window != kNoWindow) PostMessage(window, post.message, post.wParam, post.lParam);
    }
  }
}

}  // namespace qm

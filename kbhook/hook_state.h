// The one hook of a loaded hook library: the window that receives the
// transitions, whether delivery is enabled, whether mouse buttons are
// delivered, and the source of the transitions (the X server's raw input, or
// the program's own windows where there is no X server).
#pragma once

#include <memory>

#include "kbhook/key_translation.h"
#include "platform/window/messages.h"

namespace qm::kbhook {

// Where transitions come from. A source runs until it is destroyed.
class EventSource {
 public:
  virtual ~EventSource() = default;
};

// Makes the target window receive the transitions and starts the source when
// none runs. Repeated installation (for the same or another window) only
// changes the target.
void Install(HWND target);
void Enable(bool on);
// Stops the source and forgets the target; nothing is posted afterwards.
void Remove();
// Whether mouse-button transitions are delivered besides the keys.
void DeliverMouse(bool on);
// Called by the sources, on any thread: posts the transition to the target
// while enabled.
void Deliver(const HookEvent& event);

// The sources: nullptr when they cannot run here.
std::unique_ptr<EventSource> OpenX11Source();
std::unique_ptr<EventSource> OpenWindowSource();

}  // namespace qm::kbhook

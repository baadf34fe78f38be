// The process's queue of posted messages. Posts from any thread are delivered
// on the user-interface thread in the order they were made; a message whose
// window has gone by then is dropped.
#pragma once

#include "platform/window/messages.h"

namespace qm::queue {

// Creates the dispatcher on the user-interface thread; the first window does it.
void EnsureDispatcher();
// False when the window does not exist at the time of the post.
bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ends the event loop once the messages posted before it are handled.
void PostQuit(int exitCode);

}  // namespace qm::queue

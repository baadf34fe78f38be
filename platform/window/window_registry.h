// The process's one table of windows: handle, window object, parent or owner,
// title. Lookups by title may come from any thread (the message bus answers
// other processes from its own thread), so the table is guarded; the window
// objects themselves are only touched on the user-interface thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window/messages.h"

namespace qm {

class Window;

namespace registry {

HWND Add(Window* window, HWND parent, bool topLevel, std::u16string_view title);
// Makes a created top-level window reachable from other processes by its
// title (now and after every change of title).
void Publish(HWND hwnd);
void Remove(HWND hwnd);
void SetTitle(HWND hwnd, std::u16string_view title);

bool Exists(HWND hwnd);
// User-interface thread only: the object may be destroyed right after.
Window* Lookup(HWND hwnd);
HWND Parent(HWND hwnd);
// Child and owned windows of hwnd, oldest first.
std::vector<HWND> Dependents(HWND hwnd);

HWND FindTopLevel(std::u16string_view title);
HWND FindDescendant(HWND ancestor, std::u16string_view title);
// The top-level window titled top, or with child non-empty, the descendant
// titled child of it. kNoWindow when either is missing.
HWND FindByPath(std::u16string_view top, std::u16string_view child);

}  // namespace registry
}  // namespace qm

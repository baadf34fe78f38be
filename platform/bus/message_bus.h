// Posting to windows by title, in this process or in another process of the
// same user. A path names a top-level window by its title and, optionally, a
// child window inside it by the child's title.
//
// A window that does not exist (no such title, a dead process's leftover
// socket, a peer that does not answer in time) is "not found": the post is
// skipped and false returned. A post never waits for the receiving window's
// thread, only for the receiving process's bus thread to queue it.
#pragma once

#include <string>
#include <string_view>

#include "platform/window/messages.h"

namespace qm {

struct TitlePath {
  std::u16string top;
  std::u16string child;  // empty: the top-level window itself
};

// "TOP" or "TOP/CHILD"; the first '/' separates the two titles.
TitlePath ParseTitlePath(std::u16string_view text);

// True when the message was queued for the window.
bool PostByTitle(const TitlePath& path, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool WindowExists(const TitlePath& path);

}  // namespace qm

/*
 * Keeps every window of the process in one mutex-guarded map keyed by handle. Handles come from a
 * counter that only grows, so walking the map visits windows in creation order; the title searches
 * and Dependents rely on that order. Calls to the message bus are made only after the mutex is
 * released. A title reaches the bus only for a top-level window that has been published and whose
 * title is not empty.
 */
#include "platform/window/window_registry.h"

#include <deque>
#include <map>
#include <mutex>

#include "platform/bus/bus_server.h"

namespace qm::registry {
namespace {

// Parent holds a child's parent or a top-level window's owner; topLevel tells the two kinds apart.
struct Entry {
  Window* window;
  HWND parent;
  bool topLevel;
  std::u16string title;
  bool published = false;  // reachable from other processes
};

struct Table {
  std::mutex mutex;
  std::map<std::uint64_t, Entry> entries;  // by handle: creation order
  std::uint64_t lastHandle = 0;
};

Table& table() {
  // Allocated once and never deleted, so no destructor runs for it at process exit.
  static Table* instance = new Table;  // lives to the end of the process
  return *instance;
}

std::uint64_t key(HWND hwnd) {
  return static_cast<std::uint64_t>(hwnd);
}

// The caller holds t.mutex. The ancestor itself is never matched. Entries flagged topLevel (owned
// windows) are neither matched nor searched below, so only the child tree is walked. Each window
// taken from the queue costs one scan of the whole table.
HWND FindDescendantLocked(Table& t, HWND ancestor, std::u16string_view title) {
  // Breadth first, so a direct child wins over a grandchild.
  std::deque<HWND> level{ancestor};
  while (!level.empty()) {
    HWND current = level.front();
    level.pop_front();
    for (auto& [handle, entry] : t.entries) {
      if (entry.parent != current || entry.topLevel) continue;
      if (entry.title == title) return HWND{handle};
      level.push_back(HWND{handle});
    }
  }
  return kNoWindow;
}

}  // namespace

HWND Add(Window* window, HWND parent, bool topLevel, std::u16string_view title) {
  Table& t = table();
  HWND hwnd;
  {
    std::lock_guard lock(t.mutex);
    // Handles start at 1 and are never handed out twice, so the stale handle of a removed window
    // finds no entry.
    hwnd = HWND{++t.lastHandle};
    t.entries.emplace(key(hwnd), Entry{window, parent, topLevel, std::u16string(title)});
  }
  return hwnd;
}

void Publish(HWND hwnd) {
  Table& t = table();
  std::u16string title;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(key(hwnd));
    // Publishing twice does nothing. An untitled top-level window is still marked published, so a
    // later SetTitle to a non-empty title puts it on the bus.
    if (it == t.entries.end() || it->second.published) return;
    it->second.published = true;
    if (it->second.topLevel) title = it->second.title;
  }
  if (!title.empty()) bus::PublishTitle(title);
}

void Remove(HWND hwnd) {
  Table& t = table();
  std::u16string withdrawn;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(key(hwnd));
    if (it == t.entries.end()) return;
    // Only this entry is erased; child and owned windows keep theirs.
    if (it->second.topLevel && it->second.published) withdrawn = it->second.title;
    t.entries.erase(it);
  }
  if (!withdrawn.empty()) bus::WithdrawTitle(withdrawn);
}

void SetTitle(HWND hwnd, std::u16string_view title) {
  Table& t = table();
  std::u16string old;
  bool published = false;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(key(hwnd));
    // An unchanged title returns early, so the bus sees no withdraw and republish.
    if (it == t.entries.end() || it->second.title == title) return;
    old = it->second.title;
    it->second.title = title;
    published = it->second.topLevel && it->second.published;
  }
  if (!published) return;
  // The new title goes out before the old one is withdrawn. Renaming A to B publishes B, then
  // withdraws A, so for a moment both titles are reachable and never neither.
  if (!title.empty()) bus::PublishTitle(std::u16string(title));
  if (!old.empty()) bus::WithdrawTitle(old);
}

bool Exists(HWND hwnd) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.entries.count(key(hwnd)) != 0;
}

Window* Lookup(HWND hwnd) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(key(hwnd));
  // The pointer is returned after the lock is released. It stays valid only until something on the
  // user-interface thread destroys that window.
  return it == t.entries.end() ? nullptr : it->second.window;
}

HWND Parent(HWND hwnd) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(key(hwnd));
  return it == t.entries.end() ? kNoWindow : it->second.parent;
}

std::vector<HWND> Dependents(HWND hwnd) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  std::vector<HWND> out;
  for (auto& [handle, entry] : t.entries) {
    if (entry.parent == hwnd) out.push_back(HWND{handle});
  }
  return out;
}

HWND FindTopLevel(std::u16string_view title) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  for (auto& [handle, entry] : t.entries) {
    if (entry.topLevel && entry.title == title) return HWND{handle};
  }
  return kNoWindow;
}

HWND FindDescendant(HWND ancestor, std::u16string_view title) {
  if (ancestor == kNoWindow) return kNoWindow;
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return FindDescendantLocked(t, ancestor, title);
}

HWND FindByPath(std::u16string_view top, std::u16string_view child) {
  Table& t = table();
  // One lock covers both steps, so the top-level window found cannot be removed before its
  // descendants are searched.
  std::lock_guard lock(t.mutex);
  HWND found = kNoWindow;
  for (auto& [handle, entry] : t.entries) {
    if (entry.topLevel && entry.title == top) {
      found = HWND{handle};
      break;
    }
  }
  // An empty child asks for the top-level window itself.
  if (found == kNoWindow || child.empty()) return found;
  return FindDescendantLocked(t, found, child);
}

}  // namespace qm::registry

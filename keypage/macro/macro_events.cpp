/*
 * Keeps a macro's events in a fixed array of kMacroEventCount slots, with a list of display rows
 * kept one to one with them, so row i always describes event i. Each event packs a press bit and a
 * 15-bit value into two attribute bytes, plus a map byte that names the key, mouse button or
 * movement. The first all-zero event marks the end, and count_ is its index. Load, SetValue and
 * SetMap rebuild every row through RowOf. OnHook appends one event and its row per accepted
 * transition while recording, timing each delay with the injected clock. The move and delete
 * helpers return the index to select next, or nullopt when the move is not possible.
 */
#include "keypage/macro/macro_events.h"

#include <algorithm>
#include <cstdio>

#include "keypage/key_catalogue.h"
#include "storage/text.h"

namespace qm {
namespace {

// These are transition flags from the hook. 0x80 marks a release and the low bit an extended key,
// and OnHook gives mouse buttons the extended forms.
constexpr LPARAM kDown = 0x00;
constexpr LPARAM kDownExtended = 0x01;
constexpr LPARAM kUp = 0x80;
constexpr LPARAM kUpExtended = 0x81;

// The suffix is always passed, and a format without %s ignores it. Text longer than 63 characters
// is cut.
std::u16string Format(const char* format, int value, const char* suffix = "") {
  char text[64];
  std::snprintf(text, sizeof text, format, value, suffix);
  return Utf8ToWide(text);
}

// An all-zero event is the end mark that Rebuild stops at.
bool AllZero(const MacroEvent& event) {
  return event.attributeH == 0 && event.attributeL == 0 && event.map == 0;
}

// For example, value 300 as a press gives attributeH (1 | 0x80) = 0x81 and attributeL 44, and
// EventValue turns that back into 1*256+44 = 300. Only the low 15 bits of value are kept.
MacroEvent MakeEvent(int value, bool press, std::uint8_t map) {
  return {static_cast<std::uint8_t>(((value >> 8) & 0x7F) | (press ? 0x80 : 0)),
          static_cast<std::uint8_t>(value & 0xFF), map};
}

}  // namespace

int EventValue(const MacroEvent& event) {
  return (event.attributeH & 0x7F) * 256 + event.attributeL;
}

bool IsPress(const MacroEvent& event) {
  return (event.attributeH & 0x80) != 0;
}

// This relies on the three button maps forming one contiguous range from left to middle.
bool IsMouseButton(std::uint8_t map) {
  return map >= kMapLeftButton && map <= kMapMiddleButton;
}

bool IsMovement(std::uint8_t map) {
  return map >= kMapMoveDown && map <= kMapMoveRight;
}

// Left and right movement share the horizontal icon, and down and up share the vertical one.
RowIcon IconOf(const MacroEvent& event) {
  if (event.map == kMapMoveLeft || event.map == kMapMoveRight) return RowIcon::kHorizontal;
  if (event.map == kMapMoveDown || event.map == kMapMoveUp) return RowIcon::kVertical;
  if (IsMouseButton(event.map)) return IsPress(event) ? RowIcon::kMouseDown : RowIcon::kMouseUp;
  return IsPress(event) ? RowIcon::kKeyDown : RowIcon::kKeyUp;
}

MacroEvents::MacroEvents(KeyNamer namer, KeyCoder coder, std::function<std::uint64_t()> clock)
    : namer_(std::move(namer)), coder_(std::move(coder)), clock_(std::move(clock)) {}

std::u16string MacroEvents::NameOf(std::uint8_t map) const {
  // Mouse buttons are named by position, counting up from 240 for the left button.
  if (IsMouseButton(map)) return PositionName(240u + (map - kMapLeftButton));
  if (IsMovement(map)) return {};
  // Movements have no name. A key's name is empty when no namer was given.
  return namer_ ? namer_(map) : std::u16string();
}

// For example, a key event with value 120 gets "%10d%s" padding: 7 spaces, then "120ms". A right
// move of 15 gives "Relative X:15", and a left move gives "Relative X:-15". A zero-delay mouse
// button gets nine spaces, and a zero-delay key gets no delay text.
EventRow MacroEvents::RowOf(const MacroEvent& event) const {
  const int v = EventValue(event);
  std::u16string delay;
  switch (event.map) {
    case kMapMoveRight:
      delay = Format("Relative X:%d", v);
      break;
    case kMapMoveLeft:
      delay = Format("Relative X:-%d", v);
      break;
    case kMapMoveDown:
      delay = Format("Relative Y:%d", v);
      break;
    case kMapMoveUp:
      delay = Format("Relative Y:-%d", v);
      break;
    default:
      if (v != 0) {
        delay = Format("%10d%s", v, "ms");
      } else if (IsMouseButton(event.map)) {
        delay = u"         ";
      }
      break;
  }
  return {NameOf(event.map) + delay, IconOf(event)};
}

void MacroEvents::Load(const MacroEvent (&events)[kMacroEventCount]) {
  // The whole array is copied, including any slots after the end mark.
  std::copy(std::begin(events), std::end(events), events_.begin());
  Rebuild();
}

void MacroEvents::Rebuild() {
  count_ = 0;
  rows_.clear();
  // Every event up to the end mark gets a row, so that row i is always event
  // i, also for an event whose delay is a multiple of 256 ms.
  for (const MacroEvent& event : events_) {
    // Events after the first all-zero one get no row and are not counted.
    if (AllZero(event)) break;
    rows_.push_back(RowOf(event));
    ++count_;
  }
}

void MacroEvents::StartRecording() {
  // Resetting the time makes the first event of the next recording get a delay of 1 ms (see the
  // clamp below).
  lastEventTime_ = 0;
  limitWarned_ = false;
  recording_ = true;
}

void MacroEvents::StopRecording() {
  lastEventTime_ = 0;
  limitWarned_ = false;
  recording_ = false;
}

// This removes the click that ends a recording: a left press and release pair at the tail, or a
// lone left press.
void MacroEvents::DropTrailingClick() {
  const auto isLeft = [&](int i, bool press) {
    const MacroEvent& e = events_[static_cast<std::size_t>(i)];
    return i >= 0 && e.map == kMapLeftButton && IsPress(e) == press;
  };
  if (count_ >= 2 && isLeft(count_ - 1, false) && isLeft(count_ - 2, true)) {
    RemoveAt(count_ - 1);
    RemoveAt(count_ - 1);
  } else if (count_ >= 1 && isLeft(count_ - 1, true)) {
    RemoveAt(count_ - 1);
  }
}

MacroEvents::HookResult MacroEvents::OnHook(WPARAM code, LPARAM flags, bool* warnNow) {
  if (warnNow != nullptr) *warnNow = false;
  if (!recording_) return HookResult::kIgnored;
  // A second hook with the same code and flags as the last stored one is dropped.
  if (lastHook_ && lastHook_->first == code && lastHook_->second == flags) {
    return HookResult::kIgnored;  // a held key repeats its press
  }
  int n = 0;
  // n counts the stored events whose map is not 0xFF. At the limit the caller is asked to warn
  // only once per recording, and recording stops.
  for (int i = 0; i < count_; ++i) n += events_[static_cast<std::size_t>(i)].map != 0xFF;
  if (n >= kMacroEventCount) {
    if (!limitWarned_) {
      limitWarned_ = true;
      if (warnNow != nullptr) *warnNow = true;
    }
    recording_ = false;
    return HookResult::kLimitReached;
  }
  // With no counted event, the array and rows are wiped before the first event is stored.
  if (n == 0) {
    events_.fill({});
    rows_.clear();
    count_ = 0;
  }

  // Mouse messages carry their own press or release.
  std::uint8_t map = 0;
  LPARAM transition = flags;
  switch (code) {
    case WM_LBUTTONDOWN:
      map = kMapLeftButton;
      transition = kDownExtended;
      break;
    case WM_LBUTTONUP:
      map = kMapLeftButton;
      transition = kUpExtended;
      break;
    case WM_RBUTTONDOWN:
      map = kMapRightButton;
      transition = kDownExtended;
      break;
    case WM_RBUTTONUP:
      map = kMapRightButton;
      transition = kUpExtended;
      break;
    case WM_MBUTTONDOWN:
      map = kMapMiddleButton;
      transition = kDownExtended;
      break;
    case WM_MBUTTONUP:
      map = kMapMiddleButton;
      transition = kUpExtended;
      break;
    default:
      // Code 0x0D is VK_RETURN. With an extended flag it is the keypad Enter, which gets its own
      // map. Other codes go through the coder.
      map = (code == 0x0D && (flags == kDownExtended || flags == kUpExtended))
                ? kMapKeypadEnter
                : coder_(static_cast<std::uint32_t>(code));
      break;
  }
  // Flags other than the four transition values are neither a press nor a release, so the event is
  // ignored below.
  const bool press = transition == kDown || transition == kDownExtended;
  const bool release = transition == kUp || transition == kUpExtended;
  // A key the keyboard has no code for cannot be played back: it would be an
  // event without a key in the middle of the macro.
  if ((!press && !release) || map == 0) return HookResult::kIgnored;
  // Each stored press of this map adds 1 and each release subtracts 1. A positive sum means the
  // key is still down, so another press is dropped. Mouse buttons are not checked.
  if (press && !IsMouseButton(map)) {
    int held = 0;
    for (int i = 0; i < count_; ++i) {
      const MacroEvent& e = events_[static_cast<std::size_t>(i)];
      if (e.map == map) held += IsPress(e) ? 1 : -1;
    }
    if (held > 0) return HookResult::kIgnored;
  }

  const std::uint64_t now = clock_();
  std::u16string name = NameOf(map);
  // Keys are named from the coder's map of the code's low byte, not from map itself.
  if (!IsMouseButton(map) && map != kMapKeypadEnter) name = NameOf(coder_(code & 0xFF));
  int delay = kFixedDelay;
  std::u16string text;
  // With a fixed delay, every event stores kFixedDelay and the row shows it as "%20d ms".
  if (fixedDelay_) {
    text = name + Format("%20d ms", kFixedDelay);
  } else {
    if (lastEventTime_ == 0) lastEventTime_ = now;
    // For example, a last time of 1000 and now 1250 gives 250. The first event of a recording
    // gives 0, which is raised to 1. Delays above kMaxEventValue are capped.
    delay = static_cast<int>(std::clamp<std::uint64_t>(now - lastEventTime_, 1, kMaxEventValue));
    text = name + Format("%20d%s", delay, "ms");
  }
  const MacroEvent event = MakeEvent(delay, press, map);
  events_[static_cast<std::size_t>(count_)] = event;
  ++count_;
  // Recorded rows use this wider format until the next Rebuild replaces them with RowOf text.
  rows_.push_back({text, IconOf(event)});
  lastEventTime_ = now;
  // This is remembered for the repeat filter at the top of OnHook.
  lastHook_ = {code, flags};
  return HookResult::kStored;
}

void MacroEvents::Clear() {
  events_.fill({});
  count_ = 0;
  rows_.clear();
}

void MacroEvents::RemoveAt(int index) {
  auto at = events_.begin() + index;
  // Later events shift down one slot, and the freed last slot is zeroed so the end mark stays at
  // count_.
  std::move(at + 1, events_.begin() + count_, at);
  events_[static_cast<std::size_t>(count_ - 1)] = {};
  rows_.erase(rows_.begin() + index);
  --count_;
}

// Returns the row to select: the same index, or the new last row when the last one was deleted.
// For example, count 3 and delete 2 gives min(2, 1) = 1. Returns -1 when the macro is now empty
// and nullopt for an index out of range.
std::optional<int> MacroEvents::Delete(int s) {
  if (s < 0 || s >= count_) return std::nullopt;
  RemoveAt(s);
  if (count_ == 0) return -1;
  return std::min(s, count_ - 1);
}

std::optional<int> MacroEvents::MoveUp(int s) {
  if (s <= 0 || s >= count_) return std::nullopt;
  // Events and rows are swapped together so that row i stays event i.
  std::swap(events_[static_cast<std::size_t>(s - 1)], events_[static_cast<std::size_t>(s)]);
  std::swap(rows_[static_cast<std::size_t>(s - 1)], rows_[static_cast<std::size_t>(s)]);
  return s - 1;
}

std::optional<int> MacroEvents::MoveDown(int s) {
  if (s < 0 || s >= count_ - 1) return std::nullopt;
  std::swap(events_[static_cast<std::size_t>(s)], events_[static_cast<std::size_t>(s + 1)]);
  std::swap(rows_[static_cast<std::size_t>(s)], rows_[static_cast<std::size_t>(s + 1)]);
  return s + 1;
}

std::optional<int> MacroEvents::MoveToTop(int s) {
  if (s <= 0 || s >= count_) return std::nullopt;
  // The rotation brings event s to the front and shifts events 0..s-1 down one. For example, s=3
  // turns [a,b,c,d] into [d,a,b,c].
  std::rotate(events_.begin(), events_.begin() + s, events_.begin() + s + 1);
  std::rotate(rows_.begin(), rows_.begin() + s, rows_.begin() + s + 1);
  return 0;
}

std::optional<int> MacroEvents::MoveToBottom(int s) {
  if (s < 0 || s >= count_ - 1) return std::nullopt;
  std::rotate(events_.begin() + s, events_.begin() + s + 1, events_.begin() + count_);
  // rows_.end() stands for count_, because rows and events are one to one.
  std::rotate(rows_.begin() + s, rows_.begin() + s + 1, rows_.end());
  return count_ - 1;
}

void MacroEvents::SetValue(int index, int value) {
  if (index < 0 || index >= count_) return;
  MacroEvent& event = events_[static_cast<std::size_t>(index)];
  // The value is clamped to 1..kMaxEventValue, keeping the event's press bit and map. Rebuild then
  // regenerates every row through RowOf.
  event = MakeEvent(std::clamp(value, 1, kMaxEventValue), IsPress(event), event.map);
  Rebuild();
}

void MacroEvents::SetMap(int index, std::uint8_t map) {
  // Map 0 is refused, so an event can never become a keyless one.
  if (index < 0 || index >= count_ || map == 0) return;
  events_[static_cast<std::size_t>(index)].map = map;
  Rebuild();
}

}  // namespace qm

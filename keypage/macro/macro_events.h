// The macro editor's events without a window: the event buffer of one host,
// the recording of hook messages into it, the rows of the event list and the
// edits on the events. The macro dialog and the key assignment dialog each
// keep one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/messages.h"
#include "storage/records.h"

namespace qm {

// Maps of events that are no keys.
inline constexpr std::uint8_t kMapLeftButton = 0xB7;
inline constexpr std::uint8_t kMapRightButton = 0xB8;
inline constexpr std::uint8_t kMapMiddleButton = 0xB9;
inline constexpr std::uint8_t kMapMoveDown = 0xBC;
inline constexpr std::uint8_t kMapMoveUp = 0xBD;
inline constexpr std::uint8_t kMapMoveLeft = 0xBE;
inline constexpr std::uint8_t kMapMoveRight = 0xBF;
inline constexpr std::uint8_t kMapKeypadEnter = 0x58;

inline constexpr int kMaxEventValue = 32767;
inline constexpr int kFixedDelay = 20;

// The row icons of the event list (the page library's bitmap numbers).
enum class RowIcon : int {
  kNone = 0,
  kMouseUp = 4020,
  kMouseDown = 4021,
  kHorizontal = 4022,
  kVertical = 4023,
  kKeyDown = 4024,
  kKeyUp = 4025,
};

struct EventRow {
  std::u16string text;
  RowIcon icon = RowIcon::kNone;
  bool operator==(const EventRow&) const = default;
};

// The delay or distance of an event.
int EventValue(const MacroEvent& event);
bool IsPress(const MacroEvent& event);
bool IsMouseButton(std::uint8_t map);
bool IsMovement(std::uint8_t map);
RowIcon IconOf(const MacroEvent& event);

// How the editor names keys: the display name of a key code's virtual key.
// Mouse buttons are named "LB", "RB", "MB".
using KeyNamer = std::function<std::u16string(std::uint8_t keyCode)>;
// The keyboard's key code of a virtual key (0 for none).
using KeyCoder = std::function<std::uint8_t(std::uint32_t vk)>;

class MacroEvents {
 public:
  enum class HookResult {
    kIgnored,       // not recording, a repeat, a held key, or not a transition
    kStored,        // one event (and one row) added
    kLimitReached,  // recording stopped at the event limit; warn when first
  };

  MacroEvents(KeyNamer namer, KeyCoder coder, std::function<std::uint64_t()> clock);

  const std::array<MacroEvent, kMacroEventCount>& Events() const { return events_; }
  int Count() const { return count_; }
  const std::vector<EventRow>& Rows() const { return rows_; }

  // Takes the events of a macro and rebuilds the rows.
  void Load(const MacroEvent (&events)[kMacroEventCount]);
  // Rebuilds the rows from the events: one row per event up to the first
  // event whose three bytes are all 0.
  void Rebuild();

  // Recording.
  void StartRecording();
  void StopRecording();
  // Removes a left-button press at the end, or a press and its release: the
  // click that stopped the recording.
  void DropTrailingClick();
  bool Recording() const { return recording_; }
  void SetFixedDelay(bool on) { fixedDelay_ = on; }
  bool FixedDelay() const { return fixedDelay_; }
  // Handles one 0x040A message. kLimitReached stops the recording; the
  // caller shows the warning when warnNow is set (once per recording).
  HookResult OnHook(WPARAM code, LPARAM flags, bool* warnNow = nullptr);

  // Editing; each returns the row to select afterwards (-1: none), or nothing
  // when the edit changes nothing.
  void Clear();
  std::optional<int> Delete(int selected);
  std::optional<int> MoveUp(int selected);
  std::optional<int> MoveDown(int selected);
  std::optional<int> MoveToTop(int selected);
  std::optional<int> MoveToBottom(int selected);
  // The in-place editors: a new delay (limited to 1..32767, press bit kept)
  // and a new key of one event.
  void SetValue(int index, int value);
  void SetMap(int index, std::uint8_t map);

  // The text and icon of one event's row, as the list rebuild makes it.
  EventRow RowOf(const MacroEvent& event) const;
  // The name of an event (a key's or a button's; empty for movements).
  std::u16string NameOf(std::uint8_t map) const;

 private:
  void RemoveAt(int index);

  KeyNamer namer_;
  KeyCoder coder_;
  std::function<std::uint64_t()> clock_;
  std::array<MacroEvent, kMacroEventCount> events_{};
  int count_ = 0;
  std::vector<EventRow> rows_;
  bool recording_ = false;
  bool limitWarned_ = false;
  bool fixedDelay_ = false;
  std::optional<std::pair<WPARAM, LPARAM>> lastHook_;
  std::uint64_t lastEventTime_ = 0;
};

}  // namespace qm

/*
 * Exercises the event list that sits under the macro dialog, on its own. It is built from a
 * row-text function, a virtual-key-to-code function and a clock. `OnHook` turns press/release
 * messages into events that hold a press bit, a delay in ms and a key code, with a row per event.
 * The tests cover held keys, keypad Enter and mouse buttons, the 32767 ms cap, fixed delay, the
 * 80-event limit, row moves and deletes, delay edits, and dropping the click on Stop.
 */
#include "keypage/macro/macro_events.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Key codes are the virtual keys plus 0x100 folded into a byte: enough to
// tell keys apart; 'A' has the keyboard's code 0x04 as on the real table.
std::uint8_t Code(std::uint32_t vk) {
  if (vk == 'A') return 0x04;
  if (vk == 'B') return 0x05;
  if (vk == 0x0D) return 0x28;
  // 0xFF maps to 0, so the tests can show that a key without a code records nothing; any other key
  // falls back to its low byte.
  return vk == 0xFF ? 0 : static_cast<std::uint8_t>(vk);
}

class MacroEventsTest : public testing::Test {
 protected:
  // Row text is the code as one character, key codes come from `Code`, and the clock reads `now`.
  MacroEventsTest()
      : events([](std::uint8_t c) { return std::u16string(1, char16_t(c)); }, Code,
               [this] { return now; }) {}
  void Hook(WPARAM code, LPARAM flags, std::uint64_t at) {
    now = at;
    events.OnHook(code, flags);
  }
  std::uint64_t now = 1000;
  MacroEvents events;
};

TEST_F(MacroEventsTest, RecordsPressAndReleaseWithTheDelayBetweenThem) {
  events.StartRecording();
  Hook('A', 0x00, 5000);
  Hook('A', 0x80, 5300);
  ASSERT_EQ(events.Count(), 2);
  // The first event gets 1 ms, whatever time recording started.
  EXPECT_EQ(events.Events()[0], (MacroEvent{0x80, 0x01, 0x04})) << "the first event gets 1 ms";
  // 0x01 0x2C is 300 ms, the time since the press. The press bit is clear, so the row shows a
  // key-up icon.
  EXPECT_EQ(events.Events()[1], (MacroEvent{0x01, 0x2C, 0x04}));
  EXPECT_EQ(events.Rows()[1].icon, RowIcon::kKeyUp);
}

TEST_F(MacroEventsTest, AHeldKeyGivesOnePressAndOneRelease) {
  events.StartRecording();
  Hook('A', 0x00, 1000);
  // Auto-repeat presses of a key already down add no event, even after another key was pressed in
  // between.
  Hook('A', 0x00, 1030);  // repeats of the held key
  Hook('A', 0x00, 1060);
  Hook('B', 0x00, 1070);
  Hook('A', 0x00, 1100);  // still held, not the last message any more
  Hook('A', 0x80, 1200);
  ASSERT_EQ(events.Count(), 3);
  // Three events: A down, B down, A up. A's release counts 1200 - 1070 = 130 ms from B's press,
  // the last recorded event, not from A's repeat at 1100.
  EXPECT_EQ(events.Events()[2], (MacroEvent{0x00, 130, 0x04}));
}

TEST_F(MacroEventsTest, KeypadEnterMouseButtonsFixedDelayAndTheLongestDelay) {
  events.StartRecording();
  // Flag 0x01 on Enter selects the keypad Enter code instead of 0x28.
  Hook(0x0D, 0x01, 1000);  // keypad Enter
  Hook(0x0D, 0x81, 41000);
  Hook(0x0D, 0x00, 41010);  // main Enter
  Hook(WM_RBUTTONDOWN, 0, 41020);
  Hook(WM_RBUTTONUP, 0, 41030);
  Hook(0xFF, 0x00, 41040);  // a key without a key code records nothing
  ASSERT_EQ(events.Count(), 5);
  EXPECT_EQ(events.Events()[0].map, kMapKeypadEnter);
  // The 40000 ms gap is capped at 0x7FFF.
  EXPECT_EQ(events.Events()[1], (MacroEvent{0x7F, 0xFF, kMapKeypadEnter})) << "40000 ms is 32767";
  EXPECT_EQ(events.Events()[2].map, 0x28);
  EXPECT_EQ(events.Events()[3], (MacroEvent{0x80, 10, kMapRightButton}));
  EXPECT_EQ(events.Events()[4], (MacroEvent{0x00, 10, kMapRightButton}));
  EXPECT_EQ(events.Rows()[3].icon, RowIcon::kMouseDown);
  EXPECT_EQ(events.Rows()[3].text.substr(0, 2), u"RB");

  events.Clear();
  events.SetFixedDelay(true);
  Hook('B', 0x00, 50000);
  Hook('B', 0x80, 59000);
  // With fixed delay on, every event gets 20 ms, even the first and even after a 9000 ms gap.
  EXPECT_EQ(events.Events()[0], (MacroEvent{0x80, 20, 0x05}));
  EXPECT_EQ(events.Events()[1], (MacroEvent{0x00, 20, 0x05}));
  EXPECT_TRUE(events.Rows()[0].text.ends_with(u" ms"));
}

TEST_F(MacroEventsTest, TheEightyFirstEventStopsTheRecordingAndWarnsOnce) {
  events.StartRecording();
  for (int i = 0; i < 40; ++i) {
    Hook('A', 0x00, 1000 + 10 * i);
    Hook('A', 0x80, 1005 + 10 * i);
  }
  ASSERT_EQ(events.Count(), 80);
  bool warn = false;
  // This overload reports through `warn` whether the caller should show the limit warning.
  EXPECT_EQ(events.OnHook('B', 0x00, &warn), MacroEvents::HookResult::kLimitReached);
  EXPECT_TRUE(warn);
  EXPECT_FALSE(events.Recording());
  EXPECT_EQ(events.Count(), 80);
  // Once stopped by the limit, further hooks are ignored and `warn` is cleared.
  EXPECT_EQ(events.OnHook('B', 0x80, &warn), MacroEvents::HookResult::kIgnored);
  EXPECT_FALSE(warn) << "warned once";
}

TEST_F(MacroEventsTest, MovesDeletesAndTheirNoOps) {
  MacroEvent loaded[kMacroEventCount] = {};
  loaded[0] = {0x80, 1, 0x04};
  loaded[1] = {0x00, 2, 0x04};
  // Its map is non-zero, so it is no end mark, although its delay is 0.
  loaded[2] = {0x00, 0, kMapMoveRight};  // a movement of distance 0
  loaded[3] = {0x80, 4, kMapLeftButton};
  events.Load(loaded);
  ASSERT_EQ(events.Count(), 4) << "every event up to the end mark has a row";
  // Moves past either end, and a negative index, change nothing and return false.
  EXPECT_FALSE(events.MoveUp(0));
  EXPECT_FALSE(events.MoveDown(3));
  EXPECT_FALSE(events.MoveToTop(0));
  EXPECT_FALSE(events.MoveToBottom(3));
  EXPECT_FALSE(events.MoveUp(-1));
  EXPECT_FALSE(events.Delete(-1));

  // Moves return the row's new index. Moving row 3 to the top shifts the others down one, so the
  // old row 0 (delay 1) is now at 1.
  EXPECT_EQ(events.MoveToTop(3), 0);
  EXPECT_EQ(events.Events()[0].map, kMapLeftButton);
  EXPECT_EQ(events.Events()[1].attributeL, 1);
  EXPECT_EQ(events.MoveToBottom(0), 3);
  EXPECT_EQ(events.Events()[3].map, kMapLeftButton);
  // The order is now e1, e0, e2, left button, so row 0 holds delay 2.
  EXPECT_EQ(events.MoveDown(0), 1);
  EXPECT_EQ(events.Events()[0].attributeL, 2);
  EXPECT_EQ(events.Delete(3), 2) << "deleting the last row selects the new last row";
  EXPECT_EQ(events.Count(), 3);
  // The freed last slot is zeroed and becomes the end mark.
  EXPECT_EQ(events.Events()[3], (MacroEvent{}));
  EXPECT_EQ(events.Rows().size(), 3u);
}

TEST_F(MacroEventsTest, DelayEditsKeepTheTransitionAndItsBounds) {
  MacroEvent loaded[kMacroEventCount] = {{0x80, 5, 0x04}, {0x00, 5, 0x04}};
  events.Load(loaded);
  events.SetValue(0, 99999);
  // On a press, 99999 becomes 0x7FFF, with the press bit kept in attributeH (0x80 | 0x7F = 0xFF).
  EXPECT_EQ(events.Events()[0], (MacroEvent{0xFF, 0xFF, 0x04}));
  events.SetValue(1, 512);
  // 512 = 0x200 splits as high 0x02 and low 0x00.
  EXPECT_EQ(events.Events()[1], (MacroEvent{0x02, 0x00, 0x04}));
  EXPECT_EQ(events.Count(), 2) << "a delay of 512 ms keeps its row";
  events.SetValue(1, 0);
  // A delay of 0 is raised to 1 ms.
  EXPECT_EQ(EventValue(events.Events()[1]), 1);
}

TEST_F(MacroEventsTest, StoppingDropsTheClickOnTheStopButton) {
  events.StartRecording();
  Hook('A', 0x00, 1000);
  Hook(WM_LBUTTONDOWN, 0, 1100);
  Hook(WM_LBUTTONUP, 0, 1200);
  events.StopRecording();
  // Both the press and the release of the left button, from clicking Stop, are removed; A's press
  // stays.
  events.DropTrailingClick();
  EXPECT_EQ(events.Count(), 1);
  EXPECT_EQ(events.Rows().size(), 1u);
}

}  // namespace
}  // namespace qm

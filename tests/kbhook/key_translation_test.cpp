#include "kbhook/key_translation.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "kbhook/kbhook.h"

namespace qm::kbhook {
namespace {

using keyboard::KeyboardLayout;

struct KeyCase {
  const char* name;
  std::uint16_t evdev;
  bool press;
  bool numLock;
  HookEvent expected;
};

TEST(TranslateKey, GivesTheVirtualKeyAndTheFlagsOfAWindowsKeyboardHook) {
  auto us = KeyboardLayout::FromNames({"evdev", "pc105", "us", "", ""});
  ASSERT_NE(us, nullptr);
  const KeyCase cases[] = {
      {"A down", KEY_A, true, true, {'A', kKeyDown, false}},
      {"A up", KEY_A, false, true, {'A', kKeyUp, false}},
      {"main Enter", KEY_ENTER, true, true, {0x0D, kKeyDown, false}},
      {"keypad Enter", KEY_KPENTER, true, true, {0x0D, kKeyDownExtended, false}},
      {"right Ctrl up", KEY_RIGHTCTRL, false, true, {0xA3, kKeyUpExtended, false}},
      {"left Shift", KEY_LEFTSHIFT, true, true, {0xA0, kKeyDown, false}},
      {"right Shift is no extended key", KEY_RIGHTSHIFT, true, true, {0xA1, kKeyDown, false}},
      {"arrow up", KEY_UP, true, true, {0x26, kKeyDownExtended, false}},
      {"keypad 7, Num Lock on", KEY_KP7, true, true, {0x67, kKeyDown, false}},
      {"keypad 7, Num Lock off", KEY_KP7, true, false, {0x24, kKeyDown, false}},
      {"keypad / does not follow Num Lock",
       KEY_KPSLASH,
       true,
       false,
       {0x6F, kKeyDownExtended, false}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(TranslateKey(c.evdev, c.press, c.numLock, *us), c.expected) << c.name;
  }
  EXPECT_FALSE(TranslateKey(0, true, true, *us)) << "no key";
  EXPECT_FALSE(TranslateKey(KEY_MACRO1, true, true, *us)) << "unknown to the tables";
}

TEST(TranslateKey, FollowsTheLayoutOnCharacterKeys) {
  auto german = KeyboardLayout::FromNames({"evdev", "pc105", "de", "", ""});
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(TranslateKey(KEY_Y, true, true, *german)->code, WPARAM{'Z'});
}

TEST(TranslateButton, GivesTheMouseMessagesOfTheThreeButtons) {
  EXPECT_EQ(TranslateButton(1, true), (HookEvent{WM_LBUTTONDOWN, 0, true}));
  EXPECT_EQ(TranslateButton(1, false), (HookEvent{WM_LBUTTONUP, 0, true}));
  EXPECT_EQ(TranslateButton(3, true), (HookEvent{WM_RBUTTONDOWN, 0, true}));
  EXPECT_EQ(TranslateButton(3, false), (HookEvent{WM_RBUTTONUP, 0, true}));
  EXPECT_EQ(TranslateButton(2, true), (HookEvent{WM_MBUTTONDOWN, 0, true}));
  EXPECT_EQ(TranslateButton(2, false), (HookEvent{WM_MBUTTONUP, 0, true}));
  for (unsigned wheelOrSide : {4u, 5u, 6u, 7u, 8u, 9u}) {
    EXPECT_FALSE(TranslateButton(wheelOrSide, true)) << wheelOrSide;
  }
}

}  // namespace
}  // namespace qm::kbhook

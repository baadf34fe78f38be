/*
 * Checks the static table of physical keys that every keyboard lookup starts from. Each
 * PhysicalKey ties a scan code (with an E0 or E1 prefix for extended keys) to a Linux evdev code
 * and a virtual key. KeyByScan and KeyByEvdev find rows by either code and return nullptr for
 * codes the table lacks. Keypad rows also record the virtual key they give with Num Lock off.
 */
#include "platform/keyboard/key_tables.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

#include "platform/keyboard/virtual_keys.h"

namespace qm::keyboard {
namespace {

// Scan codes must be unique so KeyByScan has one answer for each code. Evdev codes must be unique
// so KeyByEvdev has one answer, except for the second Print Screen row.
TEST(KeyTables, ScanCodesAreUniqueAndEvdevCodesNameOneKeyEach) {
  std::set<std::uint16_t> scans;
  std::set<std::uint16_t> evdevs;
  for (const PhysicalKey& key : PhysicalKeys()) {
    EXPECT_TRUE(scans.insert(key.scan).second) << std::hex << key.scan;
    // Print Screen has two scan codes (E0 37, and 54 with Alt) for one key.
    if (key.scan != 0x54) {
      EXPECT_TRUE(evdevs.insert(key.evdev).second) << key.evdev;
    }
  }
}

// For scan codes 0x01 to 0x58 the evdev code is numerically the set-1 make code, for example 0x1E
// and KEY_A are both 30. The Alt+Print Screen code 0x54 is the one exception.
TEST(KeyTables, MainBlockEvdevCodesEqualTheirMakeCodes) {
  for (const PhysicalKey& key : PhysicalKeys()) {
    if (key.scan >= 0x01 && key.scan <= 0x58 && key.scan != 0x54) {
      EXPECT_EQ(key.evdev, key.scan) << std::hex << key.scan;
    }
  }
}

// Each case is looked up both ways, and KeyByEvdev must return the same row pointer as KeyByScan,
// not just an equal row.
TEST(KeyTables, LookupByScanAndByEvdev) {
  struct Case {
    std::uint16_t scan;
    std::uint16_t evdev;
    std::uint8_t vk;
  };
  const Case cases[] = {
      {0x1E, KEY_A, 'A'},
      {0x1D, KEY_LEFTCTRL, kVkLControl},
      {0xE01D, KEY_RIGHTCTRL, kVkRControl},
      {0xE01C, KEY_KPENTER, kVkReturn},
      {0xE035, KEY_KPSLASH, kVkDivide},
      {0xE047, KEY_HOME, kVkHome},
      {0x47, KEY_KP7, kVkNumpad0 + 7},
      {0xE05B, KEY_LEFTMETA, kVkLWin},
      {0x45, KEY_NUMLOCK, kVkNumLock},
      {0xE145, KEY_PAUSE, kVkPause},
      {0xE037, KEY_SYSRQ, kVkSnapshot},
      {0x64, KEY_F13, kVkF13},
      {0x76, KEY_F24, kVkF24},
      {0xE020, KEY_MUTE, kVkVolumeMute},
  };
  for (const Case& c : cases) {
    const PhysicalKey* byScan = KeyByScan(c.scan);
    ASSERT_NE(byScan, nullptr) << std::hex << c.scan;
    EXPECT_EQ(byScan->evdev, c.evdev) << std::hex << c.scan;
    EXPECT_EQ(byScan->vk, c.vk) << std::hex << c.scan;
    EXPECT_EQ(KeyByEvdev(c.evdev), byScan) << c.evdev;
  }
  // The Alt+Print Screen scan code has its own row, which shares the Print Screen virtual key.
  EXPECT_EQ(KeyByScan(0x54)->vk, kVkSnapshot);
  EXPECT_EQ(KeyByScan(0xE0AA), nullptr);
  EXPECT_EQ(KeyByEvdev(0), nullptr);
  // KEY_RESERVED is 0, so this asks for evdev code 1000, which is far past any key in the table.
  EXPECT_EQ(KeyByEvdev(KEY_RESERVED + 1000), nullptr);
}

TEST(KeyTables, KeypadKeysKnowTheirNumLockOffKeys) {
  // Only keypad keys carry a Num Lock off key; the keypad asterisk (0x37) has none and gives 0.
  EXPECT_EQ(KeyByScan(0x4C)->numLockOffVk, kVkClear);
  EXPECT_EQ(KeyByScan(0x52)->numLockOffVk, kVkInsert);
  EXPECT_EQ(KeyByScan(0x53)->numLockOffVk, kVkDelete);
  EXPECT_EQ(KeyByScan(0x37)->numLockOffVk, 0);
}

}  // namespace
}  // namespace qm::keyboard

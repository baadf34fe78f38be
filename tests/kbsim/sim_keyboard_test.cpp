#include "kbsim/sim_keyboard.h"

#include <gtest/gtest.h>

namespace qm::sim {
namespace {

using device::Report;

class SimKeyboardTest : public ::testing::Test {
 protected:
  std::vector<std::string> Take(std::uint16_t usage, const Report& report) {
    return keyboard.TakeOutputReport(usage, report.data(), report.size());
  }
  // Sends reports and returns every note they caused.
  template <typename Reports>
  std::vector<std::string> TakeAll(std::uint16_t usage, const Reports& reports) {
    std::vector<std::string> notes;
    for (const Report& report : reports) {
      const auto more = Take(usage, report);
      notes.insert(notes.end(), more.begin(), more.end());
    }
    return notes;
  }
  SimKeyboard keyboard;
};

device::KeyCodeMap NumberedMap() {
  device::KeyCodeMap map{};
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(0x80 + i % 100);
  return map;
}

TEST_F(SimKeyboardTest, KeepsTheKeyCodeMapOnceAllChunksArrivedInOrder) {
  const device::KeyCodeMap map = NumberedMap();
  EXPECT_TRUE(Take(device::kCommandUsage, device::KeyCodeMapCommand()).empty());
  const auto reports = device::KeyCodeMapReports(map);
  EXPECT_TRUE(
      TakeAll(device::kKeyCodeUsage, std::vector<Report>(reports.begin(), reports.end() - 1))
          .empty());
  EXPECT_EQ(keyboard.keyCodeMap(), device::DefaultKeyCodeMap()) << "kept before the last chunk";
  EXPECT_TRUE(Take(device::kKeyCodeUsage, reports.back()).empty());
  EXPECT_EQ(keyboard.keyCodeMap(), map);
}

TEST_F(SimKeyboardTest, KeepsEachMacroKeysBlock) {
  device::MacroBlock first{}, second{};
  first[0] = 0x01;
  first[1] = 0x02;
  second[245] = 0x7F;
  Take(device::kCommandUsage, device::MacroCommand(70));
  EXPECT_TRUE(TakeAll(device::kMacroUsage, device::MacroBlockReports(first)).empty());
  Take(device::kCommandUsage, device::MacroCommand(3));
  EXPECT_TRUE(TakeAll(device::kMacroUsage, device::MacroBlockReports(second)).empty());
  ASSERT_EQ(keyboard.macros().size(), 2u);
  EXPECT_EQ(keyboard.macros().at(70), first);
  EXPECT_EQ(keyboard.macros().at(3), second);
}

TEST_F(SimKeyboardTest, KeepsLightingColoursAndForgetsThemOnReset) {
  LightingInfo lighting{};
  lighting.byLightEffect = 16;
  lighting.byLightBright = 4;
  lighting.byLightSpeed = 2;
  lighting.byLightColorType = 1;
  for (const Report& report :
       {device::LightingPrepareCommand(), device::LightingEffectCommand(lighting),
        device::EffectColorCommand(1, 0x00FF0000), device::KeyColorCommand(2, 47, 0x00030201)}) {
    EXPECT_TRUE(Take(device::kCommandUsage, report).empty());
  }
  ASSERT_TRUE(keyboard.lighting());
  EXPECT_EQ(keyboard.lighting()->effect, 16);
  EXPECT_EQ(keyboard.lighting()->colorType, 1);
  EXPECT_EQ(keyboard.effectColours().at(1), (Rgb{0, 0, 0xFF}));
  EXPECT_EQ(keyboard.keyColours().at(2).at(47), (Rgb{1, 2, 3}));

  const std::string state = keyboard.StateText(true, 0x0105);
  for (const char* line :
       {"plugged yes\n", "firmware 0x0105\n",
        "lighting effect 16 brightness 4 speed 2 colour-type 1\n",
        "effect-colour profile 1: 00 00 ff\n", "key-colour profile 2 position 47: 01 02 03\n",
        "keymap row 5: 00 e0 e3 e2 00 00 2c 00 00 e6 ac 65 00 e4 00 00 50 51 4f "
        "62 00 63 00\n"}) {
    EXPECT_NE(state.find(line), std::string::npos) << line << "in\n" << state;
  }

  Take(device::kCommandUsage, device::ResetCommand());
  EXPECT_FALSE(keyboard.lighting());
  EXPECT_TRUE(keyboard.effectColours().empty());
  EXPECT_TRUE(keyboard.keyColours().empty());
  EXPECT_EQ(keyboard.resets(), 1);
}

TEST_F(SimKeyboardTest, ChunksOutOfOrderAreNotedAndTheTransferDropped) {
  const auto reports = device::KeyCodeMapReports(NumberedMap());
  Take(device::kCommandUsage, device::KeyCodeMapCommand());
  Take(device::kKeyCodeUsage, reports[0]);
  const auto notes = Take(device::kKeyCodeUsage, reports[2]);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "out of order: key code chunk 3 where 2 was due; key code map dropped");
  // The rest has no command any more and changes nothing.
  EXPECT_EQ(TakeAll(device::kKeyCodeUsage, std::vector<Report>(reports.begin() + 3, reports.end()))
                .size(),
            20u);
  EXPECT_EQ(keyboard.keyCodeMap(), device::DefaultKeyCodeMap());
}

TEST_F(SimKeyboardTest, AnythingElseIsNotedAndChangesNothing) {
  struct Case {
    std::uint16_t usage;
    std::vector<std::uint8_t> bytes;
    std::string note;
  };
  const Case cases[] = {
      {2, {0x0A, 0x77, 0, 0, 0, 0, 0, 0}, "unknown report on u2"},
      {5, {0, 0, 0, 0, 0, 0, 0, 0}, "unknown report on u5"},
      {2, {0x0A, 0x03, 0x01}, "unknown report: 3 bytes instead of 8"},
      {4, {0x0C, 1, 0, 0, 0, 0, 0, 0}, "out of order: macro chunk 1 without its command"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyboard.TakeOutputReport(c.usage, c.bytes.data(), c.bytes.size()),
              std::vector<std::string>{c.note});
  }
  EXPECT_EQ(keyboard.keyCodeMap(), device::DefaultKeyCodeMap());
  EXPECT_TRUE(keyboard.macros().empty());
}

TEST_F(SimKeyboardTest, ACommandInTheMiddleOfATransferDropsIt) {
  Take(device::kCommandUsage, device::MacroCommand(5));
  TakeAll(device::kMacroUsage, std::vector<Report>{device::MacroBlockReports({})[0]});
  EXPECT_EQ(Take(device::kCommandUsage, device::LightingPrepareCommand()),
            std::vector<std::string>{"incomplete: macro block of position 5 dropped after 1 of 41 "
                                     "chunks"});
  EXPECT_TRUE(keyboard.macros().empty());
}

TEST_F(SimKeyboardTest, FollowsTheProfileTheKeyboardReports) {
  keyboard.TakeInputReport({0x0D, 0x03, 0x02, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(keyboard.profile(), 2);
  keyboard.TakeInputReport({0x08, 0x03, 0x01});
  EXPECT_EQ(keyboard.profile(), 2);
}

}  // namespace
}  // namespace qm::sim

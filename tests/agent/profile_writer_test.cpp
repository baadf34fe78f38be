// Writing a profile through recording commands: order of the reports, the
// pauses and the progress points.
#include "agent/profile_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "agent/protocol/key_matrix.h"
#include "recording_link.h"
#include "storage/macro_file.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

// The trace is declared before the link, clock, commands and writer that take it by reference, so
// it exists when they are built; all of them record into it, giving one ordered list of reports as
// "u<usage> <hex>", pauses as "sleep <ms>" and progress points.
class ProfileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_.folder() + "Macros"); }
  std::string DataFolder() const { return folder_.folder(); }
  void WriteMacro(std::u16string_view name, std::uint16_t repeat) {
    MacroInfo macro{};
    macro.repeat = repeat;
    macro.events[0] = {0x80, 0x00, 0x04};
    ASSERT_TRUE(WriteMacroFile(DataFolder() + "Macros/", name, macro));
  }
  // Sets the macro function code and name only; bySelFunc stays as the caller leaves it.
  static void AssignMacro(ProfileSettings& profile, int key, std::u16string_view name) {
    profile.buttons[key].byBtnFun = 0x200;
    std::copy(name.begin(), name.end(), profile.buttons[key].MacroName);
  }
  // The first report of each macro that was sent: "u2 0a 05 01 P 01 ...".
  Trace MacroStarts() const { return Only(trace, "u2 0a 05"); }

  TempDir folder_;
  Trace trace;
  RecordingLink link{trace};
  RecordingClock clock{trace};
  device::DeviceCommands commands{link, clock};
  ProfileWriter writer{commands, link, clock, [this](int percent) {
                         trace.push_back("progress " + std::to_string(percent));
                       }};
};

// The 52 entries are progress 20, 40 and 50, the map command, its 200 ms pause, 23 map reports
// each followed by a pause, and progress 70; the clock total of 200 + 23 * 60 = 1580 ms gives 60
// ms per report.
TEST_F(ProfileWriterTest, AProfileWithoutAssignmentsSendsTheDefaultMap) {
  writer.DownloadProfile(ProfileSettings{}, DataFolder());
  ASSERT_EQ(trace.size(), 4u + 2u + 2u * 23u);
  EXPECT_EQ((Trace(trace.begin(), trace.begin() + 6)),
            (Trace{"progress 20", "progress 40", "progress 50", "u2 0a 04 01 00 00 00 00 00",
                   "sleep 200", "u3 0b 01 00 29 00 3a 3b 3c"}));
  EXPECT_EQ(trace[trace.size() - 3], "u3 0b 17 51 4f 62 00 63 00");
  EXPECT_EQ(trace.back(), "progress 70");
  EXPECT_EQ(clock.total, 200 + 23 * 60);
}

// Repeat 258 is 0x0102 and shows as 01 02 in the first data report. One macro costs 200 + 41 * 60
// + 100 = 2760 ms, so two macros and the map make 7100 ms. In each start report the byte after 01
// is the key's position plus one: 1 gives 02, and 24 gives 19 hex.
TEST_F(ProfileWriterTest, MacrosGoFirstWithTheirPausesAndFallBackToTheFirstMacro) {
  WriteMacro(u"Alpha", 258);
  ProfileSettings profile{};
  AssignMacro(profile, 0, u"Alpha");    // position 1
  AssignMacro(profile, 16, u"Absent");  // position 24: falls back to Alpha
  writer.DownloadProfile(profile, DataFolder());

  EXPECT_EQ(MacroStarts(), (Trace{"u2 0a 05 01 02 01 00 00 00", "u2 0a 05 01 19 01 00 00 00"}));
  const Trace data = Only(trace, "u4 ");
  ASSERT_EQ(data.size(), 2u * 41u);
  EXPECT_EQ(data[0], "u4 0c 01 01 02 80 00 04 00") << "repeat 258, then the first event";
  EXPECT_EQ(data[41], data[0]) << "the missing macro is replaced by the first one";
  const auto keyMap = std::find(trace.begin(), trace.end(), "u2 0a 04 01 00 00 00 00 00");
  EXPECT_TRUE(keyMap > std::find(trace.begin(), trace.end(), data.back()))
      << "the key code map follows the macros";
  EXPECT_EQ(clock.total, 2 * (200 + 41 * 60 + 100) + 200 + 23 * 60);
  // bySelFunc is 0: the keys get their macros but keep their default codes.
  EXPECT_EQ(Only(trace, "u3 0b 01").front(), "u3 0b 01 00 29 00 3a 3b 3c");
}

// With no macro file at all there is nothing to fall back on, so no macro is sent; bySelFunc 1
// puts cd at position 1 of the map, where the default map has 29.
TEST_F(ProfileWriterTest, WithoutAnyMacroFileAMacroKeyGetsNothing) {
  ProfileSettings profile{};
  AssignMacro(profile, 0, u"Alpha");
  profile.buttons[0].bySelFunc = 1;
  writer.DownloadProfile(profile, DataFolder());
  EXPECT_TRUE(MacroStarts().empty());
  EXPECT_TRUE(Only(trace, "u4").empty());
  EXPECT_EQ(Only(trace, "u3 0b 01").front(), "u3 0b 01 00 cd 00 3a 3b 3c")
      << "the key is still a macro key in the map";
}

// With the link inactive and unable to open, every report and its pause is skipped; only the
// progress points and one 100 ms wait in each call remain.
TEST_F(ProfileWriterTest, WithoutLinkNothingIsSentButTheFixedWaitsRun) {
  WriteMacro(u"Alpha", 1);
  ProfileSettings profile{};
  AssignMacro(profile, 0, u"Alpha");
  link.active = link.canOpen = false;
  writer.DownloadProfile(profile, DataFolder());
  writer.ApplyLighting(1, profile, 70, 80);
  EXPECT_EQ(trace, (Trace{"progress 20", "sleep 100", "progress 40", "progress 50", "progress 70",
                          "progress 70", "sleep 100", "progress 80"}));
}

LightingInfo Lighting(std::uint8_t effect) {
  LightingInfo lighting{};
  lighting.byLightEffect = effect;
  lighting.byLightBright = 4;
  lighting.byLightSpeed = 2;
  lighting.byLightColorType = 1;
  lighting.byLightColor = 0xFF0000;
  return lighting;
}

// Effect 3 sends the prepare command with a 20 ms pause before the start point, then the effect
// command with 200 ms, then waits 100 ms before the end point. Effect 16 instead ends with a
// colour command and two 200 ms pauses.
TEST_F(ProfileWriterTest, LightingSendsPrepareEffectAndTheEffectsColour) {
  ProfileSettings profile{};
  profile.lighting = Lighting(3);
  writer.ApplyLighting(2, profile, 50, 80);
  EXPECT_EQ(trace, (Trace{"u2 0a 03 01 00 00 00 00 00", "sleep 20", "progress 50",
                          "u2 0a 0a 03 04 02 07 00 00", "sleep 200", "sleep 100", "progress 80"}));

  trace.clear();
  profile.lighting = Lighting(16);
  writer.ApplyLighting(2, profile, 70, 80);
  EXPECT_EQ((Trace(trace.end() - 3, trace.end())),
            (Trace{"u2 0a 0b 02 04 00 00 ff 00", "sleep 200", "sleep 200"}));
}

// Every matrix position but 14 gets one colour report, which makes the 137 counted; position 0
// goes out once with zero colour, and 0x332211 is sent as 11 22 33, lowest byte first.
TEST_F(ProfileWriterTest, KeyColoursCoverEveryPositionButFourteen) {
  ProfileSettings profile{};
  profile.lighting = Lighting(19);
  profile.colorSets[0].colours[0] = 0x332211;    // Escape, position 1
  profile.colorSets[0].colours[110] = 0xFFFFFF;  // position 0: never sent from the set
  writer.ApplyLighting(3, profile, 70, 80);
  const Trace colours = Only(trace, "u2 0a 0c");
  ASSERT_EQ(colours.size(), 137u);
  EXPECT_EQ(colours.front(), "u2 0a 0c 03 01 11 22 33 00");
  std::multiset<int> positions;
  for (const std::string& entry : colours) {
    // Characters 12 and 13 are the hex byte after "u2 0a 0c 03 ", the key's position.
    positions.insert(std::stoi(entry.substr(12, 2), nullptr, 16));
  }
  for (int p = 0; p < device::kMatrixSize; ++p) {
    EXPECT_EQ(positions.count(p), p == 14 ? 0u : 1u) << "position " << p;
  }
  EXPECT_EQ(std::count(colours.begin(), colours.end(), "u2 0a 0c 03 00 00 00 00 00"), 1);
  // One 20 ms pause follows the prepare command and one follows each colour report.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "sleep 20"), 1 + 137);
}

}  // namespace
}  // namespace qm::test

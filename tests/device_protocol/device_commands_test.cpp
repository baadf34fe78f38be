/*
 * Checks DeviceCommands, which sends each keyboard command as reports through a ReportWriter and
 * waits on a Clock after each write. FakeLink and RecordingClock append to one shared Trace, so
 * each test compares the exact sequence of link opens, writes (as usage and hex bytes) and pauses.
 * FakeLink's three flags make the link inactive, unable to open, or rejecting writes, and that is
 * how the tests reach the failure paths.
 */
#include "agent/protocol/device_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qm::device {
namespace {

// Writes and pauses in the order they happened, e.g. "u2 0a 03 01 00 00 00 00 00",
// "sleep 20", "ensure".
using Trace = std::vector<std::string>;

class FakeLink : public ReportWriter {
 public:
  // Keeps a reference to the fixture's trace, which must outlive the link.
  explicit FakeLink(Trace& trace) : trace_(trace) {}
  bool IsLinkActive() const override { return active; }
  bool EnsureLink() override {
    trace_.push_back("ensure");
    return canOpen;
  }
  // The traces show this 20 after PrepareLighting and SetKeyColor; other commands pause 200 and
  // data chunks pause 60.
  int WritePauseMs() const override { return 20; }
  bool WriteReport(std::uint16_t usage, const Report& report) override {
    trace_.push_back("u" + std::to_string(usage) + " " + HexText(report.data(), report.size()));
    return accepts;
  }
  bool active = true;
  bool canOpen = true;
  bool accepts = true;

 private:
  Trace& trace_;
};

class RecordingClock : public Clock {
 public:
  explicit RecordingClock(Trace& trace) : trace_(trace) {}
  void Sleep(int milliseconds) override {
    trace_.push_back("sleep " + std::to_string(milliseconds));
  }

 private:
  Trace& trace_;
};

class DeviceCommandsTest : public ::testing::Test {
 protected:
  // The order matters: trace is built before link and clock, which bind to it, and commands comes
  // last because it takes both.
  Trace trace;
  FakeLink link{trace};
  RecordingClock clock{trace};
  DeviceCommands commands{link, clock};
};

LightingInfo Effect(std::uint8_t effect) {
  LightingInfo lighting{};
  lighting.byLightEffect = effect;
  lighting.byLightBright = 3;
  lighting.byLightSpeed = 2;
  lighting.byLightColorType = 5;
  return lighting;
}

TEST_F(DeviceCommandsTest, EachCommandWritesItsBytesThenPauses) {
  struct Case {
    std::function<bool()> send;
    Trace expected;
  };
  // Worked bytes: macro position 5 goes out as 06, and effect 3 sends colour type 07 in place of 5
  // while effect 12 keeps 05. Colour 0x00FF0000 becomes 00 00 ff, and key 47 with 0x00112233
  // becomes 2f 33 22 11. PrepareLighting has no "ensure" because the link is active.
  const Case cases[] = {
      {[&] { return commands.PrepareLighting(); }, {"u2 0a 03 01 00 00 00 00 00", "sleep 20"}},
      {[&] { return commands.AnnounceKeyCodeMap(); },
       {"ensure", "u2 0a 04 01 00 00 00 00 00", "sleep 200"}},
      {[&] { return commands.AnnounceMacro(5); },
       {"ensure", "u2 0a 05 01 06 01 00 00 00", "sleep 200"}},
      {[&] { return commands.SetLightingEffect(Effect(3)); },
       {"ensure", "u2 0a 0a 03 03 02 07 00 00", "sleep 200"}},
      {[&] { return commands.SetLightingEffect(Effect(12)); },
       {"ensure", "u2 0a 0a 0c 03 02 05 00 00", "sleep 200"}},
      {[&] { return commands.SetEffectColor(1, 0x00FF0000); },
       {"ensure", "u2 0a 0b 01 04 00 00 ff 00", "sleep 200"}},
      {[&] { return commands.SetKeyColor(2, 47, 0x00112233); },
       {"ensure", "u2 0a 0c 02 2f 33 22 11 00", "sleep 20"}},
      {[&] { return commands.Reset(); }, {"ensure", "u2 0a 0f 00 00 00 00 00 00", "sleep 200"}},
  };
  for (const Case& c : cases) {
    trace.clear();
    EXPECT_TRUE(c.send());
    EXPECT_EQ(trace, c.expected);
  }
}

// Only PrepareLighting and SetKeyColor pass on the write result; the others return true once the
// link is available.
TEST_F(DeviceCommandsTest, OnlyCommandsThatReportTheirWriteFailOnARejectedWrite) {
  link.accepts = false;
  EXPECT_FALSE(commands.PrepareLighting());
  EXPECT_FALSE(commands.SetKeyColor(1, 1, 0));
  EXPECT_TRUE(commands.AnnounceKeyCodeMap());
  EXPECT_TRUE(commands.AnnounceMacro(0));
  EXPECT_TRUE(commands.SetLightingEffect(Effect(1)));
  EXPECT_TRUE(commands.SetEffectColor(1, 0));
  EXPECT_TRUE(commands.Reset());
  // A rejected write still waits its pause: the keyboard may have taken it.
  EXPECT_EQ(trace.back(), "sleep 200");
}

TEST_F(DeviceCommandsTest, CommandsAreSkippedWhenTheLinkCannotBeOpened) {
  link.active = false;
  link.canOpen = false;
  EXPECT_FALSE(commands.AnnounceKeyCodeMap());
  EXPECT_FALSE(commands.AnnounceMacro(0));
  EXPECT_FALSE(commands.SetLightingEffect(Effect(1)));
  EXPECT_FALSE(commands.SetEffectColor(1, 0));
  EXPECT_FALSE(commands.SetKeyColor(1, 1, 0));
  EXPECT_FALSE(commands.Reset());
  EXPECT_FALSE(commands.WriteKeyCodeMap(DefaultKeyCodeMap()));
  EXPECT_FALSE(commands.WriteMacro(3, MacroBlock{}));
  // The eight calls each try to open the link once and write nothing.
  EXPECT_EQ(trace, Trace(8, "ensure"));
}

// 0A 03 looks at the active flag only and never tries to open the link.
TEST_F(DeviceCommandsTest, PrepareLightingNeverOpensTheLink) {
  link.active = false;
  // With the active flag false, PrepareLighting fails and leaves the trace empty, without even an
  // "ensure".
  EXPECT_FALSE(commands.PrepareLighting());
  EXPECT_TRUE(trace.empty());
}

TEST_F(DeviceCommandsTest, KeyCodeMapIsAnnouncedThenSentInChunksOnTheKeyCodeInterface) {
  EXPECT_TRUE(commands.WriteKeyCodeMap(DefaultKeyCodeMap()));
  // Three entries come first (ensure, announcement, its 200 ms pause), then a write and a 60 ms
  // pause for each of 23 chunks, all on usage 3.
  ASSERT_EQ(trace.size(), 3u + 2u * 23u);
  EXPECT_EQ(trace[1], "u2 0a 04 01 00 00 00 00 00");
  EXPECT_EQ(trace[2], "sleep 200");
  EXPECT_EQ(trace[3], "u3 0b 01 00 29 00 3a 3b 3c");
  EXPECT_EQ(trace[4], "sleep 60");
  // The last chunk, number 0x17 = 23, is at index 3 + 2*22.
  EXPECT_EQ(trace[3 + 2 * 22], "u3 0b 17 51 4f 62 00 63 00");  // row 5, columns 17..22
  EXPECT_EQ(trace.back(), "sleep 60");
}

TEST_F(DeviceCommandsTest, MacroIsAnnouncedForItsPositionThenSentOnTheMacroInterface) {
  MacroBlock block{};
  block[0] = 0x01;
  block[1] = 0x02;
  // Position 70 is announced as 0x47, one more than the position, on usage 2; the 41 data chunks
  // go out on usage 4.
  EXPECT_TRUE(commands.WriteMacro(70, block));
  ASSERT_EQ(trace.size(), 3u + 2u * 41u);
  EXPECT_EQ(trace[1], "u2 0a 05 01 47 01 00 00 00");
  EXPECT_EQ(trace[3], "u4 0c 01 01 02 00 00 00 00");
  EXPECT_EQ(trace[3 + 2 * 40], "u4 0c 29 00 00 00 00 00 00");
  EXPECT_EQ(trace.back(), "sleep 60");
}

// A rejected chunk is not retried and does not stop the transfer.
TEST_F(DeviceCommandsTest, DataTransferGoesOnAfterARejectedChunk) {
  class RejectThird : public FakeLink {
   public:
    using FakeLink::FakeLink;
    bool WriteReport(std::uint16_t usage, const Report& report) override {
      FakeLink::WriteReport(usage, report);
      // Only the third write is rejected; every other write is accepted.
      return ++writes != 3;
    }
    int writes = 0;
  } flaky(trace);
  DeviceCommands flakyCommands(flaky, clock);
  // All 41 chunks are still written, but the result is false. The key code map that follows
  // succeeds because the count has passed 3.
  EXPECT_FALSE(flakyCommands.WriteMacroData(MacroBlock{}));
  EXPECT_EQ(flaky.writes, 41);
  EXPECT_TRUE(flakyCommands.WriteKeyCodeMapData(DefaultKeyCodeMap()));
}

}  // namespace
}  // namespace qm::device

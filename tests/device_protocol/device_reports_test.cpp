/*
 * Checks the eight-byte report builders and ParseOutputReport. Commands begin 0x0A followed by a
 * command byte. Key code map chunks begin 0x0B and macro chunks 0x0C, each followed by a one-based
 * chunk number and six data bytes. Parsing takes the interface usage along with the bytes, so a
 * report is accepted only on the usage that carries its kind. One test builds reports and parses
 * them back; another lists malformed or misplaced reports that must come back as Unknown.
 */
#include "agent/protocol/device_reports.h"

#include <gtest/gtest.h>

#include <tuple>

namespace qm::device {
namespace {

LightingInfo Lighting(std::uint8_t effect, std::uint8_t bright, std::uint8_t speed,
                      std::uint8_t colorType) {
  LightingInfo lighting{};
  lighting.byLightEffect = effect;
  lighting.byLightBright = bright;
  lighting.byLightSpeed = speed;
  lighting.byLightColorType = colorType;
  lighting.byLightEffectDirect = 1;  // never sent
  return lighting;
}

TEST(DeviceReports, CommandBytes) {
  // MacroCommand sends the position plus one (137 gives 0x8A) and then 0x01. EffectColor and
  // KeyColor put red, green and blue after a marker or key byte, with the marker 0x04 and key 115
  // as 0x73.
  const std::pair<Report, Report> cases[] = {
      {LightingPrepareCommand(), {0x0A, 0x03, 0x01, 0, 0, 0, 0, 0}},
      {KeyCodeMapCommand(), {0x0A, 0x04, 0x01, 0, 0, 0, 0, 0}},
      {MacroCommand(0), {0x0A, 0x05, 0x01, 0x01, 0x01, 0, 0, 0}},
      {MacroCommand(137), {0x0A, 0x05, 0x01, 0x8A, 0x01, 0, 0, 0}},
      {ResetCommand(), {0x0A, 0x0F, 0, 0, 0, 0, 0, 0}},
      // Windows colour 0x00BBGGRR goes out as red, green, blue.
      {EffectColorCommand(2, 0x00FF0000), {0x0A, 0x0B, 0x02, 0x04, 0x00, 0x00, 0xFF, 0}},
      {EffectColorCommand(1, 0x00336699), {0x0A, 0x0B, 0x01, 0x04, 0x99, 0x66, 0x33, 0}},
      {KeyColorCommand(3, 115, 0x000000FF), {0x0A, 0x0C, 0x03, 0x73, 0xFF, 0x00, 0x00, 0}},
      {KeyColorCommand(0, 0, 0), {0x0A, 0x0C, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [built, expected] : cases) {
    EXPECT_EQ(built, expected) << HexText(expected.data(), expected.size());
  }
}

TEST(DeviceReports, LightingSendsColourTypeOnlyForEffectsThatHaveOne) {
  for (int effect = 0; effect <= 20; ++effect) {
    // Effects outside this set send colour type 7 in place of the given one.
    const bool ownType =
        effect == 1 || effect == 2 || effect == 7 || (effect >= 10 && effect <= 17);
    const Report report =
        LightingEffectCommand(Lighting(static_cast<std::uint8_t>(effect), 4, 2, 5));
    const Report expected = {0x0A, 0x0A, static_cast<std::uint8_t>(effect),
                             4,    2,    static_cast<std::uint8_t>(ownType ? 5 : 7),
                             0,    0};
    EXPECT_EQ(report, expected) << "effect " << effect;
  }
}

TEST(DeviceReports, KeyCodeMapGoesOutInTwentyThreeNumberedChunks) {
  KeyCodeMap map{};
  // 23 chunks of six bytes hold the map's 138 entries, so chunk 23 carries the values 133..138.
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i + 1);
  const auto reports = KeyCodeMapReports(map);
  ASSERT_EQ(reports.size(), 23u);
  EXPECT_EQ(reports[0], (Report{0x0B, 1, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(reports[22], (Report{0x0B, 23, 133, 134, 135, 136, 137, 138}));
}

TEST(DeviceReports, MacroBlockGoesOutInFortyOneNumberedChunks) {
  MacroBlock block{};
  block[0] = 0x01;
  block[1] = 0x02;
  block[245] = 0xEE;
  // 41 chunks of six bytes hold 246 bytes, so byte 245 is the last data byte of chunk 41.
  const auto reports = MacroBlockReports(block);
  ASSERT_EQ(reports.size(), 41u);
  EXPECT_EQ(reports[0], (Report{0x0C, 1, 0x01, 0x02, 0, 0, 0, 0}));
  EXPECT_EQ(reports[40], (Report{0x0C, 41, 0, 0, 0, 0, 0, 0xEE}));
}

TEST(DeviceReports, ParseReadsBackWhatTheBuildersMake) {
  // Parsing subtracts the one that MacroCommand added, giving back position 42.
  ParsedReport p = ParseOutputReport(kCommandUsage, MacroCommand(42));
  EXPECT_EQ(p.kind, ReportKind::MacroStart);
  EXPECT_EQ(p.position, 42);

  p = ParseOutputReport(kCommandUsage, LightingEffectCommand(Lighting(12, 3, 1, 5)));
  EXPECT_EQ(p.kind, ReportKind::LightingEffect);
  EXPECT_EQ(std::tie(p.effect, p.brightness, p.speed, p.colorType),
            std::make_tuple(std::uint8_t{12}, std::uint8_t{3}, std::uint8_t{1}, std::uint8_t{5}));

  p = ParseOutputReport(kCommandUsage, KeyColorCommand(2, 60, 0x00030201));
  EXPECT_EQ(p.kind, ReportKind::KeyColor);
  EXPECT_EQ(p.profileIndex, 2);
  EXPECT_EQ(p.position, 60);
  // Colour 0x00030201 parses back as red 1, green 2, blue 3.
  EXPECT_EQ(p.rgb, (std::array<std::uint8_t, 3>{1, 2, 3}));

  p = ParseOutputReport(kKeyCodeUsage, KeyCodeMapReports(DefaultKeyCodeMap())[5]);
  EXPECT_EQ(p.kind, ReportKind::KeyCodeMapData);
  EXPECT_EQ(p.chunk, 6);
  // The sixth report is chunk 6 and carries map bytes 30..35, so its first data byte is map[30].
  EXPECT_EQ(p.data[0], DefaultKeyCodeMap()[30]);

  EXPECT_EQ(ParseOutputReport(kCommandUsage, LightingPrepareCommand()).kind,
            ReportKind::LightingPrepare);
  EXPECT_EQ(ParseOutputReport(kCommandUsage, KeyCodeMapCommand()).kind,
            ReportKind::KeyCodeMapStart);
  EXPECT_EQ(ParseOutputReport(kCommandUsage, ResetCommand()).kind, ReportKind::Reset);
  EXPECT_EQ(ParseOutputReport(kCommandUsage, EffectColorCommand(1, 0)).kind,
            ReportKind::EffectColor);
  EXPECT_EQ(ParseOutputReport(kMacroUsage, MacroBlockReports(MacroBlock{})[40]).kind,
            ReportKind::MacroData);
}

TEST(DeviceReports, ParseRejectsWhatTheKeyboardDoesNotKnow) {
  // Each case must parse as Unknown. The cases cover a report kind on the wrong usage, chunk
  // numbers outside 1..23 or 1..41, an unknown command, a nonzero byte where zeros belong, a macro
  // byte of 0 (which would be position -1), key position 138, a marker other than 0x04, and usages
  // 1 and 5.
  const std::pair<std::uint16_t, Report> cases[] = {
      {kKeyCodeUsage, KeyCodeMapCommand()},                      // command on a data interface
      {kCommandUsage, KeyCodeMapReports({})[0]},                 // data on the command interface
      {kMacroUsage, KeyCodeMapReports({})[0]},                   // key codes on the macro interface
      {kKeyCodeUsage, {0x0B, 0, 0, 0, 0, 0, 0, 0}},              // chunk 0
      {kKeyCodeUsage, {0x0B, 24, 0, 0, 0, 0, 0, 0}},             // chunk past the map
      {kMacroUsage, {0x0C, 42, 0, 0, 0, 0, 0, 0}},               // chunk past the block
      {kCommandUsage, {0x0A, 0x77, 0, 0, 0, 0, 0, 0}},           // no such command
      {kCommandUsage, {0x0A, 0x03, 0x01, 0, 0, 0, 0, 9}},        // stray byte
      {kCommandUsage, {0x0A, 0x05, 0x01, 0x00, 0x01, 0, 0, 0}},  // macro for position -1
      {kCommandUsage, {0x0A, 0x0C, 0x01, 138, 1, 2, 3, 0}},      // position past the matrix
      {kCommandUsage, {0x0A, 0x0B, 0x01, 0x05, 1, 2, 3, 0}},     // wrong marker
      {1, LightingPrepareCommand()},
      {5, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [usage, report] : cases) {
    EXPECT_EQ(ParseOutputReport(usage, report).kind, ReportKind::Unknown)
        << "u" << usage << " " << HexText(report.data(), report.size());
  }
}

}  // namespace
}  // namespace qm::device

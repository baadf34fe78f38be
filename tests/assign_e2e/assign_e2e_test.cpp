// Three keys given new functions on the page, as a person does it on an X
// desktop: the page in quillmark-pagehost, the agent and the simulated
// keyboard behind it. Keys of the picture are clicked at their rectangles,
// "B" and "A" are typed on the X keyboard; after APPLY the keyboard's key
// code map and macro block are read from the simulator's log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "agent/protocol/device_reports.h"
#include "agent/protocol/key_matrix.h"
#include "agent/protocol/profile_image.h"
#include "agent_e2e_support.h"
#include "storage/macro_file.h"
#include "xtest_server.h"

namespace qm::test {
namespace {

using device::ParsedReport;
using device::ReportKind;

struct Point {
  int x = 0;
  int y = 0;
};

// Rectangles of the skin files (left, top, width, height) and their centres.
struct SkinBox {
  int left, top, width, height;
  Point Centre(Point origin) const {
    return {origin.x + left + width / 2, origin.y + top + height / 2};
  }
};
constexpr SkinBox kKey1{300, 150, 40, 40};         // KeyboardButtons.xml BUTTON_1
constexpr SkinBox kKey2{388, 150, 40, 40};         // BUTTON_2
constexpr SkinBox kKey3{432, 150, 40, 40};         // BUTTON_3
constexpr SkinBox kApply{1202, 552, 116, 32};      // Buttons.xml MAIN
constexpr SkinBox kOk{806, 506, 116, 32};          // KEY_ASSIGNMENT
constexpr SkinBox kMacroPage{180, 54, 150, 34};    // KEY_ASSIGNMENT BUTTON_MACRO
constexpr SkinBox kMediaPage{336, 54, 150, 34};    // KEY_ASSIGNMENT BUTTON_MEDIA
constexpr SkinBox kMediaButton{40, 150, 300, 36};  // KEY_ASSIGNMENT BUTTON_MEDIAMENU
constexpr SkinBox kRecord{476, 142, 120, 32};      // MACRO BUTTON_RECORD
constexpr int kMuteRow = 7;                        // the media menu's eighth row
constexpr int kMenuRowHeight = 18;

class AssignE2ETest : public AgentE2ETest {
 protected:
  void SetUp() override {
    AgentE2ETest::SetUp();
    ASSERT_TRUE(x_.ready());
  }

  // xdotool on the private X server; its first line of output.
  std::string Xdo(std::vector<std::string> args, int limitMs = 10000) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    ChildProcess xdo(args);
    std::string line = xdo.ReadLine(limitMs);
    xdo.Wait();
    return line;
  }

  // The top-left corner of the visible window of that title.
  std::optional<Point> WindowOrigin(const std::string& title) {
    const std::string id = Xdo({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    if (id.empty()) return std::nullopt;
    ChildProcess geometry({"/usr/bin/xdotool", "getwindowgeometry", "--shell", id});
    Point origin;
    for (std::string line = geometry.ReadLine(); !line.empty(); line = geometry.ReadLine()) {
      if (line.starts_with("X=")) origin.x = std::atoi(line.c_str() + 2);
      if (line.starts_with("Y=")) origin.y = std::atoi(line.c_str() + 2);
    }
    geometry.Wait();
    return origin;
  }

  // The pointer goes there, rests a moment and clicks, as a person's does: a
  // hovered button holds the pointer until it sees the pointer leave. Then
  // the page's process gets a moment to handle the click.
  void ClickAt(Point at) {
    Xdo({"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Xdo({"mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Xdo({"mouseup", "1"});
    Settle();
  }
  void Type(const std::string& key) {
    Xdo({"key", key});
    Settle();
  }
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

  // Clicks a key of the picture and returns where its dialog opened, over
  // the pointer: the next click is the dialog's own.
  std::optional<Point> OpenKey(Point page, const SkinBox& key) {
    ClickAt(key.Centre(page));
    return WindowOrigin("Quillmark_SingleKey_Dlg");
  }

  bool DialogHidden() {
    return Xdo({"search", "--onlyvisible", "--name", "^Quillmark_SingleKey_Dlg$"}, 2000).empty();
  }

  // The reports the keyboard received, parsed, in order.
  std::vector<ParsedReport> Received() const {
    std::vector<ParsedReport> out;
    for (const std::string& line : LogLines()) {
      std::istringstream in(line);
      std::string usage;
      in >> usage;
      device::Report report{};
      for (auto& byte : report) {
        unsigned value = 0;
        in >> std::hex >> value;
        byte = static_cast<std::uint8_t>(value);
      }
      out.push_back(device::ParseOutputReport(
          static_cast<std::uint16_t>(std::stoi(usage.substr(1))), report));
    }
    return out;
  }

  // The last whole key code map the keyboard received.
  static std::optional<device::KeyCodeMap> LastKeyCodeMap(const std::vector<ParsedReport>& all) {
    for (std::size_t i = all.size(); i-- > 0;) {
      if (all[i].kind != ReportKind::KeyCodeMapStart) continue;
      if (all.size() - i - 1 < static_cast<std::size_t>(device::kKeyCodeChunkCount)) continue;
      device::KeyCodeMap map{};
      for (int c = 0; c < device::kKeyCodeChunkCount; ++c) {
        const ParsedReport& data = all[i + 1 + static_cast<std::size_t>(c)];
        if (data.kind != ReportKind::KeyCodeMapData || data.chunk != c + 1) return std::nullopt;
        std::copy(data.data.begin(), data.data.end(), map.begin() + c * device::kChunkSize);
      }
      return map;
    }
    return std::nullopt;
  }

  // The macro block that followed the command for that matrix position.
  static std::optional<device::MacroBlock> MacroBlockFor(const std::vector<ParsedReport>& all,
                                                         int position) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].kind != ReportKind::MacroStart || all[i].position != position) continue;
      if (all.size() - i - 1 < static_cast<std::size_t>(device::kMacroChunkCount)) return {};
      device::MacroBlock block{};
      for (int c = 0; c < device::kMacroChunkCount; ++c) {
        const ParsedReport& data = all[i + 1 + static_cast<std::size_t>(c)];
        if (data.kind != ReportKind::MacroData || data.chunk != c + 1) return std::nullopt;
        std::copy(data.data.begin(), data.data.end(), block.begin() + c * device::kChunkSize);
      }
      return block;
    }
    return std::nullopt;
  }

  XTestServer x_;
};

TEST_F(AssignE2ETest, AKeyPressedAMediaFunctionAndARecordedMacroReachTheKeyboard) {
  auto agent = StartAgent();
  setenv("DISPLAY", x_.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  ChildProcess host({QM_PAGEHOST_PATH, std::string(QM_KEYBOARD_FOLDER) + "/Setting.so"});
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::optional<Point> page = WindowOrigin("Quillmark");
  ASSERT_TRUE(page);
  // The page is wider than the X screen is high-definition: its left edge
  // goes to the screen's, so that APPLY at its right is on the screen.
  const std::string host_id = Xdo({"search", "--onlyvisible", "--name", "^Quillmark$"});
  Xdo({"windowmove", "--sync", host_id, "0", "0"});
  page = WindowOrigin("Quillmark");
  ASSERT_TRUE(page);
  Settle();

  // Key 1: the single-key page takes "B" typed on the keyboard.
  std::optional<Point> dialog = OpenKey(*page, kKey1);
  ASSERT_TRUE(dialog);
  Type("b");
  ClickAt(kOk.Centre(*dialog));
  ASSERT_TRUE(DialogHidden());

  // Key 2: Mute from the media menu.
  dialog = OpenKey(*page, kKey2);
  ASSERT_TRUE(dialog);
  ClickAt(kMediaPage.Centre(*dialog));
  ClickAt(kMediaButton.Centre(*dialog));
  const int menuTop = dialog->y + kMediaButton.top + kMediaButton.height;
  ClickAt({dialog->x + kMediaButton.left + 60, menuTop + kMuteRow * kMenuRowHeight + 9});
  ClickAt(kOk.Centre(*dialog));
  ASSERT_TRUE(DialogHidden());

  // Key 3: a macro recorded on the macro page ("Macro 1" in the empty folder).
  dialog = OpenKey(*page, kKey3);
  ASSERT_TRUE(dialog);
  ClickAt(kMacroPage.Centre(*dialog));
  ClickAt(kRecord.Centre(*dialog));
  Type("a");
  ClickAt(kRecord.Centre(*dialog));
  ClickAt(kOk.Centre(*dialog));
  ASSERT_TRUE(DialogHidden());
  MacroInfo macro{};
  ASSERT_TRUE(ReadMacroFile(u"Macro 1", macro));
  EXPECT_EQ(macro.events[0].map, 0x04);
  EXPECT_EQ(macro.events[0].attributeH & 0x80, 0x80);
  EXPECT_EQ(macro.events[1].map, 0x04);
  EXPECT_EQ(macro.events[1].attributeH & 0x80, 0);
  EXPECT_EQ(macro.events[2], (MacroEvent{})) << "the clicks on the record button are no events";

  ClickAt(kApply.Centre(*page));
  std::optional<device::KeyCodeMap> map;
  ASSERT_TRUE(RunUntil([&] { return (map = LastKeyCodeMap(Received())).has_value(); }, 30000));

  ButtonInfo b{};
  b.bySelFunc = 0x56;
  b.byBtnFun = 0x1D1;
  b.byKeyNumber = 0x05;  // "B"
  ButtonInfo mute{};
  mute.bySelFunc = 0x57;
  mute.byBtnFun = 0x1C3;
  ButtonInfo macroKey{};
  macroKey.bySelFunc = 0x52;
  macroKey.byBtnFun = 0x200;
  const std::pair<int, ButtonInfo> assigned[] = {{0, b}, {1, mute}, {2, macroKey}};
  device::KeyCodeMap expected = device::DefaultKeyCodeMap();
  for (const auto& [key, button] : assigned) {
    const std::optional<int> position = device::MatrixPosition(key);
    ASSERT_TRUE(position);
    const std::optional<std::uint8_t> code = device::KeyCodeForButton(button);
    ASSERT_TRUE(code);
    expected[static_cast<std::size_t>(*position)] = *code;
  }
  EXPECT_EQ(*map, expected);
  EXPECT_EQ((*map)[static_cast<std::size_t>(*device::MatrixPosition(0))], 0x05);

  const std::optional<device::MacroBlock> block =
      MacroBlockFor(Received(), *device::MatrixPosition(2));
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, device::BuildMacroBlock(macro));
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test

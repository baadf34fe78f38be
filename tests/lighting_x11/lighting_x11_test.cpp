// The lighting panel as a person meets it on a real X server: the staged
// Setting.so in a host window, the agent writing to the simulated keyboard,
// and xdotool clicks at the rectangles of Buttons.xml and KeyboardButtons.xml.
// The lighting button opens the panel, the effect menu is scrolled with the
// wheel and an effect chosen, the colour strip picks the colour the screen
// shows, keys are painted, and APPLY brings it all to the keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "agent/protocol/device_reports.h"
#include "agent/protocol/key_matrix.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "page_agent_fixture.h"
#include "platform/window/quillmark_messages.h"
#include "storage/profile_file.h"
#include "storage/xml_document.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

constexpr int kProfile = 1;  // the profile a fresh configuration selects
constexpr int kEffectRowHeight = 16;
constexpr int kPaintedKeys[] = {16, 30, 44};  // BUTTON_17, BUTTON_31, BUTTON_45

// Runs xdotool while the event loop goes on, as the page runs while a
// person works.
bool Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("/usr/bin/xdotool"), arguments);
  if (!xdotool.waitForStarted()) return false;
  WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000);
  return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

std::string ReportLine(const device::Report& report) {
  return "u2 " + device::HexText(report.data(), report.size());
}

class LightingOnX11 : public PageWithAgentTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      GTEST_SKIP() << "no private X server (Xvfb)";
    }
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    fs::permissions(getenv("XDG_RUNTIME_DIR"), fs::perms::owner_all, fs::perm_options::replace);
    PageWithAgentTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string device = fs::path(QM_SETTING_SO).parent_path().string() + "/";
    buttons_.LoadFile(device + "Buttons.xml");
    keys_.LoadFile(device + "KeyboardButtons.xml");

    OpenPageAndStartAgent();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(
        [&] {
          QWindow* window = host_.widget()->windowHandle();
          return window != nullptr && window->isExposed();
        },
        10000));
  }
  // The screen point at (dx, dy) inside a skin rectangle of the page, or at
  // its centre; the lighting panel lies at the page's top left corner.
  QPoint At(XmlDocument& file, std::u16string_view section, std::u16string_view key, int dx = -1,
            int dy = -1) {
    const SkinRect r = ParseSkinRect(SkinValue(file, section, key));
    const QPoint inside(dx < 0 ? r.Width() / 2 : dx, dy < 0 ? r.Height() / 2 : dy);
    return page_->ClientToScreen(QPoint(r.left, r.top) + inside);
  }
  QPoint AtLighting(std::u16string_view key, int dx = -1, int dy = -1) {
    return At(buttons_, u"LIGHTING", key, dx, dy);
  }
  static bool ClickAt(QPoint point, const char* button = "1") {
    return Xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()),
                    "click", button});
  }
  // The pointer moves on, off the panel, as a hand does after a click.
  static void MoveAway() {
    Xdotool({"mousemove", "--sync", "1200", "900"});
    WaitUntil([] { return false; }, 150);
  }

  Window* Panel() const {
    return Window::FromHandle(FindChildWindow(page_->handle(), u"Quillmark_Lighting_Dlg"));
  }
  QList<QLineEdit*> Edits() const { return Panel()->widget()->findChildren<QLineEdit*>(); }
  // The colour the R, G, B edits show, as 0x00BBGGRR.
  std::uint32_t EditColour() const {
    std::uint32_t colour = 0;
    const QList<QLineEdit*> edits = Edits();
    for (int i = 0; i < edits.size() && i < 3; ++i) {
      colour |= static_cast<std::uint32_t>(edits[i]->text().toUInt()) << (8 * i);
    }
    return colour;
  }

  // Opens the effect menu, turns the wheel over it until its last five
  // effects show, and clicks the row of effect.
  void ChooseOneOfTheLastFive(int effect) {
    ASSERT_TRUE(ClickAt(AtLighting(u"BUTTON_MENU")));
    const SkinRect menu = ParseSkinRect(SkinValue(buttons_, u"LIGHTING", u"BUTTON_MENU"));
    const QPoint firstRow = page_->ClientToScreen(QPoint(menu.left + 40, menu.bottom + 8));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(firstRow.x()),
                         QString::number(firstRow.y() + 2 * kEffectRowHeight), "click", "--repeat",
                         "20", "--delay", "20", "5"}));
    ASSERT_TRUE(ClickAt(firstRow + QPoint(0, (effect - 15) * kEffectRowHeight)));
    MoveAway();
  }

  // Clicks the colour strip; the edits show the colour on the screen there.
  std::uint32_t PickFromStrip(int dx) {
    const QPoint client(25 + dx, 417);
    const QColor seen =
        Panel()->widget()->grab(QRect(client, QSize(1, 1))).toImage().pixelColor(0, 0);
    EXPECT_TRUE(ClickAt(Panel()->ClientToScreen(client)));
    const std::uint32_t shown =
        static_cast<std::uint32_t>(seen.red() | seen.green() << 8 | seen.blue() << 16);
    EXPECT_TRUE(WaitUntil([&] { return EditColour() == shown; }, 5000))
        << std::hex << EditColour() << " " << shown;
    return EditColour();
  }

  bool WaitForLine(const std::string& line) {
    return WaitUntil(
        [&] {
          const auto lines = LogLines();
          return std::find(lines.begin(), lines.end(), line) != lines.end();
        },
        30000);
  }
  ProfileSettings StoredProfile() const {
    ProfileSettings profile{};
    EXPECT_TRUE(ReadProfileFile(u"Profile " + std::u16string(1, char16_t(u'0' + kProfile)),
                                config_.folder() + "Quillmark/Profiles/", profile));
    return profile;
  }

  XmlDocument buttons_, keys_;
};

TEST_F(LightingOnX11, EffectsColoursAndPaintedKeysClickedOnTheScreenReachTheKeyboard) {
  ASSERT_TRUE(ClickAt(At(buttons_, u"MAIN", u"BUTTON_BACKLIGHT")));
  MoveAway();
  ASSERT_NE(Panel(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Panel()->IsWindowVisible(); }, 5000));

  ChooseOneOfTheLastFive(19);
  ASSERT_TRUE(WaitUntil([&] { return Edits().size() == 3 && Edits()[0]->isVisible(); }, 5000))
      << "the custom effect shows its colour edits";
  const std::uint32_t paint = PickFromStrip(120);
  ASSERT_NE(paint, 0u);
  for (int key : kPaintedKeys) {
    ASSERT_TRUE(
        ClickAt(At(keys_, u"KEYBOARD", u"BUTTON_" + QString::number(key + 1).toStdU16String())));
  }
  MoveAway();
  ASSERT_TRUE(ClickAt(AtLighting(u"BUTTON_APPLY")));

  ASSERT_TRUE(WaitForLine(ReportLine(device::KeyColorCommand(kProfile, 137, 0))));
  const ProfileSettings stored = StoredProfile();
  EXPECT_EQ(stored.lighting.byLightEffect, 19);
  EXPECT_TRUE(WaitForLine(ReportLine(device::LightingEffectCommand(stored.lighting))));
  for (int k = 0; k < kKeyCount; ++k) {
    const std::optional<int> position = device::MatrixPosition(k);
    if (!position || *position == 0) continue;
    const bool painted =
        std::find(std::begin(kPaintedKeys), std::end(kPaintedKeys), k) != std::end(kPaintedKeys);
    const std::string line =
        ReportLine(device::KeyColorCommand(kProfile, *position, painted ? paint : 0));
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "key " << k;
  }

  // The single-colour effect sends the colour picked from the strip.
  ChooseOneOfTheLastFive(16);
  const std::uint32_t picked = PickFromStrip(2);
  EXPECT_GT(picked & 0xFF, 200) << "the red end of the strip";
  ASSERT_TRUE(ClickAt(AtLighting(u"BUTTON_APPLY")));
  EXPECT_TRUE(WaitForLine(ReportLine(device::EffectColorCommand(kProfile, picked))));
  EXPECT_EQ(StoredProfile().lighting.byLightEffect, 16);
}

}  // namespace
}  // namespace qm::test

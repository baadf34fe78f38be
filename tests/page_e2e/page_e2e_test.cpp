// The settings page as a user meets it: a host window loads the staged
// Setting.so, the agent runs as a program against the simulated keyboard,
// and the test clicks the page at the rectangles of Buttons.xml. APPLY
// reaches the keyboard; the keyboard's profile key shows up on the page.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "agent/protocol/device_reports.h"
#include "agent/protocol/profile_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "page_agent_fixture.h"
#include "storage/data_folder.h"
#include "storage/profile_file.h"
#include "storage/xml_document.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string ReportLine(std::uint16_t usage, const device::Report& report) {
  return "u" + std::to_string(usage) + " " + device::HexText(report.data(), report.size());
}

// Where needle starts inside haystack from index from on, or npos.
std::size_t Find(const Lines& haystack, const Lines& needle, std::size_t from) {
  if (from > haystack.size()) return std::string::npos;
  const auto at = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(),
                              needle.begin(), needle.end());
  return at == haystack.end() ? std::string::npos : static_cast<std::size_t>(at - haystack.begin());
}

class PageE2ETest : public PageWithAgentTest {
 protected:
  // A runtime folder of the test program's own: the agent's lock and the
  // window titles meet no other Quillmark on the machine. One for all tests,
  // as the program's windows listen there from their first start.
  static void SetUpTestSuite() {
    runtime_ = new TempDir;
    fs::permissions(runtime_->path(), fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("XDG_RUNTIME_DIR");
    delete runtime_;
    runtime_ = nullptr;
  }

  void SetUp() override {
    PageWithAgentTest::SetUp();
    if (HasFatalFailure()) return;
    buttons_.LoadFile(DeviceFolder() + "Buttons.xml");
  }

  static std::string DeviceFolder() { return fs::path(QM_SETTING_SO).parent_path().string() + "/"; }
  std::string ProfilesFolder() const { return config_.folder() + "Quillmark/Profiles/"; }

  // A person's click at the centre of a page button of Buttons.xml.
  void ClickButton(std::u16string_view key) {
    const SkinRect r = ParseSkinRect(SkinValue(buttons_, u"MAIN", key));
    const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    QTest::mouseMove(page_->widget(), centre);
    QTest::mouseClick(page_->widget(), Qt::LeftButton, Qt::NoModifier, centre);
    // The pointer leaves for the page's background, as a hand would move on.
    QTest::mouseMove(page_->widget(), QPoint(600, 20));
    ProcessPending();
  }

  QImage Look() const {
    QImage image(page_->widget()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    page_->widget()->render(&painter);
    return image;
  }

  // What the agent sends for a profile: its key code map, then its lighting.
  static Lines KeyCodeMapLines(const ProfileSettings& profile) {
    Lines lines{ReportLine(2, device::KeyCodeMapCommand())};
    for (const auto& report : device::KeyCodeMapReports(device::BuildKeyCodeMap(profile))) {
      lines.push_back(ReportLine(3, report));
    }
    return lines;
  }
  static Lines LightingLines(const ProfileSettings& profile) {
    return {ReportLine(2, device::LightingEffectCommand(profile.lighting))};
  }

  // Waits until the keyboard has received lines after index from.
  bool WaitForReports(const Lines& lines, std::size_t from) {
    return WaitUntil([&] { return Find(LogLines(), lines, from) != std::string::npos; }, 30000);
  }

  ProfileSettings StoredProfile(int number) const {
    ProfileSettings profile{};
    EXPECT_TRUE(ReadProfileFile(u"Profile " + std::u16string(1, char16_t(u'0' + number)),
                                ProfilesFolder(), profile));
    return profile;
  }

  // A stored profile with a key reassigned and one disabled, so the page and
  // the keyboard both show it.
  void StoreProfile(int number, int reassigned, int disabled) {
    ProfileSettings profile{};
    ValidateProfile(profile, true, number);
    profile.buttons[reassigned].bySelFunc = 1;
    profile.buttons[reassigned].byBtnFun = 0x41;
    profile.buttons[disabled].bySelFunc = 0x51;
    ASSERT_TRUE(CreateFolders(ProfilesFolder()));
    ASSERT_TRUE(WriteProfileFile(profile, u"Profile " + std::u16string(1, char16_t(u'0' + number)),
                                 ProfilesFolder()));
  }

  static inline TempDir* runtime_ = nullptr;
  XmlDocument buttons_;
};

TEST_F(PageE2ETest, ApplyOnThePageReachesTheKeyboard) {
  StoreProfile(1, 5, 9);
  OpenPageAndStartAgent();
  const std::size_t before = LogLines().size();

  ClickButton(u"BUTTON_APPLY");
  const ProfileSettings stored = StoredProfile(1);
  EXPECT_EQ(stored.buttons[5].bySelFunc, 1) << "the page saved the profile it showed";
  EXPECT_EQ(stored.buttons[9].bySelFunc, 0x51);
  ASSERT_TRUE(WaitForReports(KeyCodeMapLines(stored), before));
  EXPECT_TRUE(WaitForReports(LightingLines(stored), before));
}

TEST_F(PageE2ETest, TheKeyboardsProfileKeyShowsThatProfileOnThePage) {
  StoreProfile(2, 30, 40);
  OpenPageAndStartAgent();
  const QImage profileOne = Look();

  ASSERT_EQ(sim_->Control({"input", "0d", "03", "02"}).status, 0);  // profile 2 on the keyboard
  ASSERT_TRUE(WaitUntil([&] { return Look() != profileOne; }, 15000));
  const QImage followed = Look();

  // The page looks exactly as when the user picks profile 2 himself: its
  // button selected and its keys marked as stored.
  ClickButton(u"BUTTON_PROFILE_1");
  EXPECT_NE(Look(), followed);
  ClickButton(u"BUTTON_PROFILE_2");
  EXPECT_EQ(Look(), followed);

  // And APPLY sends profile 2 as the page loaded it.
  const std::size_t before = LogLines().size();
  ClickButton(u"BUTTON_APPLY");
  const ProfileSettings stored = StoredProfile(2);
  EXPECT_EQ(stored.buttons[30].bySelFunc, 1);
  EXPECT_EQ(stored.lighting.byLightColor, 0xFF0000u) << "profile 2's own colour";
  ASSERT_TRUE(WaitForReports(KeyCodeMapLines(stored), before));
  EXPECT_TRUE(WaitForReports(LightingLines(stored), before));
}

}  // namespace
}  // namespace qm::test

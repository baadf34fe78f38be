#include <QStandardPaths>
#include <filesystem>

#include "controls/btn_menu.h"
#include "keypage/skin_language.h"
#include "keypage/warning/warning_dlg.h"
#include "page_fixture.h"
#include "platform/bus/message_bus.h"

namespace qm::test {
namespace {

// The `bySelFunc` value that the page marks as disabled, as `KeyMarksFollowTheAssignments` checks.
constexpr std::uint8_t kDisabledKey = 0x51;

TEST_F(PageTest, StartsAsTheHostsChildWithTheKeyboardOfTheSkin) {
  page = std::make_unique<CPageInfoDlg>();
  ASSERT_TRUE(page->CreatePage(&host));
  EXPECT_EQ(FindChildWindow(host.handle(), u"Quillmark"), page->handle());
  EXPECT_TRUE(page->IsWindowVisible());
  // The page takes the size of its background image and is clipped to a non-empty window region.
  EXPECT_EQ(page->GetClientRect().size(), page->Background().size());
  EXPECT_FALSE(page->GetWindowRgn().isEmpty());
  EXPECT_EQ(g_errorBoxes, 0);
  for (int n = 1; n <= kKeyCount; ++n) {
    // Keys 93, 97 and 109 stay hidden; all keys start enabled.
    const bool hidden = n == 93 || n == 97 || n == 109;
    EXPECT_EQ(page->KeyButton(n).IsWindowVisible(), !hidden) << n;
    EXPECT_TRUE(page->KeyButton(n).IsWindowEnabled()) << n;
  }
  // A fresh configuration starts in profile 1.
  EXPECT_EQ(page->CurrentProfile(), 1);
  EXPECT_TRUE(page->Button(PageButton::Profile1).GetCheck());
  EXPECT_FALSE(page->Button(PageButton::Profile0).GetCheck());
  EXPECT_TRUE(page->Button(PageButton::Apply).IsWindowEnabled());
  EXPECT_FALSE(page->Button(PageButton::Launch).IsWindowEnabled());
  EXPECT_EQ(page->Button(PageButton::Apply).GetCaption(),
            SkinValue(LibraryResources().Strings(), u"MAIN", u"APPLY"));
  // A profile button's caption is the skin's PROFILE string followed by the profile number.
  EXPECT_EQ(page->Button(PageButton::Profile2).GetCaption(),
            SkinValue(LibraryResources().Strings(), u"MAIN", u"PROFILE") + u"2");
  ASSERT_TRUE(RunUntil([&] { return !agent.Of(UM_FIRMWARE_VERSION).empty(); }));
  // Exactly one firmware-version question is posted, with zero parameters.
  EXPECT_EQ(agent.Of(UM_FIRMWARE_VERSION), (std::vector<Received>{{UM_FIRMWARE_VERSION, 0, 0}}));
}

TEST_F(PageTest, ProfileButtonsAndTheKeyboardsProfileKey) {
  StartPage();
  Click(PageButton::Profile2);
  EXPECT_EQ(page->CurrentProfile(), 2);
  EXPECT_TRUE(page->Button(PageButton::Profile2).GetCheck());
  EXPECT_FALSE(page->Button(PageButton::Profile1).GetCheck());
  // The current profile's button still tells the agent.
  Click(PageButton::Profile2);
  EXPECT_EQ(ToAgent(),
            (std::vector<Received>{{UM_SELECT_PROFILE, 2, 0}, {UM_SELECT_PROFILE, 2, 0}}));
  agent.received.clear();

  // The keyboard switched to profile 3: the page follows and tells nobody.
  ASSERT_TRUE(PostByTitle({kFrameTitle, kPageTitle}, UM_SELECT_PROFILE, 0, 3));
  ASSERT_TRUE(RunUntil([&] { return page->CurrentProfile() == 3; }));
  EXPECT_TRUE(page->Button(PageButton::Profile3).GetCheck());
  // The same profile again changes nothing, not even unsaved edits.
  page->Working().profile.buttons[4].bySelFunc = 2;
  // The page ignores a switch to its current profile, so the unsaved `bySelFunc` edit survives.
  page->SendMessage(UM_SELECT_PROFILE, 0, 3);
  EXPECT_EQ(page->Working().profile.buttons[4].bySelFunc, 2);
  EXPECT_TRUE(ToAgent().empty());
}

TEST_F(PageTest, PcModeDisablesEveryKey) {
  StartPage();
  page->Button(PageButton::KeyText).SetCaption(u"A");
  // Profile 0 disables every key and clears the key-text caption; returning to profile 1 enables
  // them again.
  Click(PageButton::Profile0);
  for (int n = 1; n <= kKeyCount; ++n) EXPECT_FALSE(page->KeyButton(n).IsWindowEnabled()) << n;
  EXPECT_TRUE(page->Button(PageButton::KeyText).GetCaption().empty());
  Click(PageButton::Profile1);
  for (int n = 1; n <= kKeyCount; ++n) EXPECT_TRUE(page->KeyButton(n).IsWindowEnabled()) << n;
}

TEST_F(PageTest, KeyMarksFollowTheAssignments) {
  StartPage();
  ProfileSettings& profile = page->Working().profile;
  // Button index n-1 belongs to key n: 0x51 gives the disabled mark, 2 the reassigned mark, and an
  // untouched 0 the default mark.
  profile.buttons[0].bySelFunc = kDisabledKey;
  profile.buttons[1].bySelFunc = 2;
  page->RefreshKeyMarks();
  EXPECT_EQ(page->KeyButton(1).GetFaceIndex(), kMarkDisabled);
  EXPECT_EQ(page->KeyButton(2).GetFaceIndex(), kMarkReassigned);
  EXPECT_EQ(page->KeyButton(3).GetFaceIndex(), kMarkDefault);
}

TEST_F(PageTest, UnsavedChangesAreSavedOrDroppedBeforeASwitch) {
  // Both answers run with a fresh page; the end of each round removes the data folder and reloads
  // resources, so the IDCANCEL round cannot see a Profile 1 file from the IDOK round.
  for (const int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    StartPage();
    page->Working().profile.buttons[10].bySelFunc = 2;
    page->Working().profile.buttons[10].byBtnFun = 0x1234;
    int shownCode = -1;
    ModalUser user(CWarningDlg::kTitle, [&](Window& d) {
      shownCode = static_cast<CWarningDlg&>(d).code();
      d.EndModal(answer);
    });
    Click(PageButton::Profile2);
    EXPECT_EQ(shownCode, CWarningDlg::kSaveChanges);
    EXPECT_EQ(page->CurrentProfile(), 2);
    const std::vector<Received> posts = ToAgent();
    if (answer == IDOK) {
      // Saving before the switch shows progress, applies profile 1, then selects 2.
      EXPECT_EQ(posts, (std::vector<Received>{{UM_SHOW_PROGRESS, 0, 0},
                                              {UM_APPLY_PROFILE, 1, 0},
                                              {UM_SELECT_PROFILE, 2, 0}}));
      EXPECT_EQ(StoredProfile(u"Profile 1").buttons[10].byBtnFun, 0x1234);
    } else {
      EXPECT_EQ(posts, (std::vector<Received>{{UM_SELECT_PROFILE, 2, 0}}));
      // Declining writes nothing; returning to profile 1 reloads it without the edit.
      EXPECT_FALSE(std::filesystem::exists(ProfilesFolder() + "Profile 1.profile"));
      // Back in profile 1 the change is gone.
      Click(PageButton::Profile1);
      EXPECT_EQ(page->Working().profile.buttons[10].bySelFunc, 0);
    }
    page.reset();
    std::filesystem::remove_all(DataFolder());
    LibraryResources().Load(KeyboardFolder());
    agent.received.clear();
  }
}

TEST_F(PageTest, NoQuestionWithoutChanges) {
  StartPage();
  // A prompt would be answered with Cancel, but with no edits none may appear at all.
  ModalUser user(CWarningDlg::kTitle, [](Window& d) { d.EndModal(IDCANCEL); });
  Click(PageButton::Profile3);
  EXPECT_FALSE(user.ran());
  EXPECT_EQ(page->CurrentProfile(), 3);
}

TEST_F(PageTest, ApplyWritesTheFilesThenTellsTheAgent) {
  StartPage();
  page->Working().profile.buttons[20].bySelFunc = kDisabledKey;
  Click(PageButton::Apply);
  // Files are written before the agent is told, and the current profile is stored in config.ini
  // under Setting/Profile.
  EXPECT_EQ(ToAgent(), (std::vector<Received>{{UM_SHOW_PROGRESS, 0, 0}, {UM_APPLY_PROFILE, 1, 0}}));
  EXPECT_EQ(StoredProfile(u"Profile 1").buttons[20].bySelFunc, kDisabledKey);
  EXPECT_EQ(IniFile(DataFolder() + "config.ini").GetInt(u"Setting", u"Profile", -1), 1);
  EXPECT_FALSE(page->Modified());
}

TEST_F(PageTest, ResetGoesBackToFactorySettingsAndTheFirstName) {
  StartPage();
  Click(PageButton::Profile2);
  // The user had renamed profile 2 and changed it.
  CopyToField(page->Working().list[2].ProfileName, u"Gaming");
  ConfigFile(DataFolder()).WriteListEntry(2, page->Working().list[2]);
  page->Working().profile.buttons[3].bySelFunc = 2;
  page->ApplyProfile(0);
  ASSERT_TRUE(std::filesystem::exists(ProfilesFolder() + "Gaming.ini"));
  // Drains the posts caused by this setup before the posts of the reset are checked.
  ToAgent();
  agent.received.clear();

  // Cancel comes first and must leave everything as it was; only the OK round resets. Both rounds
  // show the reset question.
  for (const int answer : {IDCANCEL, IDOK}) {
    int shownCode = -1;
    ModalUser user(CWarningDlg::kTitle, [&](Window& d) {
      shownCode = static_cast<CWarningDlg&>(d).code();
      d.EndModal(answer);
    });
    Click(PageButton::Reset);
    EXPECT_EQ(shownCode, CWarningDlg::kResetProfile);
  }
  EXPECT_EQ(page->Working().profile.buttons[3].bySelFunc, 0);
  // The factory lighting colour is restored along with the key assignments.
  EXPECT_EQ(page->Working().profile.lighting.byLightColor, 0xFF0000u);
  EXPECT_EQ(FieldText(page->Working().list[2].ProfileName), u"Profile 2");
  EXPECT_EQ(IniFile(DataFolder() + "config.ini").GetString(u"MyXlistIconInfo2", u"ProfileName"),
            u"Profile 2");
  EXPECT_TRUE(std::filesystem::exists(ProfilesFolder() + "Profile 2.ini"));
  EXPECT_FALSE(std::filesystem::exists(ProfilesFolder() + "Gaming.ini"));
  EXPECT_EQ(StoredProfile(u"Profile 2").buttons[3].bySelFunc, 0);
  // A reset apply posts `lParam` 1, where an ordinary apply posts 0.
  EXPECT_EQ(ToAgent(), (std::vector<Received>{{UM_SHOW_PROGRESS, 0, 0}, {UM_APPLY_PROFILE, 1, 1}}));
}

TEST_F(PageTest, ImportTakesAFileAndMarksThePageModified) {
  StartPage();
  // A good export of another profile.
  ProfileSettings exported{};
  ValidateProfile(exported, true, 3);
  exported.buttons[7].bySelFunc = kDisabledKey;
  ASSERT_TRUE(WriteProfileFile(exported, u"shared", home.folder()));
  std::string offered = home.file("shared.profile");
  std::string startedIn;
  // Import opens a file dialog (save is false), starting on the desktop, and loads whatever path
  // the chooser returns.
  CPageInfoDlg::SetFileChooser([&](Window*, bool save, const std::string& start) {
    EXPECT_FALSE(save);
    startedIn = start;
    return offered;
  });
  Click(PageButton::Import);
  EXPECT_EQ(startedIn,
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
  EXPECT_EQ(page->Working().profile.buttons[7].bySelFunc, kDisabledKey);
  // `buttons[7]` belongs to key 8, whose mark follows the imported assignment at once.
  EXPECT_EQ(page->KeyButton(8).GetFaceIndex(), kMarkDisabled);
  EXPECT_TRUE(page->Modified());

  // A file that is no profile leaves the defaults of profile 0.
  WriteBytes(home.file("bad.profile"), "\x01\x02 not xml <<<");
  offered = home.file("bad.profile");
  Click(PageButton::Import);
  ProfileSettings defaults{};
  ValidateProfile(defaults, true, 0);
  // A file that cannot be read leaves the defaults for profile 0 in the working profile, and the
  // page still counts as modified.
  EXPECT_TRUE(page->Working().profile == defaults);
  EXPECT_TRUE(page->Modified());
  // Import alone neither posts to the agent nor writes a profile file.
  EXPECT_TRUE(ToAgent().empty());
  EXPECT_FALSE(std::filesystem::exists(ProfilesFolder() + "Profile 1.profile"));
}

TEST_F(PageTest, ExportCopiesTheStoredFileOfTheProfilesCurrentName) {
  StartPage();
  // `list[1]` is profile 1's entry, so its stored file is named "Work".
  CopyToField(page->Working().list[1].ProfileName, u"Work");
  page->Working().profile.buttons[2].bySelFunc = 2;
  page->ApplyProfile(0);
  const std::string target = home.file("out.profile");
  CPageInfoDlg::SetFileChooser([&](Window*, bool save, const std::string&) {
    EXPECT_TRUE(save);
    return target;
  });
  // The existing target is overwritten by the copy.
  WriteBytes(target, "old");
  Click(PageButton::Export);
  EXPECT_EQ(ReadBytes(target), ReadBytes(ProfilesFolder() + "Work.profile"));
}

TEST_F(PageTest, SettingsMenuChangesTheLanguage) {
  StartPage();
  Click(PageButton::Setting);
  CBtnMenu* menu = page->SettingsMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::uint32_t> items;
  std::vector<std::u16string> texts;
  for (const BMPMENUINFO& item : menu->Items()) {
    items.push_back(item.dwValue);
    texts.emplace_back(item.szText);
  }
  // The first two items are not languages; the language rows begin at index 2.
  EXPECT_EQ(items, (std::vector<std::uint32_t>{10001, 10002, 10101, 10102, 10302, 10303, 10304,
                                               10305, 10307}));
  // Every language is named in its own language by the pack.
  EXPECT_EQ(std::vector<std::u16string>(texts.begin() + 2, texts.end()),
            (std::vector<std::u16string>{u"English", u"简体中文", u"Deutsch", u"Français",
                                         u"日本語", u"한국어", u"繁體中文"}));
  // A page button while the menu is open only closes it: the settings
  // button, still hovered when the menu opened, does not keep the mouse.
  Click(PageButton::Apply);
  EXPECT_EQ(page->SettingsMenu(), nullptr);
  EXPECT_TRUE(ToAgent().empty());
  EXPECT_FALSE(std::filesystem::exists(ProfilesFolder() + "Profile 1.profile"));

  // One click on a row chooses it.
  Click(PageButton::Setting);
  ASSERT_NE(page->SettingsMenu(), nullptr);
  // Row 4 holds item 10302, which the cases below map to German.
  ClickCentre(*page->SettingsMenu()->Row(4));
  ProcessPending();
  EXPECT_EQ(page->SettingsMenu(), nullptr);
  EXPECT_EQ(IniFile(DataFolder() + "config.ini").GetInt(u"Setting", u"Language", 0),
            kLanguageGerman);

  struct Case {
    std::uint32_t item;
    int language;
  };
  for (const Case c : {Case{10302, kLanguageGerman}, Case{10102, kLanguageSimplifiedChinese},
                       Case{10307, kLanguageTraditionalChinese}, Case{10101, kLanguageEnglish}}) {
    SCOPED_TRACE(c.item);
    Click(PageButton::Setting);
    ASSERT_NE(page->SettingsMenu(), nullptr);
    // The chosen item travels in the high word of `lParam`.
    page->SendMessage(UM_SETTINGS_MENU, 0, MAKELPARAM(0, static_cast<std::uint16_t>(c.item)));
    EXPECT_EQ(page->SettingsMenu(), nullptr);
    EXPECT_EQ(IniFile(DataFolder() + "config.ini").GetInt(u"Setting", u"Language", 0), c.language);
    XmlDocument strings;
    strings.LoadFile(LanguageStringsPath(KeyboardFolder(), c.language));
    // The Apply caption is reloaded from the chosen language's string file.
    EXPECT_EQ(page->Button(PageButton::Apply).GetCaption(), SkinValue(strings, u"MAIN", u"APPLY"));
  }
}

TEST_F(PageTest, BusyPageIgnoresButtonsAndDragging) {
  StartPage();
  // While `g_pageBusy` is set, profile clicks, Apply and background presses are all dropped.
  g_pageBusy = 1;
  Click(PageButton::Apply);
  Click(PageButton::Profile3);
  EXPECT_EQ(page->CurrentProfile(), 1);
  EXPECT_TRUE(page->Button(PageButton::Profile1).GetCheck());
  EXPECT_FALSE(page->Button(PageButton::Profile3).GetCheck());
  host.received.clear();
  // A press on the background is a drag of the host, sent to it as `WM_NCLBUTTONDOWN`; while busy,
  // none is sent.
  ClickAt(*page, QPoint(600, 30));
  ProcessPending();
  EXPECT_TRUE(host.Of(WM_NCLBUTTONDOWN).empty());
  EXPECT_TRUE(ToAgent().empty());

  g_pageBusy = 0;
  ClickAt(*page, QPoint(600, 30));
  ASSERT_TRUE(RunUntil([&] { return !host.Of(WM_NCLBUTTONDOWN).empty(); }));
  // Once the flag is cleared, the same press reaches the host as a caption hit.
  EXPECT_EQ(host.Of(WM_NCLBUTTONDOWN).front().wParam, HTCAPTION);
}

TEST_F(PageTest, BackgroundDragMovesTheHostWithoutAWindowManager) {
  StartPage();
  const QPoint before = host.GetWindowRect().topLeft();
  QTest::mousePress(page->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 30));
  QTest::mouseMove(page->widget(), QPoint(640, 50));
  ProcessPending();
  // The cursor stays where it is on the screen; the page moved under it.
  QTest::mouseRelease(page->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 30));
  EXPECT_EQ(host.GetWindowRect().topLeft(), before + QPoint(40, 20));
}

TEST_F(PageTest, LightingToggleHidesAndShowsTheKeys) {
  StartPage();
  // This unsaved lighting edit is checked against the saved lighting after the toggle.
  page->Working().profile.lighting.byLightEffect = 9;
  g_pageBusy = 0;
  Click(PageButton::Backlight);
  EXPECT_TRUE(page->LightingShown());
  EXPECT_TRUE(page->Button(PageButton::Backlight).GetCheck());
  EXPECT_EQ(page->Working().profile.lighting, page->Saved().profile.lighting);
  // While the lighting panel is shown, every key is hidden.
  for (int n = 1; n <= kKeyCount; ++n) EXPECT_FALSE(page->KeyButton(n).IsWindowVisible()) << n;
  g_pageBusy = 1;
  // Toggling back clears `g_pageBusy`, hides the panel and shows the keys again, except keys 93,
  // 97 and 109.
  page->OnLightingToggle();
  EXPECT_EQ(g_pageBusy, 0);
  EXPECT_FALSE(page->LightingShown());
  for (int n = 1; n <= kKeyCount; ++n) {
    EXPECT_EQ(page->KeyButton(n).IsWindowVisible(), n != 93 && n != 97 && n != 109) << n;
  }
}

TEST_F(PageTest, CloseAndOkCloseTheHost) {
  StartPage();
  Click(PageButton::Ok);
  ASSERT_TRUE(RunUntil([&] { return !host.Of(WM_CLOSE).empty(); }));
  // OK applies profile 1 the same way Apply does, and the host is asked to close.
  EXPECT_EQ(ToAgent(), (std::vector<Received>{{UM_SHOW_PROGRESS, 0, 0}, {UM_APPLY_PROFILE, 1, 0}}));
}

TEST_F(PageTest, LightingApplyFromThePanelWritesAndTellsTheAgent) {
  StartPage();
  Click(PageButton::Profile3);
  agent.received.clear();
  page->Working().profile.lighting.byLightEffect = 4;
  page->SendMessage(UM_APPLY_LIGHTING, 0, 0);
  // The panel's apply posts `UM_APPLY_LIGHTING` with the current profile, 3, in `wParam`.
  EXPECT_EQ(ToAgent(), (std::vector<Received>{{UM_APPLY_LIGHTING, 3, 0}}));
  EXPECT_EQ(StoredProfile(u"Profile 3").lighting.byLightEffect, 4);
  // The saved copy is updated too, so the new lighting no longer counts as an unsaved change.
  EXPECT_EQ(page->Saved().profile.lighting.byLightEffect, 4);
}

}  // namespace
}  // namespace qm::test

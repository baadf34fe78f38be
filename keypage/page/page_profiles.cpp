// The page's work on profiles and settings: switching, applying, resetting,
// importing and exporting profiles, the settings menu and the language.
#include <QFileDialog>
#include <QStandardPaths>
#include <cstring>
#include <filesystem>

#include "controls/btn_menu.h"
#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "keypage/page/page_info_dlg.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"
#include "keypage/warning/warning_dlg.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "storage/config_file.h"
#include "storage/profile_file.h"
#include "storage/text.h"

namespace qm {
namespace {

constexpr char16_t kProfileExtension[] = u".profile";
constexpr int kMenuItemHeight = 18;

// An empty slot means the Qt file dialogs are used.
CPageInfoDlg::FileChooser& ChooserSlot() {
  static CPageInfoDlg::FileChooser chooser;
  return chooser;
}

// Both dialogs start on the desktop; the save dialog adds the .profile suffix when the user typed
// none, and a cancelled dialog gives an empty path.
std::string ChooseFile(Window* owner, bool save) {
  const std::string desktop =
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
  if (ChooserSlot()) return ChooserSlot()(owner, save, desktop);
  QWidget* parent = owner != nullptr ? owner->widget() : nullptr;
  const QString filter = QStringLiteral("Profile File(*.profile)");
  QString path;
  if (save) {
    QFileDialog dialog(parent, QString(), QString::fromStdString(desktop), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("profile"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      path = dialog.selectedFiles().first();
    }
  } else {
    path = QFileDialog::getOpenFileName(parent, QString(), QString::fromStdString(desktop), filter,
                                        nullptr, QFileDialog::ReadOnly);
  }
  return path.toStdString();
}

bool PostToAgent(UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostByTitle({kAgentTitle, {}}, msg, wParam, lParam);
}

// The languages the settings menu offers after English and Simplified
// Chinese, with their keys in the string document's LANGUAGE section.
struct MenuLanguage {
  int number;
  std::u16string_view key;
};
// Menu order after English and Simplified Chinese; each item's identifier is kMenuLanguageBase
// plus the number, which OnMenuChoice subtracts again.
constexpr MenuLanguage kMoreLanguages[] = {
    {kLanguageGerman, u"GERMAN"},
    {kLanguageFrench, u"FRENCH"},
    {kLanguageJapanese, u"JAPANESE"},
    {kLanguageKorean, u"KOREAN"},
    {kLanguageTraditionalChinese, u"CHINESE_TRADITIONAL"},
};

}  // namespace

void CPageInfoDlg::SetFileChooser(FileChooser chooser) {
  ChooserSlot() = std::move(chooser);
}

void CPageInfoDlg::SelectProfile(int number) {
  // Out-of-range numbers are ignored; keys are enabled or disabled only when the profile changes,
  // and profile 0 disables them.
  if (number < 0 || number >= kProfileCount) return;
  if (number != working_.config.Profile) EnableKeys(number != 0);
  working_.config.Profile = static_cast<std::uint8_t>(number);
  LoadProfileFile(number, working_.profile);
  // A colour above 0xFFFFFF is replaced by the profile's default colour.
  if (working_.profile.lighting.byLightColor > 0xFFFFFF) {
    working_.profile.lighting.byLightColor = DefaultLighting(number).colour;
  }
  if (widget() != nullptr) widget()->update(profileIconArea_);
  SyncToggles();
  Button(PageButton::Launch).EnableWindow(false);
  RefreshKeyMarks();
  // Taken last so that the freshly loaded profile counts as unchanged.
  saved_ = working_;
}

void CPageInfoDlg::ApplyProfile(int resetFlag) {
  // The agent shows progress before the files are written; it is then told to apply with wParam 1
  // and resetFlag, which is 1 only from ResetProfile.
  PostToAgent(UM_SHOW_PROGRESS, 0, 0);
  WriteConfig();
  modified_ = 0;
  // Only the profile becomes saved; saved_'s config and list stay as they were.
  saved_.profile = working_.profile;
  WriteProfileFile(working_.profile, FieldText(working_.list[working_.config.Profile].ProfileName),
                   ProfilesFolder());
  PostToAgent(UM_APPLY_PROFILE, 1, resetFlag);
}

void CPageInfoDlg::CheckUnsaved() {
  const int current = working_.config.Profile;
  // With an unchanged name, saved_.profile is reloaded from the file and compared with the working
  // profile's links and every key record; lighting is not compared.
  if (FieldText(working_.list[current].ProfileName) ==
      FieldText(saved_.list[current].ProfileName)) {
    LoadProfileFile(current, saved_.profile);
    bool same = working_.profile.links == saved_.profile.links;
    for (int k = 0; same && k < kKeyCount; ++k) {
      same = working_.profile.buttons[k] == saved_.profile.buttons[k];
    }
    if (same) return;
  }
  // A renamed profile or any difference asks the user: OK applies, anything else restores all of
  // working_ from saved_.
  CWarningDlg warning(this, CWarningDlg::kSaveChanges);
  if (warning.DoModal() == IDOK) {
    ApplyProfile(0);
  } else {
    working_ = saved_;
    RefreshKeyMarks();
  }
}

void CPageInfoDlg::ResetProfile() {
  CWarningDlg warning(this, CWarningDlg::kResetProfile);
  if (warning.DoModal() != IDOK) return;
  const int current = working_.config.Profile;
  // Defaults for the current number replace the whole working profile before it is renamed and
  // applied with reset flag 1.
  ValidateProfile(working_.profile, true, current);
  working_.profile.lighting.byLightColor = DefaultLighting(current).colour;
  RenameToDefault();
  Button(PageButton::Launch).EnableWindow(false);
  RefreshKeyMarks();
  ApplyProfile(1);
}

// The profile takes its first name back: its INI file moves to the new name,
// the list entry and config.ini follow.
void CPageInfoDlg::RenameToDefault() {
  const int current = working_.config.Profile;
  const std::u16string name = u"Profile " + DecimalText(current);
  const std::u16string old = FieldText(working_.list[current].ProfileName);
  if (old == name) return;
  const ConfigFile config(LibraryResources().DataFolder());
  const std::optional<std::string> from = config.ProfileIniPath(old);
  const std::optional<std::string> to = config.ProfileIniPath(name);
  std::error_code ec;
  // The file moves by copy and then remove, and the old one is removed only when the copy
  // succeeded; without an old file only the names change.
  if (from && to && std::filesystem::is_regular_file(*from, ec)) {
    std::filesystem::copy_file(*from, *to, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::remove(*from, ec);
  }
  CopyToField(working_.list[current].ProfileName, name);
  // saved_ gets the name too, so CheckUnsaved does not take the rename for an edit.
  CopyToField(saved_.list[current].ProfileName, name);
  config.WriteListEntry(current, working_.list[current]);
  WriteConfig();
}

void CPageInfoDlg::ImportProfile() {
  const std::string chosen = ChooseFile(this, false);
  if (chosen.empty()) return;
  const std::filesystem::path path(chosen);
  std::u16string name = Utf8ToWide(path.filename().string());
  const std::u16string_view extension = kProfileExtension;
  // The profile reader names files without their extension.
  const bool isProfile = name.size() > extension.size() && name.ends_with(extension);
  if (isProfile) name.resize(name.size() - extension.size());
  ProfileSettings& profile = working_.profile;
  std::memset(&profile, 0, sizeof profile);
  // Defaults are those of profile 0 whatever profile is current; a file without the extension
  // leaves them unread.
  ValidateProfile(profile, true, 0);
  if (isProfile) ReadProfileFile(name, path.parent_path().string() + "/", profile);
  ValidateProfile(profile, false, 0);
  RefreshKeyMarks();
  // Only working_ changes; the stored file keeps the old profile until an apply writes it.
  modified_ = 1;
}

// Exports the stored file of the current profile, the one the last apply
// wrote, under the profile's current name.
void CPageInfoDlg::ExportProfile() {
  const std::string stored = ProfileFilePath(
      FieldText(working_.list[working_.config.Profile].ProfileName), ProfilesFolder());
  const std::string chosen = ChooseFile(this, true);
  // Nothing is copied after a cancel or when no stored path is found; an existing target is
  // overwritten.
  if (chosen.empty() || stored.empty()) return;
  std::error_code ec;
  std::filesystem::copy_file(stored, chosen, std::filesystem::copy_options::overwrite_existing, ec);
}

void CPageInfoDlg::ChangeLanguage(int number) {
  // The language is written to config.ini at once, not on Apply.
  working_.config.Language = static_cast<std::uint8_t>(NormalizeLanguage(number));
  LibraryResources().SelectLanguage(working_.config.Language);
  WriteConfig();
  ReloadPageTexts();
}

void CPageInfoDlg::OpenSettingsMenu() {
  PageResources& res = LibraryResources();
  const std::string skins = res.LibraryFolder() + "Skins/";
  QImage normal;
  QImage over;
  LoadSkinImage(skins + "Menu_normal.jpg", normal);
  LoadSkinImage(skins + "Menu_over.jpg", over);
  // Assigning replaces any previous page menu.
  menu_ = std::make_unique<CBtnMenu>();
  menu_->SetOwner(this);
  menu_->SetItemImages(normal, over);
  menu_->SetItemHeight(kMenuItemHeight);
  menu_->SetChoiceMessage(UM_SETTINGS_MENU);
  XmlDocument& strings = res.Strings();
  const std::u16string face = GlobalFontFace(strings);
  if (!face.empty()) menu_->SetFontFace(face);
  menu_->AddItem(SkinValue(strings, u"MAIN", u"IMPORT"), kMenuImport);
  menu_->AddItem(SkinValue(strings, u"MAIN", u"EXPORT"), kMenuExport);
  menu_->AddItem(SkinValue(strings, u"LANGUAGE", u"ENGLISH"), kMenuEnglish);
  menu_->AddItem(SkinValue(strings, u"LANGUAGE", u"CHINESE"), kMenuChinese);
  for (const MenuLanguage& language : kMoreLanguages) {
    menu_->AddItem(SkinValue(strings, u"LANGUAGE", language.key),
                   kMenuLanguageBase + static_cast<std::uint32_t>(language.number));
  }
  // Below the settings button, kept inside the page.
  const QRect button = Button(PageButton::Setting).GetWindowRect();
  const QRect page = GetWindowRect();
  // Without the menu image the width is taken as 160.
  const int width = normal.isNull() ? 160 : normal.width();
  QPoint at(button.left(), button.bottom() + 1);
  // A menu that would pass the page's right edge is moved left to end there, but not past its left
  // edge: page 0..639, button at 600, width 160 gives x = max(0, 640 - 160) = 480.
  if (at.x() + width > page.right()) at.setX(std::max(page.left(), page.right() + 1 - width));
  menu_->SetPosition(at);
  menu_->CreateAndShow();
}

}  // namespace qm

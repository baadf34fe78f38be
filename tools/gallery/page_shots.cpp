/*
 * Captures the keyboard's real settings page and its warning dialogs once for each language. A
 * ScratchHome points XDG_CONFIG_HOME at a temporary folder for the whole run. TakePageShots loads
 * the library resources from the pack and calls ShootLanguage once per language. ShootLanguage
 * writes settings that carry the language, then builds a fresh Host and page and captures them.
 * English alone also gets profile, lighting, menu and extra warning pictures. Picture renders a
 * window and clears every pixel outside its window region.
 */
#include "page_shots.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "controls/btn_menu.h"
#include "keypage/page/page_info_dlg.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"
#include "keypage/warning/warning_dlg.h"
#include "storage/config_file.h"

namespace qm::gallery {
namespace {

// ShootLanguage indexes this array by language minus kLanguageEnglish. Its order must therefore
// follow the language constants from kLanguageEnglish through kLanguageTraditionalChinese.
constexpr const char* kLanguageNames[] = {"en", "de", "fr", "ja", "ko", "zh-hans", "zh-hant"};

// Runs three rounds of event processing, so that work queued while earlier events were handled is
// also done before a capture.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// What the window shows, children included, inside its outline.
QImage Picture(Window& window) {
  Settle();
  QImage image(window.widget()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // The region is read before rendering, so the clearing below uses the window's own outline.
  const QRegion outline = window.GetWindowRgn();
  window.widget()->render(&image);
  // The offscreen platform keeps outlines without applying them.
  if (!outline.isEmpty()) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // The clip covers the whole image minus the outline, and the Clear mode makes exactly those
    // pixels transparent. An empty region keeps the full rectangle.
    painter.setClipRegion(QRegion(image.rect()).subtracted(outline));
    painter.fillRect(image.rect(), Qt::transparent);
  }
  return image;
}

// A configuration home of its own, so the pictures never touch the user's settings.
class ScratchHome {
 public:
  ScratchHome() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/qm-gallery-XXXXXX";
    folder_ = mkdtemp(pattern);
    const char* old = getenv("XDG_CONFIG_HOME");
    old_ = old != nullptr ? old : "";
    // The destructor needs both whether the variable was set and its value. That way a variable
    // that was set but empty is restored, while one that was never set is removed.
    had_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  ~ScratchHome() {
    if (had_) {
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ec;
    // This is the error_code overload, so a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::string folder_;
  std::string old_;
  bool had_ = false;
};

class Host : public Window {
 public:
  Host() { Create(u"", WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr); }
  ~Host() override { DestroyWindow(); }
};

QImage WarningPicture(int code) {
  // DoModal blocks in its own loop. The 30 ms timer fires inside that loop, captures the dialog,
  // and calls EndModal so that DoModal returns. The lambda captures picture by reference, so the
  // result is set by the time DoModal returns.
  CWarningDlg dialog(nullptr, code);
  QImage picture;
  QTimer::singleShot(30, [&] {
    picture = Picture(dialog);
    dialog.EndModal(IDCANCEL);
  });
  dialog.DoModal();
  return picture;
}

void ShootLanguage(int language, std::vector<Shot>& shots) {
  const std::string name = kLanguageNames[language - kLanguageEnglish];
  // The language is written into the settings before the page is created. Each language then gets
  // its own Host and page.
  ConfigSettings config{0, 1, static_cast<std::uint8_t>(language), 1};
  ConfigFile(LibraryResources().DataFolder()).WriteSettings(config);
  Host host;
  CPageInfoDlg page;
  page.CreatePage(&host);
  shots.push_back({"page-" + name, Picture(page)});
  if (language == kLanguageEnglish) {
    page.SelectProfile(0);
    shots.push_back({"page-pc-mode", Picture(page)});
    page.SelectProfile(2);
    ProfileSettings& profile = page.Working().profile;
    // The key marks are redrawn only by RefreshKeyMarks, so it must follow the changes made to the
    // working profile.
    for (int key : {2, 3, 40, 60}) profile.buttons[key].bySelFunc = 2;
    for (int key : {0, 17, 58}) profile.buttons[key].bySelFunc = 0x51;
    page.RefreshKeyMarks();
    shots.push_back({"page-profile-2-marks", Picture(page)});
    page.OnLightingToggle();
    shots.push_back({"page-lighting-open", Picture(page)});
    // The second toggle closes the lighting panel again before the settings menu is opened.
    page.OnLightingToggle();
    page.OpenSettingsMenu();
    // When the page gives no menu, no menu picture is added.
    if (CBtnMenu* menu = page.SettingsMenu()) {
      shots.push_back({"page-settings-menu", Picture(*menu)});
    }
    for (int code : {1, 6, 8}) {
      shots.push_back({"warning-" + std::to_string(code) + "-en", WarningPicture(code)});
    }
  }
  // Every language adds this shot, named for example warning-5-zh-hans.
  shots.push_back({"warning-5-" + name, WarningPicture(5)});
}

}  // namespace

void TakePageShots(SkinPack& pack, std::vector<Shot>& shots) {
  // The scratch home stays alive across every language and restores the environment when
  // TakePageShots returns.
  ScratchHome home;
  LibraryResources().Load(pack.folder);
  for (int language = kLanguageEnglish; language <= kLanguageTraditionalChinese; ++language) {
    ShootLanguage(language, shots);
  }
}

}  // namespace qm::gallery

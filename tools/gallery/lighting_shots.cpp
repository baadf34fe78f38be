// The lighting panel over the page's background in each group of effects:
// a plain effect, an effect with colour buttons, the single-colour effect
// with its colour, and the custom effect with painted keys in single-key and
// in all-keys mode; in English and in Simplified Chinese.
#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>

#include "controls/skin/skin_image.h"
#include "keypage/lighting/lighting_dlg.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"
#include "shots.h"

namespace qm::gallery {
namespace {

// The page as the panel's parent: only its background.
class PageBackdrop : public Window {
 public:
  explicit PageBackdrop(QImage background) : background_(std::move(background)) {
    // Untitled, so no other program can find it on the message bus.
    Create(u"", WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr);
  }
  ~PageBackdrop() override { DestroyWindow(); }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT && painter() != nullptr) {
      painter()->fillRect(GetClientRect(), QColor(0x18, 0x19, 0x1D));
      if (!background_.isNull()) painter()->drawImage(GetClientRect(), background_);
      return 0;
    }
    return Window::windowProc(msg, wParam, lParam);
  }

 private:
  QImage background_;
};

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The page with the panel inside its outline, as a screen shows it.
QImage Compose(PageBackdrop& page, CLightingDlg& panel) {
  Settle();
  QImage image = page.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage drawn = panel.widget()->grab().toImage();
  QPainter p(&image);
  p.setClipRegion(panel.GetWindowRgn());
  p.drawImage(QPoint(0, 0), drawn);
  return image;
}

// Some keys of each row painted in colours of their own.
void PaintSomeKeys(std::uint32_t* colours) {
  const std::pair<int, COLORREF> painted[] = {
      {0, RGB(255, 60, 60)},   {1, RGB(255, 160, 0)},    {2, RGB(255, 160, 0)},
      {3, RGB(255, 160, 0)},   {4, RGB(255, 160, 0)},    {30, RGB(0, 200, 255)},
      {31, RGB(0, 200, 255)},  {44, RGB(255, 0, 0)},     {58, RGB(255, 0, 0)},
      {59, RGB(255, 0, 0)},    {60, RGB(255, 0, 0)},     {70, RGB(40, 220, 90)},
      {90, RGB(170, 80, 255)}, {100, RGB(255, 255, 255)}};
  for (const auto& [key, colour] : painted) colours[key] = colour;
}

void ShootLanguage(const std::string& suffix, std::vector<Shot>& shots) {
  QImage background;
  LoadSkinImage(LibraryResources().BackgroundImagePath(), background);
  PageBackdrop page(background);
  CLightingDlg panel;
  if (!panel.Create(&page)) return;
  ProfileSettings profile{};
  ValidateProfile(profile, true, 1);
  panel.SetProfile(&profile);
  panel.ShowWindow(true);
  const auto shoot = [&](const std::string& name) {
    shots.push_back({"lighting-" + name + "-" + suffix, Compose(page, panel)});
  };
  const auto choose = [&](int effect) {
    panel.SendMessage(UM_MENU_CHOICE, 0, MAKELPARAM(0, static_cast<std::uint16_t>(effect)));
  };

  profile.lighting.byLightEffect = 4;
  panel.RefreshFromProfile();
  shoot("plain-effect");
  choose(1);
  panel.SendMessage(UM_SLIDER_POS, 2, CLightingDlg::kBrightSlider);
  shoot("colour-buttons");
  profile.lighting.byLightColor = RGB(255, 140, 20);
  choose(16);
  shoot("effect16-picked-colour");

  PaintSomeKeys(profile.colorSets[0].colours);
  profile.lighting.bySingleKeyColor = RGB(40, 220, 90);
  profile.lighting.byLightEffect = 19;
  panel.RefreshFromProfile();
  shoot("effect19-single-key");
  for (std::uint32_t& colour : profile.colorSets[0].colours) colour = RGB(0, 150, 255);
  profile.lighting.bKeyColorType = 1;
  profile.lighting.byAllKeyColor = RGB(0, 150, 255);
  panel.RefreshFromProfile();
  shoot("effect19-all-keys");
  panel.DestroyWindow();
}

}  // namespace

void AddLightingShots(SkinPack& pack, std::vector<Shot>& shots) {
  // The page's resources create the data folder; keep it out of the user's.
  QTemporaryDir config;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  LibraryResources().Load(pack.folder);
  ShootLanguage("en", shots);
  if (LibraryResources().SelectLanguage(kLanguageSimplifiedChinese)) ShootLanguage("zh", shots);
  if (old != nullptr) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace qm::gallery

// The lighting panel of the settings page: the effect, its brightness and
// speed, the colour choices, the picked colour of the single-colour effect,
// and in the custom effect a colour for every key painted on a picture of the
// keyboard. It edits the lighting of the profile the page gives it, in
// place, and writes no file: APPLY asks the page to save and send.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/bitmap_btn.h"
#include "controls/btn_menu.h"
#include "controls/clr_edit.h"
#include "controls/png_slider.h"
#include "storage/records.h"

namespace qm {

class CLightingDlg : public Window {
 public:
  static constexpr char16_t kTitle[] = u"Quillmark_Lighting_Dlg";
  // Identifiers of the sliders (their notifications carry them) and edits.
  static constexpr int kBrightSlider = 10001;
  static constexpr int kSpeedSlider = 10002;
  static constexpr int kColourSlider = 10003;
  static constexpr int kEditR = 24593;
  static constexpr int kEditG = 24594;
  static constexpr int kEditB = 24580;
  // Runs the typed colour 500 ms after the last key release.
  static constexpr std::uint64_t kTypedColourTimer = 152;
  static constexpr unsigned kTypedColourDelayMs = 500;
  // The effect whose single colour the user picks, and the custom effect.
  static constexpr int kPickedColourEffect = 16;
  static constexpr int kCustomEffect = 19;
  static constexpr int kEffectCount = 20;
  static constexpr COLORREF kFirstPaintColour = 255;
  // The colour strip, in client coordinates (right and bottom excluded).
  static constexpr int kStripLeft = 25;
  static constexpr int kStripTop = 401;
  static constexpr int kStripRight = 257;
  static constexpr int kStripBottom = 433;
  // A picked pixel below this value is too dark to paint with.
  static constexpr COLORREF kDarkestPick = 350;

  CLightingDlg();
  ~CLightingDlg() override;

  // Creates the panel hidden as a child of page, builds its controls from the
  // skin and shows the profile (none yet: a blank one). The page receives
  // the APPLY request.
  bool Create(Window* page);

  // The profile being edited; never owned. Null goes back to a blank one.
  void SetProfile(ProfileSettings* profile);
  ProfileSettings* Profile() const { return profile_; }

  void RefreshFromProfile();
  void ReloadTexts();
  // Closes the effect menu; false when none was open.
  bool CloseEffectMenu();

  // Chooses an effect as the effect menu does.
  void SelectEffect(int effect);
  int CurrentEffect() const { return profile_->lighting.byLightEffect; }
  COLORREF PaintColour() const { return paint_; }
  bool AllKeysMode() const { return allKey_.GetCheck(); }

  // The controls, for the page's tests and the gallery.
  CBitmapBtn& MenuButton() { return menu_; }
  CBitmapBtn& ApplyButton() { return apply_; }
  CBitmapBtn& CancelButton() { return cancel_; }
  CBitmapBtn& BrightLabel() { return textBright_; }
  CBitmapBtn& SpeedLabel() { return textSpeed_; }
  CBitmapBtn& ColourLabel() { return textColour_; }
  CBitmapBtn& ColourButton(int n) { return colourButtons_[static_cast<std::size_t>(n)]; }
  CBitmapBtn& AssignButton() { return assign_; }
  CBitmapBtn& DeleteButton() { return delete_; }
  CBitmapBtn& AllKeyButton() { return allKey_; }
  CBitmapBtn& SingleKeyButton() { return singleKey_; }
  CBitmapBtn& AllKeySwatch() { return allKeyRect_; }
  CBitmapBtn& SingleKeySwatch() { return singleRect_; }
  CBitmapBtn& StripFrame() { return rectColour_; }
  CBitmapBtn& KeyButton(int index) { return keys_[static_cast<std::size_t>(index)]; }
  CClrEdit& Edit(int channel) { return edits_[static_cast<std::size_t>(channel)]; }
  CPngHSliderBar& Slider(int id);
  CBtnMenu* EffectMenu() const;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // Building (lighting_skin.cpp).
  void LoadSkin();
  void CreateCustomiseButtons(std::u16string_view language);
  void LoadOutline();
  void LoadPanelImages(std::u16string_view language);
  void CreatePanelButtons();
  void CreateEdits();
  void CreateKeyButtons();
  void CreateColourButtons();
  void CreateSliders();
  QImage SkinImage(std::u16string_view key, const std::string& folder);

  // Effects, menu and texts (lighting_effects.cpp).
  void OpenEffectMenu();
  void OnMenuChoice(LPARAM lParam);
  void OnSlider(WPARAM position, LPARAM id);
  void SetMenuText(int effect);
  void ShowCustomControls(bool show);

  // Colours and keys (lighting_colours.cpp).
  void ShowColor(int r, int g, int b);
  void ApplyTypedColor();
  void OnKeyUp(WPARAM key);
  void PickColour(QPoint point);
  void PaintKey(int index);
  void FillAllKeys(COLORREF colour);
  void SwitchToAllKeys();
  void SwitchToSingleKey();
  void ShowKeyColour(int index, COLORREF colour);
  std::uint32_t* KeyColours();

  // Commands (lighting_dlg.cpp).
  void OnCommand(LPARAM sender);
  bool OnButtonCommand(HWND sender);
  void SelectColourButton(int n);
  void OnPaint();

  ProfileSettings* profile_;
  std::unique_ptr<ProfileSettings> blank_;
  Window* page_ = nullptr;
  COLORREF paint_ = kFirstPaintColour;
  std::unique_ptr<CBtnMenu> effectMenu_;
  QImage base_;
  QImage normal_;
  QImage over_;
  QImage down_;

  CBitmapBtn assign_;
  CBitmapBtn delete_;
  CBitmapBtn allKey_;
  CBitmapBtn singleKey_;
  CBitmapBtn allKeyRect_;
  CBitmapBtn singleRect_;
  CBitmapBtn rectColour_;
  CBitmapBtn menu_;
  CBitmapBtn textBright_;
  CBitmapBtn textSpeed_;
  CBitmapBtn textColour_;
  CBitmapBtn apply_;
  CBitmapBtn cancel_;
  std::array<CClrEdit, 3> edits_;
  std::array<CBitmapBtn, kKeyCount> keys_;
  std::array<CBitmapBtn, 8> colourButtons_;
  CPngHSliderBar brightSlider_;
  CPngHSliderBar speedSlider_;
  CPngHSliderBar colourSlider_;
};

// The caption colour of a key button showing a key colour (0: none).
COLORREF KeyCaptionColour(COLORREF colour);

// Which controls an effect shows.
bool EffectShowsColourButtons(int effect);

}  // namespace qm

// Colours of the lighting panel: the R, G, B edits, the colour strip, the
// swatches, and the colours painted on the keys of the custom effect.
#include <QWidget>
#include <algorithm>
#include <string>

#include "keypage/lighting/lighting_dlg.h"
#include "platform/keyboard/virtual_keys.h"
#include "storage/text.h"

namespace qm {
namespace {

// Both swatches are painted into this 30 x 30 square.
const QRect kSwatchRect(0, 0, 30, 30);
constexpr COLORREF kDarkCaption = 0x202020;
constexpr COLORREF kLightCaption = 0xFFFFFF;

// Reads leading digits only and stops at the first other character. The running value is capped at
// 1000 so long digit runs cannot overflow, then clamped to 255: "12a7" gives 12, "999999" gives
// 255, and "" gives 0.
int ReadChannel(const CClrEdit& edit) {
  int value = 0;
  for (char16_t c : edit.GetText()) {
    if (c < u'0' || c > u'9') break;
    value = std::min(value * 10 + (c - u'0'), 1000);
  }
  return std::min(value, 255);
}

}  // namespace

std::uint32_t* CLightingDlg::KeyColours() {
  // The profile's colour-set number chooses which per-key array is edited; a number of
  // kColorSetCount or more falls back to set 0.
  int set = profile_->lighting.byLightRGBNUM;
  if (set >= kColorSetCount) set = 0;
  return profile_->colorSets[set].colours;
}

// The caption stays readable on the key: dark on light keys (and on the
// plain grey ones), white on dark ones.
COLORREF KeyCaptionColour(COLORREF colour) {
  // 0 means the key has no colour and shows plain, so its caption stays dark.
  if (colour == 0) return kDarkCaption;
  // Weighted brightness from 0 to 255. Red RGB(255, 0, 0) gives 76, so the caption is white;
  // yellow RGB(255, 255, 0) gives 225, so it is dark.
  const int light =
      (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
  return light >= 140 ? kDarkCaption : kLightCaption;
}

void CLightingDlg::ShowKeyColour(int index, COLORREF colour) {
  CBitmapBtn& key = keys_[static_cast<std::size_t>(index)];
  // Only a non-zero colour sets a tint; 0 just turns tinting off.
  if (colour != 0) key.SetTint(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  key.SetTinted(colour != 0);
  const COLORREF caption = KeyCaptionColour(colour);
  key.SetTextColors(caption, caption);
}

void CLightingDlg::ShowColor(int r, int g, int b) {
  const int channels[] = {r, g, b};
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    edits_[i].SetText(Utf8ToWide(std::to_string(channels[i])));
  }
  // The edits always show the colour, but the profile and swatches change only in the custom
  // effect.
  if (CurrentEffect() != kCustomEffect) return;
  const COLORREF colour =
      RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
  LightingInfo& lighting = profile_->lighting;
  // In single-key mode the colour also becomes the paint for the next key clicks; in all-keys mode
  // only the all-key colour and its swatch change.
  if (singleKey_.GetCheck()) {
    paint_ = colour;
    lighting.bySingleKeyColor = colour;
    singleRect_.SetSwatch(colour, kSwatchRect);
  } else {
    lighting.byAllKeyColor = colour;
    allKeyRect_.SetSwatch(colour, kSwatchRect);
  }
}

void CLightingDlg::FillAllKeys(COLORREF colour) {
  std::uint32_t* colours = KeyColours();
  for (int k = 0; k < kKeyCount; ++k) {
    colours[k] = colour;
    ShowKeyColour(k, colour);
  }
}

void CLightingDlg::ApplyTypedColor() {
  const int r = ReadChannel(edits_[0]);
  const int g = ReadChannel(edits_[1]);
  const int b = ReadChannel(edits_[2]);
  const COLORREF colour =
      RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
  // Keys are filled before ShowColor stores byAllKeyColor. ShowColor rewrites the edits with the
  // clamped values, so a typed "300" comes back as "255".
  if (CurrentEffect() == kCustomEffect && allKey_.GetCheck()) FillAllKeys(colour);
  paint_ = colour;
  if (CurrentEffect() == kPickedColourEffect) profile_->lighting.byLightColor = colour;
  ShowColor(r, g, b);
}

void CLightingDlg::OnKeyUp(WPARAM key) {
  // Enter applies the colour at once and drops the pending timer; any other key release starts the
  // delay again.
  if (key == keyboard::kVkReturn) {
    KillTimer(kTypedColourTimer);
    ApplyTypedColor();
    return;
  }
  SetTimer(kTypedColourTimer, kTypedColourDelayMs);
}

void CLightingDlg::PickColour(QPoint point) {
  if (point.x() < kStripLeft || point.x() >= kStripRight || point.y() < kStripTop ||
      point.y() >= kStripBottom || widget() == nullptr) {
    return;
  }
  // The colour the user sees under the cursor, whatever draws it.
  const QImage pixel = widget()->grab(QRect(point, QSize(1, 1))).toImage();
  if (pixel.isNull()) return;
  const QColor seen = pixel.pixelColor(0, 0);
  const COLORREF colour =
      RGB(static_cast<std::uint8_t>(seen.red()), static_cast<std::uint8_t>(seen.green()),
          static_cast<std::uint8_t>(seen.blue()));
  // Picks below kDarkestPick are ignored, and nothing changes.
  if (colour < kDarkestPick) return;
  paint_ = colour;
  // In all-keys mode the picked colour is every key's colour, as a typed one is.
  if (CurrentEffect() == kCustomEffect && allKey_.GetCheck()) FillAllKeys(colour);
  ShowColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  if (CurrentEffect() == kPickedColourEffect) profile_->lighting.byLightColor = colour;
}

void CLightingDlg::PaintKey(int index) {
  std::uint32_t& entry = KeyColours()[index];
  // Clicking a key that already carries the paint colour, or clicking with paint 0, clears it.
  // With paint 255, a blank key becomes 255, and a second click makes it 0 again.
  if (entry != paint_ && paint_ != 0) {
    entry = paint_;
  } else {
    entry = 0;
  }
  CBitmapBtn& key = keys_[static_cast<std::size_t>(index)];
  // The button's check state mirrors whether the key has a colour.
  key.SetCheck(entry != 0);
  ShowKeyColour(index, entry);
  key.Invalidate();
}

// Entering all-keys mode clears every key of the current colour set and disables the key buttons,
// since keys are not painted one by one there.
void CLightingDlg::SwitchToAllKeys() {
  profile_->lighting.bKeyColorType = 1;
  allKey_.SetCheck(true);
  singleKey_.SetCheck(false);
  allKeyRect_.ShowWindow(true);
  singleRect_.ShowWindow(false);
  assign_.ShowWindow(false);
  delete_.ShowWindow(false);
  std::uint32_t* colours = KeyColours();
  for (int k = 0; k < kKeyCount; ++k) {
    keys_[static_cast<std::size_t>(k)].EnableWindow(false);
    colours[k] = 0;
    ShowKeyColour(k, 0);
  }
}

// Entering single-key mode also clears every key colour, so switching modes either way loses
// painted keys.
void CLightingDlg::SwitchToSingleKey() {
  profile_->lighting.bKeyColorType = 0;
  singleKey_.SetCheck(true);
  allKey_.SetCheck(false);
  allKeyRect_.ShowWindow(false);
  singleRect_.ShowWindow(true);
  assign_.ShowWindow(true);
  delete_.ShowWindow(true);
  std::uint32_t* colours = KeyColours();
  for (int k = 0; k < kKeyCount; ++k) {
    keys_[static_cast<std::size_t>(k)].EnableWindow(true);
    colours[k] = 0;
    ShowKeyColour(k, 0);
  }
}

}  // namespace qm

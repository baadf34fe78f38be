// The rectangle entries of Buttons.xml, KeyboardButtons.xml and
// FrameButtons.xml: "NAME,X,Y,W,H,TIP,FLAG".
#pragma once

#include <string>
#include <string_view>

namespace qm {

struct SkinRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::u16string tip;
  bool toggle = false;  // the button keeps its pressed state between clicks

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const SkinRect&) const = default;
};

// Splits a rectangle entry. The name before the first comma is skipped;
// numbers that cannot be read stay 0, so an empty or malformed entry gives a
// zero-size rectangle at (0,0). The toggle flag is set when the text after
// the name contains "TRUE" anywhere; the tooltip is the field before the last
// one.
SkinRect ParseSkinRect(std::u16string_view value);

}  // namespace qm

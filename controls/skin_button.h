// Making a skinned button from its skin entries: the rectangle and tooltip
// from the rectangle document, the images cut out of a window's state
// images, the caption and font from the string document.
#pragma once

#include <QImage>
#include <string>
#include <string_view>

#include "controls/bitmap_btn.h"
#include "controls/skin/skin_value.h"
#include "storage/xml_document.h"

namespace qm {

// The state images one window hands to all its buttons.
struct StateImageSet {
  QImage normal;
  QImage hover;
  QImage pressed;
  QImage disabled;
  // Each image is the button's own size instead of the whole window's.
  bool separateImages = false;
  // Replaces the rectangle document for this set (KeyboardButtons.xml).
  XmlDocument* rects = nullptr;
  // Added to every rectangle.
  int offsetX = 0;
  int offsetY = 0;
};

// Creates button as a visible child of parent at the rectangle entry of
// section and key, cuts its four images out of the state images, gives it
// the toggle style when the entry's flag says so and the entry's tooltip.
// The font comes from GLOBAL FONT and SIZE of the string document; with
// caption set the caption is the string entry of the same section and key in
// captionColor, normal and hover or pressed alike. A fontHeight of -1 keeps the font height.
bool CreateSkinButton(CBitmapBtn& button, const StateImageSet& images,
                      const SkinDocuments& documents, std::u16string_view section,
                      std::u16string_view key, Window* parent, bool caption, int alignment,
                      COLORREF captionColor, int fontHeight);

}  // namespace qm

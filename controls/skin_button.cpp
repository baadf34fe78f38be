/*
 * Builds one skinned button from skin entries. CreateSkinButton reads the rectangle text from the
 * image set's own rectangle document, or else the window's, and parses it. It shifts the result by
 * the set's offset and creates the button there, after ApplyGlobalFont has set the string
 * document's global face and height. The four state images are then cut from the set, and the
 * parsed entry supplies the toggle flag and tooltip. Optionally the caption is read from the
 * string document under the same section and key.
 */
#include "controls/skin_button.h"

#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"

namespace qm {
namespace {

// Every skinned button takes the language's font; an empty string document
// is first filled with the library folder's own strings.
void ApplyGlobalFont(CBitmapBtn& button, const SkinDocuments& documents) {
  XmlDocument* strings = documents.strings;
  if (strings == nullptr) return;
  // The strings pointer is shared by the caller's documents, so filling it here fills it for every
  // later button too. The document is replaced before loading, so Strings.xml goes into an empty
  // document.
  if (strings->GetText().empty() && !documents.libraryFolder.empty()) {
    *strings = XmlDocument();
    strings->LoadFile(documents.libraryFolder + "Strings.xml");
  }
  const std::u16string face = GlobalFontFace(*strings);
  if (!face.empty()) button.SetFontFace(face);
  // No height is set when GLOBAL SIZE is empty, and the button keeps its current font height.
  if (const std::optional<int> size = GlobalFontSize(*strings)) button.SetFontHeight(*size);
}

}  // namespace

bool CreateSkinButton(CBitmapBtn& button, const StateImageSet& images,
                      const SkinDocuments& documents, std::u16string_view section,
                      std::u16string_view key, Window* parent, bool caption, int alignment,
                      COLORREF captionColor, int fontHeight) {
  // A set's own rectangle document, such as the keyboard's, takes precedence over the window's.
  XmlDocument* rects = images.rects != nullptr ? images.rects : documents.rects;
  const std::u16string value = rects != nullptr ? SkinValue(*rects, section, key) : u"";
  const SkinRect entry = ParseSkinRect(value);
  // For example, left 10, top 20, width 30 and height 15 with offset (5, 0) place the button at
  // (15, 20, 30, 15).
  const QRect rect(entry.left, entry.top, entry.Width(), entry.Height());
  const QRect placed = rect.translated(images.offsetX, images.offsetY);

  ApplyGlobalFont(button, documents);
  if (!button.Create(placed, parent, WS_CHILD | WS_VISIBLE)) return false;
  // Separate images are cut from their origin: the same example gives (5, 0, 30, 15). A
  // whole-window image is cut at the placed rectangle, (15, 20, 30, 15).
  const QRect source = (images.separateImages ? QRect(0, 0, rect.width(), rect.height()) : rect)
                           .translated(images.offsetX, images.offsetY);
  button.SetStateImages(source, images.normal, images.hover, images.pressed, images.disabled);
  button.SetToggleStyle(entry.toggle);
  button.AddTooltip(entry.tip);
  // The caption is read only with caption set and a string document present; this lookup moves
  // that document's position.
  if (caption && documents.strings != nullptr) {
    button.SetCaption(SkinValue(*documents.strings, section, key));
    // The caption colour is both the normal and the hover or pressed colour.
    button.SetTextColors(captionColor, captionColor);
  }
  button.SetAlignment(alignment);
  // Applied after the global font, so any value other than -1 overrides GLOBAL SIZE.
  if (fontHeight != -1) button.SetFontHeight(fontHeight);
  return true;
}

}  // namespace qm

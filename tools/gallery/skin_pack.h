// The keyboard's skin pack as the gallery reads it: the library folder with
// its documents and the images of the skin folder.
#pragma once

#include <QImage>
#include <string>

#include "storage/xml_document.h"

namespace qm::gallery {

struct SkinPack {
  std::string folder;       // the library folder, ending with '/'
  std::string imageFolder;  // "Skins/" of it
  std::string stateFolder;  // where the language's state images are
  XmlDocument skins;
  XmlDocument rects;
  XmlDocument strings;
  XmlDocument keyboard;  // KeyboardButtons.xml

  // The image of an image entry, from the skin folder or the state folder.
  QImage Image(std::u16string_view section, std::u16string_view key, bool stateImage = false);
  // A text entry of the string document.
  std::u16string Text(std::u16string_view section, std::u16string_view key);
};

// Reads the pack in folder; false with a message in error when it is not one.
bool LoadSkinPack(const std::string& folder, SkinPack& pack, std::string& error);

// The pack installed beside the program: share/quillmark/devices/keyboard/.
std::string DefaultSkinFolder();

}  // namespace qm::gallery

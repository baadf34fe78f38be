// The language of the page: which Strings.xml a language number reads, and
// the GLOBAL settings of a string document.
#pragma once

#include <string>
#include <string_view>

#include "storage/xml_document.h"

namespace qm {

inline constexpr int kLanguageEnglish = 101;
inline constexpr int kLanguageGerman = 102;
inline constexpr int kLanguageFrench = 103;
inline constexpr int kLanguageJapanese = 104;
inline constexpr int kLanguageKorean = 105;
inline constexpr int kLanguageSimplifiedChinese = 106;
inline constexpr int kLanguageTraditionalChinese = 107;

// A language number outside 101..107 means English.
int NormalizeLanguage(int number);

// The Strings.xml of a language number below the library folder (ending
// with '/'): the folder's own file for English, else the file in
// "Skins/Languages/<code>/".
std::string LanguageStringsPath(const std::string& libraryFolder, int number);

// The language code whose images and keyboard layout are kept apart.
inline constexpr std::u16string_view kImageLanguageUK = u"UK";

// GLOBAL LANG of a string document (its FONT and SIZE are read with the
// skin helpers).
std::u16string LanguageCode(XmlDocument& strings);

// The folder the page's state images and KeyboardButtons.xml come from for a
// language code: "Skins/Languages/UK/" for "UK", the library folder itself
// for every other code.
std::string SkinBaseFolder(const std::string& libraryFolder, std::u16string_view code);
// The folder of the page's state images (MAIN_NORMAL ... MAIN_SET) for a code:
// "Skins/Languages/UK/" for "UK", else "Skins/".
std::string StateImageFolder(const std::string& libraryFolder, std::u16string_view code);

}  // namespace qm

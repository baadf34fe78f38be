/*
 * Maps a language number to the Strings.xml it reads, and a string document's LANG code to the
 * folders its skin images come from.
 */
#include "keypage/skin_language.h"

#include "controls/skin/skin_value.h"

namespace qm {
namespace {

// Indexed by the number minus 101; English keeps the empty entry because it never builds a folder
// path.
constexpr std::string_view kLanguageFolders[] = {"", "GE", "FR", "JP", "KR", "CS", "CT"};

}  // namespace

int NormalizeLanguage(int number) {
  return number >= kLanguageEnglish && number <= kLanguageTraditionalChinese ? number
                                                                             : kLanguageEnglish;
}

std::string LanguageStringsPath(const std::string& libraryFolder, int number) {
  const int language = NormalizeLanguage(number);
  if (language == kLanguageEnglish) return libraryFolder + "Strings.xml";
  // Example: 103 with folder "/lib/" gives "/lib/Skins/Languages/FR/Strings.xml";
  // NormalizeLanguage has already kept the index inside the table.
  return libraryFolder + "Skins/Languages/" +
         std::string(kLanguageFolders[language - kLanguageEnglish]) + "/Strings.xml";
}

std::u16string LanguageCode(XmlDocument& strings) {
  return SkinValue(strings, u"GLOBAL", u"LANG");
}

std::string SkinBaseFolder(const std::string& libraryFolder, std::u16string_view code) {
  return code == kImageLanguageUK ? libraryFolder + "Skins/Languages/UK/" : libraryFolder;
}

std::string StateImageFolder(const std::string& libraryFolder, std::u16string_view code) {
  return code == kImageLanguageUK ? libraryFolder + "Skins/Languages/UK/"
                                  : libraryFolder + "Skins/";
}

}  // namespace qm

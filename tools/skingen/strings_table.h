// The texts of the pack in its seven languages, read from strings.tsv.
#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

namespace skingen {

// The language codes in the order of the table's columns; the first is the
// English file's code.
inline constexpr std::array<const char*, 7> kLanguageCodes = {"UK", "GE", "FR", "JP",
                                                              "KR", "CS", "CT"};

struct TextEntry {
  QString section;
  QString key;
  std::array<QString, 7> text;  // by language column
};

// Reads the table; throws with the line number on a malformed line.
std::vector<TextEntry> ReadStringsTable(const std::string& path);

}  // namespace skingen

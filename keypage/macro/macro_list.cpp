/*
 * Keeps the macro names in one function-local static vector, which ListFiles fills from the Macros
 * folder with names ending in ".macro", and answers lookups by index and name against it. Creating
 * a macro writes its file and then lists the folder again, so indices taken earlier may shift.
 * Deleting only unlinks the file and leaves the new listing to the caller.
 */
#include "keypage/macro/macro_list.h"

#include <unistd.h>

#include <algorithm>

#include "storage/data_folder.h"
#include "storage/macro_file.h"
#include "storage/records.h"
#include "storage/text.h"

namespace qm {
namespace {

std::vector<std::u16string>& List() {
  static std::vector<std::u16string> list;
  return list;
}

}  // namespace

const std::vector<std::u16string>& MacroList() {
  return List();
}

void ListMacros() {
  // Passes the part of kMacrosFolder that follows the data folder's length, so ListFiles gets a
  // path relative to the data folder.
  ListFiles(kMacrosFolder.substr(kDataFolder.size()), u".macro", List());
}

std::u16string MacroNameAt(int index) {
  const auto& list = List();
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(index)];
}

int FindMacro(std::u16string_view name) {
  const auto& list = List();
  auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void PrepareMacroList() {
  ListMacros();
  if (!List().empty()) return;
  CreateEmptyMacro(u"Macro 1");
}

std::u16string NewMacroName() {
  // Always ends, because the list is finite; for the list {"Macro 1", "Macro 3"} this returns
  // "Macro 2".
  for (int n = 1;; ++n) {
    std::u16string name = u"Macro " + Utf8ToWide(std::to_string(n));
    if (FindMacro(name) < 0) return name;
  }
}

bool CreateEmptyMacro(std::u16string_view name) {
  MacroInfo macro{};
  macro.repeat = 1;
  CopyToField(macro.name, name);
  const bool written = WriteMacroFile(name, macro);
  ListMacros();
  return written;
}

bool DeleteMacroFile(std::u16string_view name) {
  const std::string path = MacroFilePath(EnsureDataFolder(kMacrosFolder), name);
  // An empty path means the name yields no file path; unlink returns 0 only when the file was
  // removed.
  return !path.empty() && unlink(path.c_str()) == 0;
}

}  // namespace qm

// One macro per XML file: "Macros/" + name + ".macro" in the data folder.
#pragma once

#include <string>
#include <string_view>

#include "storage/records.h"

namespace qm {

// Writes or updates the macro file of that name in place, element by element;
// elements the writer does not know stay in the file. False when the name
// cannot be a file name or the file exists but cannot be read (nothing is
// written then), or the file cannot be saved. A file that is not well-formed
// is kept beside it (OpenSettingsDocument) before a new one replaces it.
bool WriteMacroFile(std::u16string_view name, const MacroInfo& macro);
bool WriteMacroFile(const std::string& folder, std::u16string_view name, const MacroInfo& macro);

// Fills the record from the file of that name; whatever the file does not hold
// stays as the caller left it. False when nothing could be read.
bool ReadMacroFile(std::u16string_view name, MacroInfo& macro);
bool ReadMacroFile(const std::string& folder, std::u16string_view name, MacroInfo& macro);

// The file of a macro in a folder ending with '/'; empty for an unsafe name.
std::string MacroFilePath(const std::string& folder, std::u16string_view name);

}  // namespace qm

// The macro list: the names of the macro files in the data folder's Macros/
// folder, in the order the file system gives them. One list for the whole
// page library: the page, the macro editor and the key assignment dialog
// read it, and every operation that creates, renames or deletes a macro file
// lists the folder again. A position in the list is a macro index.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace qm {

// The list as last listed.
const std::vector<std::u16string>& MacroList();
// Lists the Macros/ folder of the user's data folder again.
void ListMacros();

// The name at index; empty when the index lies outside the list (another
// window may have deleted macros since the index was taken).
std::u16string MacroNameAt(int index);
// The index of a name (exact, case-sensitive), or -1.
int FindMacro(std::u16string_view name);

// Makes sure at least one macro exists: with an empty list, writes "Macro 1"
// with repeat 1 and no events, and lists again.
void PrepareMacroList();
// "Macro " followed by the smallest n = 1, 2, ... that names no macro of the list.
std::u16string NewMacroName();
// Writes an empty macro (repeat 1, no events) of that name and lists again;
// false when the name cannot be a file name or the file cannot be written.
bool CreateEmptyMacro(std::u16string_view name);
// Deletes the macro's file (not the list entry: list again afterwards).
bool DeleteMacroFile(std::u16string_view name);

}  // namespace qm

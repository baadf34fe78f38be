// Linked programs: up to five programs per profile that switch the keyboard
// to that profile when they come to the foreground.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "storage/records.h"

namespace qm {

// A program that never switches profiles.
inline constexpr std::u16string_view kNeverLinkedProgram = u"mirel.exe";

// The file name of a linked program's path: after the last '/' (or '\\', as
// paths of files brought over from Windows have it).
std::u16string LinkedProgramFileName(std::u16string_view path);

// The profile whose linked programs name the executable, compared by file
// name ignoring case: the lowest profile and slot win. nullopt when none
// does, or when the executable never switches profiles.
std::optional<int> LinkedProfileFor(std::u16string_view executable,
                                    std::span<const LinkedPrograms> links);

}  // namespace qm

// A profile's keys, per-key colours of colour set 0 and lighting as one XML
// file: the stored copy "Profiles/" + name + ".profile" in the data folder,
// and the export and import files of the settings page.
#pragma once

#include <string>
#include <string_view>

#include "storage/records.h"

namespace qm {

// An empty folder means the data folder's "Profiles/"; otherwise the folder
// ends with '/'. Updates an existing file in place: elements that exist get
// their text replaced, missing ones are added, nothing else is removed.
// False when the name cannot be a file name or the file exists but cannot be
// read (nothing is written then), or the file cannot be saved. A file that is
// not well-formed is kept beside it (OpenSettingsDocument) before a new one
// replaces it.
bool WriteProfileFile(const ProfileSettings& profile, std::u16string_view name,
                      const std::string& folder);

// Reads the file into the record; values absent from the file leave the record
// unchanged. The caller clears and validates the record around the call.
// False when the file could not be read.
bool ReadProfileFile(std::u16string_view name, const std::string& folder, ProfileSettings& profile);

// The path of a profile file; empty for an unsafe name.
std::string ProfileFilePath(std::u16string_view name, const std::string& folder);

}  // namespace qm

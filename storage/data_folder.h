// The per-user data folder that holds every settings file, and the listing
// of the files of one kind inside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The relative paths of the data folders below the user's configuration folder.
inline constexpr std::string_view kDataFolder = "/Quillmark/";
inline constexpr std::string_view kProfilesFolder = "/Quillmark/Profiles/";
inline constexpr std::string_view kMacrosFolder = "/Quillmark/Macros/";

// The user's configuration folder, the Linux counterpart of the roaming
// application-data folder: $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config. Without '/' at the end; empty when no home folder is known.
std::string ConfigHome();

// Creates the configuration folder and then every missing level of relative
// (for example "/Quillmark/Profiles/"), from the outside in, with mode 0700,
// and returns the full path ending in '/'. The path is returned even when a
// level cannot be created: later reads then find nothing and use defaults,
// later writes fail.
std::string EnsureDataFolder(std::string_view relative);

// Creates every missing level of an absolute folder path with mode 0700.
// True when the folder exists afterwards.
bool CreateFolders(const std::string& path);

// Lists the regular files of dataFolder + relativeFolder whose names end with
// extension, in the order the file system returns them, each with every
// occurrence of extension removed (so "A.macro" gives "A"). The list is
// cleared first. Names that come out empty, or that are not valid UTF-8 and
// so could not be turned back into the same file name, are left out.
// Returns false when the folder cannot be read.
bool ListFiles(const std::string& dataFolder, std::string_view relativeFolder,
               std::u16string_view extension, std::vector<std::u16string>& list);

// The same in the user's data folder (kDataFolder), which is not created here.
bool ListFiles(std::string_view relativeFolder, std::u16string_view extension,
               std::vector<std::u16string>& list);

// Removes the temporary files that saves killed or crashed half way left in
// dataFolder and every folder below it (profiles, macros, the registry's
// values). A temporary file whose writer is still at work, in any process,
// is never touched. Every program that writes the settings calls this once
// at its start. Returns the number of files removed.
int RemoveInterruptedSaves(const std::string& dataFolder);

// The same in the user's data folder (kDataFolder).
int RemoveInterruptedSaves();

}  // namespace qm

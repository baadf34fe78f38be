/*
 * Finds the user's configuration folder from XDG_CONFIG_HOME, HOME or the password database, and
 * derives every data path from it. EnsureDataFolder creates the folder levels through
 * CreateFolders. ListFiles gives the files of one extension as wide names. RemoveInterruptedSaves
 * walks the tree and passes temporary files to the atomic-file cleanup. When ConfigHome is empty,
 * the forms without a folder argument list nothing and remove nothing.
 */
#include "storage/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "storage/atomic_file.h"
#include "storage/text.h"

namespace qm {

namespace {

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME is used. Anything else falls through to the password database.
  if (IsAbsolute(home)) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  // If the entry does not fit in this buffer, getpwuid_r fails and no home folder is known.
  std::string buffer(16384, '\0');
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      IsAbsolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return {};
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// mkdir that accepts a folder that is already there.
bool MakeFolder(const std::string& path) {
  // The mode is further reduced by the process umask.
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st {};
  // errno is tested before stat runs, because stat could overwrite it. A file of another kind at
  // the path gives false.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes every occurrence of part, in one pass from the left.
std::u16string RemoveAll(std::u16string_view text, std::u16string_view part) {
  // Without this guard, an empty part would match at every position without advancing, and the
  // loop would never end.
  if (part.empty()) return std::u16string(text);
  std::u16string out;
  // Matches never overlap and are not searched for again after removal: "x.inix" without ".ini"
  // gives "xx".
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, part.size()) == part) {
      at += part.size();
    } else {
      out.push_back(text[at++]);
    }
  }
  return out;
}

}  // namespace

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is invalid and ignored.
  if (IsAbsolute(xdg)) return WithoutTrailingSlashes(xdg);
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return WithoutTrailingSlashes(home) + "/.config";
}

std::string EnsureDataFolder(std::string_view relative) {
  const std::string base = ConfigHome();
  std::string full = base;
  // Both "Quillmark" and "/Quillmark" give base + "/Quillmark", and an empty relative gives base +
  // "/".
  if (relative.empty() || relative.front() != '/') full += '/';
  full += relative;
  if (full.back() != '/') full += '/';
  // When base is empty, nothing is created and the path returned is relative alone, starting at
  // '/'.
  if (!base.empty()) CreateFolders(WithoutTrailingSlashes(full));
  return full;
}

bool CreateFolders(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  bool ok = true;
  // For "/a/b", this tries "/a" and then "/a/b", and stops at the first level that fails. A level
  // ending in '/', as in "/a//b", is skipped.
  for (std::size_t slash = path.find('/', 1); ok; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (level.back() != '/') ok = MakeFolder(level);
    if (slash == std::string::npos) break;
  }
  return ok;
}

bool ListFiles(const std::string& dataFolder, std::string_view relativeFolder,
               std::u16string_view extension, std::vector<std::u16string>& list) {
  list.clear();
  std::string folder = dataFolder + std::string(relativeFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string suffix = WideToUtf8(extension);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  // An iteration error ends the loop and gives false. The names found before it stay in list.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The test is made on the UTF-8 bytes, before any conversion.
    if (!file.ends_with(suffix)) continue;
    std::error_code type_ec;
    // is_regular_file follows symbolic links, so a link to a regular file is listed.
    if (!it->is_regular_file(type_ec)) continue;
    const std::u16string wide = Utf8ToWide(file);
    // A name that does not survive the round trip would name another file.
    if (WideToUtf8(wide) != file) continue;
    std::u16string name = RemoveAll(wide, extension);
    // An empty name, as from a file named ".macro", is left out.
    if (!name.empty()) list.push_back(std::move(name));
  }
  return !ec;
}

bool ListFiles(std::string_view relativeFolder, std::u16string_view extension,
               std::vector<std::u16string>& list) {
  const std::string home = ConfigHome();
  if (home.empty()) {
    list.clear();
    return false;
  }
  return ListFiles(home + std::string(kDataFolder), relativeFolder, extension, list);
}

int RemoveInterruptedSaves(const std::string& dataFolder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  // Symbolic links to folders are not followed: only the data folder's own tree.
  fs::recursive_directory_iterator it(dataFolder, fs::directory_options::skip_permission_denied,
                                      ec);
  // Any other error ends the walk, and the count so far is returned.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!IsTemporaryFileName(it->path().filename().string())) continue;
    // This returns false for a file its writer still holds locked.
    if (RemoveAbandonedTemporaryFile(it->path().string())) ++removed;
  }
  return removed;
}

int RemoveInterruptedSaves() {
  const std::string home = ConfigHome();
  if (home.empty()) return 0;
  return RemoveInterruptedSaves(home + std::string(kDataFolder));
}

}  // namespace qm

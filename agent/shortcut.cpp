/*
 * Resolves a desktop shortcut to the program it starts. A symbolic link resolves to its target,
 * made absolute against the link's folder. A .desktop file is parsed in stages: its Exec value is
 * found, string escapes undone, the first argument split off under the quoting rules, and field
 * codes removed. A bare name is then looked up in PATH. WithoutX86 is an unrelated string helper.
 */
#include "agent/shortcut.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qm {
namespace {

namespace fs = std::filesystem;

// The value of Exec in the [Desktop Entry] group; nullopt when missing.
std::optional<std::string> DesktopExecValue(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  bool inEntry = false;
  for (std::string line; std::getline(file, line);) {
    // Drops the carriage return of CRLF files so group headers and keys still compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      // Any other group header ends the [Desktop Entry] group, so Exec keys of later groups are
      // skipped.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry || !line.starts_with("Exec")) continue;
    // Skips the four letters of "Exec". Spaces are allowed before and after '=', so "Exec = foo
    // %U" yields "foo %U".
    std::size_t at = 4;
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size() || line[at] != '=') continue;  // Exec[de]= and other keys
    ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    return line.substr(at);
  }
  return std::nullopt;
}

// The string escapes of a desktop file value: \s \n \t \r \\.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:  // not a string escape: left for the quoting rules
        out += '\\';
        out += next;
    }
  }
  return out;
}

// Field codes are dropped, "%%" stands for '%'.
std::string WithoutFieldCodes(std::string_view argument) {
  std::string out;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    // A '%' drops itself and the next character unless that is '%': "app%%x%f" gives "app%x". A
    // lone trailing '%' is dropped too.
    if (argument[i] != '%') {
      out += argument[i];
    } else if (i + 1 < argument.size()) {
      if (argument[++i] == '%') out += '%';
    }
  }
  return out;
}

std::optional<std::string> FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // This fallback is used only when PATH is unset, not when it is empty.
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    // Empty entries, as from "::" or a trailing colon, are skipped, not read as the current
    // folder.
    if (folder.empty()) continue;
    const std::string candidate = std::string(folder) + (folder.back() == '/' ? "" : "/") + name;
    // The first executable non-folder in PATH order wins.
    if (access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> DesktopFileProgram(const std::string& path) {
  const auto exec = DesktopExecValue(path);
  if (!exec) return std::nullopt;
  const std::string program = ExecProgram(*exec);
  if (program.empty()) return std::nullopt;
  // Any name with a slash, even a relative one, is returned unchecked.
  if (program.find('/') != std::string::npos) return program;
  return FindInPath(program);
}

}  // namespace

std::string ExecProgram(std::string_view exec) {
  const std::string value = UnescapeValue(exec);
  std::string argument;
  bool quoted = false, started = false;
  // Outside quotes, leading blanks are skipped and the first blank after the argument started ends
  // it. Quoted and unquoted pieces join: a"b c"d gives "ab cd". Inside quotes a backslash takes
  // the next character literally.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < value.size()) {
        argument += value[++i];
      } else {
        argument += c;
      }
    } else if (c == '"') {
      // An empty "" still counts as started, so "" followed by a blank yields an empty program.
      quoted = started = true;
    } else if (c == ' ' || c == '\t') {
      if (started) break;
    } else {
      argument += c;
      started = true;
    }
  }
  return WithoutFieldCodes(argument);
}

std::optional<std::string> ResolveShortcut(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow the link, and the error_code overloads report failure instead
  // of throwing. The symlink test comes first, so a link named x.desktop resolves to its target.
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    const fs::path target = fs::read_symlink(path, error);
    if (error || target.empty()) return std::nullopt;
    if (target.is_absolute()) return target.string();
    // Lexical only: link /a/b/l pointing to ../c gives /a/c, whether or not it exists.
    return (fs::path(path).parent_path() / target).lexically_normal().string();
  }
  if (fs::path(path).extension() == ".desktop") return DesktopFileProgram(path);
  return std::nullopt;
}

std::string WithoutX86(std::string path) {
  constexpr std::string_view kX86 = " (x86)";
  // Searches again after every erase, so a match formed by the removal goes too: " (x8 (x86)6)"
  // becomes "".
  for (std::size_t at; (at = path.find(kX86)) != std::string::npos;) path.erase(at, kX86.size());
  return path;
}

}  // namespace qm

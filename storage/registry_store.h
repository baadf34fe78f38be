// The current user's registry: a small file-backed store of keys and typed
// values below the data folder, shared by the agent and the frame.
//
// Layout: a key path such as "SOFTWARE\\Quillmark" names the folder
// <root>/SOFTWARE/Quillmark/; the key's values live in the file ".values"
// inside it, one value per line in UTF-8:
//
//   <type> TAB <name> TAB <data>
//
// with type "sz" (a string) or "dword" (a 32-bit number as decimal text,
// 0..4294967295). In names and data a backslash is written as two and
// control characters (TAB, line breaks, ...) and unpaired surrogates as
// "\uXXXX" with four hexadecimal digits. Lines starting with '#' and lines of
// any other form are ignored by reads and kept by writes.
//
// Key and value names match without regard to ASCII letter case, as in the
// Windows registry. Each write replaces the values file atomically, under an
// exclusive lock of the key (the file ".lock" beside ".values"), so processes
// writing to one key at once keep each other's values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The key of the current user's settings: DevicePlug, FWVersion,
// ExitDeviceName, and one subkey per device.
inline constexpr std::u16string_view kUserSettingsKey = u"SOFTWARE\\Quillmark";

// The registry root inside a data folder (which ends in '/').
std::string UserRegistryFolder(const std::string& dataFolder);

// An open key. It stays usable while its folder exists.
class RegistryKey {
 public:
  const std::string& folder() const { return folder_; }

  bool SetString(std::u16string_view name, std::u16string_view value) const;
  bool SetDword(std::u16string_view name, std::uint32_t value) const;
  // nullopt when the value is missing or has the other type.
  std::optional<std::u16string> GetString(std::u16string_view name) const;
  std::optional<std::uint32_t> GetDword(std::u16string_view name) const;
  // False when there was no such value or the file could not be rewritten.
  bool DeleteValue(std::u16string_view name) const;
  // The names of the direct subkeys, sorted without regard to case.
  std::vector<std::u16string> ListSubkeys() const;

 private:
  friend class RegistryStore;
  explicit RegistryKey(std::string folder) : folder_(std::move(folder)) {}

  std::string folder_;  // ends in '/'
};

class RegistryStore {
 public:
  explicit RegistryStore(std::string rootFolder);

  // The key at path (names separated by '\\'; empty for the root), or
  // nullopt when it does not exist or the path is not valid.
  std::optional<RegistryKey> OpenKey(std::u16string_view path) const;
  // Opens the key, creating every missing level (folders with mode 0700).
  std::optional<RegistryKey> CreateKey(std::u16string_view path) const;

 private:
  std::optional<RegistryKey> Walk(std::u16string_view path, bool create) const;

  std::string root_;  // ends in '/'
};

}  // namespace qm

// INI files: config.ini and the profile INI files.
//
// The files are UTF-16LE text with the byte-order mark FF FE and CR LF line
// ends. Section and key names match without regard to ASCII letter case; the
// first section of a name is the one read and written, as with the Windows
// private-profile functions. Every line the writer does not change (comments,
// blank lines, lines it does not understand, other sections) is kept.
//
// Reading also accepts a UTF-8 byte-order mark, a UTF-16BE mark, no mark at
// all (UTF-16LE or UTF-16BE when zero bytes show it, else UTF-8, or Latin-1
// when the bytes are not valid UTF-8, so every byte survives a later write), LF-only line ends and
// white space around names and values. The next write stores such a file as UTF-16LE with FF FE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The longest value a read returns; longer values are cut.
inline constexpr std::size_t kIniValueMaxLength = 4096;

// ASCII letters compared without case, every other character exactly.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

// The text of one INI file as lines, without their line ends.
class IniText {
 public:
  IniText() = default;
  // Decodes file contents of any of the accepted encodings. Never fails.
  static IniText Decode(std::string_view bytes);
  // FF FE, then every line in UTF-16LE followed by CR LF.
  std::string Encode() const;

  // The value of the first key of that name in the first section of that
  // name, without surrounding white space; nullopt when either is missing.
  std::optional<std::u16string> Find(std::u16string_view section, std::u16string_view key) const;
  // Sets the key: an existing key line is replaced, a new key goes after the
  // last line of its section, a new section at the end. Returns false and
  // changes nothing when a name is empty or the section, key or value
  // would break the line structure (a line break or NUL, ']' in a section
  // name, '=' in a key name).
  bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  const std::vector<std::u16string>& lines() const { return lines_; }

 private:
  std::vector<std::u16string> lines_;
};

// One INI file, named by its path. Every call opens the file, does its work
// and closes it again, so other processes always see complete files.
class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool Exists() const;

  // The value, cut to kIniValueMaxLength characters, or fallback when the
  // file, the section or the key is missing.
  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view fallback = {}) const;
  // The value read as a decimal number the way atoi reads it ("12abc" is 12,
  // "abc" is 0), keeping the low 32 bits; fallback when the key is missing or
  // its value is empty. Values are written with "%d", so hexadecimal forms
  // are not read.
  std::int32_t GetInt(std::u16string_view section, std::u16string_view key,
                      std::int32_t fallback) const;

  // Writes the value, creating the file when it is missing (never its
  // folder), and replaces the file atomically. False when nothing was
  // stored: a missing folder, a file that exists but cannot be read, a
  // failed write, or names and values IniText::Set refuses.
  bool WriteString(std::u16string_view section, std::u16string_view key,
                   std::u16string_view text) const;
  // Writes the value as "%d" decimal text.
  bool WriteInt(std::u16string_view section, std::u16string_view key, std::int32_t value) const;

  // Writes several keys of one section, in order, with one replacement of
  // the file: all are stored, or (when IniText::Set refuses one, or the
  // write fails) none.
  struct Entry {
    std::u16string_view key;
    std::u16string value;
  };
  bool WriteStrings(std::u16string_view section, std::span<const Entry> entries) const;

 private:
  std::optional<IniText> Load() const;

  std::string path_;
};

}  // namespace qm

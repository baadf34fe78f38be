/*
 * Keeps registry-like keys in plain files: each key is a folder under the root, and its values sit
 * in a ".values" text file with one "type TAB name TAB data" line per value, names and data
 * escaped. Key paths are split on backslashes; each part must pass IsValidKeyName, and lookups of
 * folders and values ignore ASCII letter case. RegistryStore::Walk resolves or creates the folders
 * and hands back a RegistryKey. Writes hold an flock on the key's ".lock" across reading, changing
 * and atomically rewriting the whole values file, while reads take no lock.
 */
#include "storage/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "storage/atomic_file.h"
#include "storage/data_folder.h"
#include "storage/ini_file.h"
#include "storage/text.h"

namespace qm {

namespace {

constexpr char kValuesFile[] = ".values";
constexpr char kValuesHeader[] =
    "# Quillmark settings key: one value per line, type TAB name TAB data";

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendUnitEscape(std::u16string& out, char16_t c) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
}

// Tabs, line breaks and other control characters are escaped, which keeps every value on one line
// with exactly three tab-separated fields. A backslash is doubled, and lone surrogates are
// escaped, while valid pairs pass through whole so the UTF-8 conversion sees a complete code
// point.
std::string Escape(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      out += u"\\\\";
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out.push_back(c);
      out.push_back(text[++i]);
    } else if (c < 0x20 || c == 0x7F || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUnitEscape(out, c);
    } else {
      out.push_back(c);
    }
  }
  return WideToUtf8(out);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::optional<std::u16string> Unescape(std::string_view utf8) {
  const std::u16string text = Utf8ToWide(utf8);
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'\\') {
      out.push_back(u'\\');
      ++i;
      continue;
    }
    if (i + 5 >= text.size() || text[i + 1] != u'u') return std::nullopt;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
      const int digit = HexDigit(text[k]);
      if (digit < 0) return std::nullopt;
      unit = unit * 16 + digit;
    }
    out.push_back(static_cast<char16_t>(unit));
    i += 5;
  }
  return out;
}

enum class ValueType { kString, kDword };

struct Value {
  ValueType type;
  std::u16string name;
  std::u16string data;
};

// Accepts 1 to 10 decimal digits with no sign. The length cap keeps the 64-bit sum no higher than
// 9999999999, and anything above 4294967295 is rejected.
std::optional<std::uint32_t> ParseDword(std::u16string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Lines without exactly two tabs, with an unknown type or with invalid digits for dword are not
// values; FindValue skips them, and they stay in the file on rewrite, like the header line.
std::optional<Value> ParseValue(std::string_view line) {
  const auto tab1 = line.find('\t');
  if (tab1 == line.npos) return std::nullopt;
  const auto tab2 = line.find('\t', tab1 + 1);
  if (tab2 == line.npos || line.find('\t', tab2 + 1) != line.npos) return std::nullopt;
  const std::string_view type = line.substr(0, tab1);
  std::optional<std::u16string> name = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
  std::optional<std::u16string> data = Unescape(line.substr(tab2 + 1));
  if (!name || !data) return std::nullopt;
  if (type == "sz") return Value{ValueType::kString, std::move(*name), std::move(*data)};
  if (type == "dword" && ParseDword(*data)) {
    return Value{ValueType::kDword, std::move(*name), std::move(*data)};
  }
  return std::nullopt;
}

std::string FormatValue(const Value& value) {
  return std::string(value.type == ValueType::kString ? "sz" : "dword") + '\t' +
         Escape(value.name) + '\t' + Escape(value.data);
}

// The lines of a values file; nullopt when it exists but cannot be read.
std::optional<std::vector<std::string>> LoadLines(const std::string& path) {
  std::string bytes;
  // Any result other than kFailed, including a missing file, continues; a missing file gives an
  // empty list.
  const FileRead read = ReadFileBytes(path, bytes);
  if (read == FileRead::kFailed) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Input ending in LF yields no empty last line, because the loop stops once start reaches the
  // size: "a\nb\n" gives a and b.
  while (start < bytes.size()) {
    auto end = bytes.find('\n', start);
    if (end == bytes.npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    // Dropping CR lets hand-edited CR LF files parse.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool StoreLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line, the last one too, ends with LF, which is the form LoadLines splits.
  for (const std::string& line : lines) bytes += line + '\n';
  return WriteFileAtomically(path, bytes);
}

// Folder names are stored as UTF-8, so a name must come back unchanged from the round trip;
// ".values" in any letter case is refused because that name belongs to the values file.
bool IsValidKeyName(std::u16string_view name) {
  return IsSafeFileName(name) && Utf8ToWide(WideToUtf8(name)) == name &&
         !EqualsIgnoringCase(name, u".values");
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name of the subfolder of folder that is the key name: the exact
// spelling first, else any spelling that differs only in letter case.
std::optional<std::string> FindSubkeyFolder(const std::string& folder, std::u16string_view name) {
  // The exact spelling is tried first to avoid scanning the folder. A case-insensitive hit returns
  // the spelling on disk, and if several folders differ only in case, the directory order decides
  // which one is returned.
  const std::string exact = WideToUtf8(name);
  if (IsFolder(folder + exact)) return exact;
  std::error_code ec;
  // An error while iterating ends the loop, and the name counts as not found.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::error_code type_ec;
    if (it->is_directory(type_ec) && EqualsIgnoringCase(Utf8ToWide(entry), name)) return entry;
  }
  return std::nullopt;
}

// An empty path gives an empty list, which Walk resolves to the root itself; "A\\B" gives A and B.
std::optional<std::vector<std::u16string>> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string> names;
  if (path.empty()) return names;
  for (std::size_t start = 0;;) {
    const auto end = path.find(u'\\', start);
    const std::u16string_view name = path.substr(start, end == path.npos ? path.npos : end - start);
    if (!IsValidKeyName(name)) return std::nullopt;
    names.emplace_back(name);
    if (end == path.npos) return names;
    start = end + 1;
  }
}

}  // namespace

std::string UserRegistryFolder(const std::string& dataFolder) {
  return dataFolder + "registry/";
}

RegistryStore::RegistryStore(std::string rootFolder) : root_(std::move(rootFolder)) {
  // Ensures a trailing slash, because key folder names are appended directly.
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

std::optional<RegistryKey> RegistryStore::OpenKey(std::u16string_view path) const {
  return Walk(path, false);
}

std::optional<RegistryKey> RegistryStore::CreateKey(std::u16string_view path) const {
  return Walk(path, true);
}

// Existing levels keep their on-disk spelling; with create, missing levels are made with mode
// 0700. The returned key's folder always ends with '/'.
std::optional<RegistryKey> RegistryStore::Walk(std::u16string_view path, bool create) const {
  const auto names = SplitKeyPath(path);
  if (!names) return std::nullopt;
  if (create && !CreateFolders(root_)) return std::nullopt;
  if (!IsFolder(root_)) return std::nullopt;
  std::string folder = root_;
  for (const std::u16string& name : *names) {
    std::optional<std::string> found = FindSubkeyFolder(folder, name);
    if (!found) {
      if (!create) return std::nullopt;
      found = WideToUtf8(name);
      // A failed mkdir is accepted when the folder now exists, for example when another process
      // created it in between.
      if (::mkdir((folder + *found).c_str(), 0700) != 0 && !IsFolder(folder + *found)) {
        return std::nullopt;
      }
    }
    folder += *found + '/';
  }
  return RegistryKey(folder);
}

namespace {

// The index of the first line holding the named value, or -1.
std::ptrdiff_t FindValue(const std::vector<std::string>& lines, std::u16string_view name,
                         std::optional<Value>* value = nullptr) {
  // The first parsing line whose name matches without ASCII case wins.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<Value> parsed = ParseValue(lines[i]);
    if (parsed && EqualsIgnoringCase(parsed->name, name)) {
      if (value != nullptr) *value = std::move(parsed);
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

// Holds the key's write lock: an exclusive flock on ".lock" in the key's
// folder. Writers of one key take turns, so the agent writing DevicePlug and
// the frame writing ExitDeviceName at the same moment keep each other's
// values. Without the lock file (a read-only folder) the write goes ahead.
class KeyWriteLock {
 public:
  explicit KeyWriteLock(const std::string& valuesPath) {
    // Everything up to and including the last '/' of the values path, which is the key's folder.
    const std::string folder = valuesPath.substr(0, valuesPath.rfind('/') + 1);
    // O_NOFOLLOW makes the open fail when ".lock" is a symbolic link, and the write then goes
    // ahead without the lock.
    fd_ = open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      // The lock is retried only after an interruption by a signal; any other failure leaves it
      // untaken.
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~KeyWriteLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) close(fd_);
  }
  KeyWriteLock(const KeyWriteLock&) = delete;
  KeyWriteLock& operator=(const KeyWriteLock&) = delete;

 private:
  int fd_ = -1;
};

bool SetValue(const std::string& path, Value value) {
  // The lock spans load, change and store, so two writers cannot each base their rewrite on the
  // same old contents and drop the other's value.
  const KeyWriteLock lock(path);
  std::optional<std::vector<std::string>> lines = LoadLines(path);
  if (!lines) return false;
  // An empty or missing file starts with the header line.
  if (lines->empty()) lines->push_back(kValuesHeader);
  const std::ptrdiff_t at = FindValue(*lines, value.name);
  if (at >= 0) {
    (*lines)[static_cast<std::size_t>(at)] = FormatValue(value);
  } else {
    lines->push_back(FormatValue(value));
  }
  return StoreLines(path, *lines);
}

std::optional<Value> GetValue(const std::string& path, std::u16string_view name) {
  // An unreadable file reads the same as a missing value.
  const std::optional<std::vector<std::string>> lines = LoadLines(path);
  std::optional<Value> value;
  if (lines) FindValue(*lines, name, &value);
  return value;
}

}  // namespace

bool RegistryKey::SetString(std::u16string_view name, std::u16string_view value) const {
  return SetValue(folder_ + kValuesFile,
                  Value{ValueType::kString, std::u16string(name), std::u16string(value)});
}

bool RegistryKey::SetDword(std::u16string_view name, std::uint32_t value) const {
  return SetValue(folder_ + kValuesFile,
                  Value{ValueType::kDword, std::u16string(name), DecimalText(value)});
}

std::optional<std::u16string> RegistryKey::GetString(std::u16string_view name) const {
  std::optional<Value> value = GetValue(folder_ + kValuesFile, name);
  // The type must match, so a dword value asked for as a string gives nullopt.
  if (!value || value->type != ValueType::kString) return std::nullopt;
  return std::move(value->data);
}

std::optional<std::uint32_t> RegistryKey::GetDword(std::u16string_view name) const {
  const std::optional<Value> value = GetValue(folder_ + kValuesFile, name);
  if (!value || value->type != ValueType::kDword) return std::nullopt;
  return ParseDword(value->data);
}

bool RegistryKey::DeleteValue(std::u16string_view name) const {
  const std::string path = folder_ + kValuesFile;
  const KeyWriteLock lock(path);
  std::optional<std::vector<std::string>> lines = LoadLines(path);
  if (!lines) return false;
  // Every matching line is removed, not only the first. The result is false, and nothing is
  // rewritten, when no line matched.
  const auto removed = std::erase_if(*lines, [name](const std::string& line) {
    const std::optional<Value> value = ParseValue(line);
    return value && EqualsIgnoringCase(value->name, name);
  });
  return removed > 0 && StoreLines(path, *lines);
}

// Only folders whose names survive the UTF-8 round trip are listed. They are sorted ignoring ASCII
// case, with exact order breaking ties: b, A and a come out as A, a, b.
std::vector<std::u16string> RegistryKey::ListSubkeys() const {
  std::vector<std::u16string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::error_code type_ec;
    const std::u16string name = Utf8ToWide(entry);
    if (it->is_directory(type_ec) && WideToUtf8(name) == entry) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    const auto fold = [](std::u16string s) {
      for (char16_t& c : s) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      }
      return s;
    };
    const std::u16string fa = fold(a);
    const std::u16string fb = fold(b);
    return fa != fb ? fa < fb : a < b;
  });
  return names;
}

}  // namespace qm

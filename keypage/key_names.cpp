// Display names of keys: the key table (table.xml) and the user's layout.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "keypage/key_catalogue.h"
#include "controls/skin/skin_value.h"
#include "storage/text.h"

namespace qm {
namespace {

// Formats into a 16-byte buffer and widens the result: 0x1B with "CODE_%02x" gives "CODE_1b", and
// 0x5 with "VK:%x" gives "VK:5".
std::u16string Hex(std::uint32_t value, const char* format) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return Utf8ToWide(buffer);
}

// The keys whose name always comes from the key table, never from the layout.
constexpr std::pair<std::uint32_t, std::uint32_t> kTableNamedKeys[] = {
    {0x08, 0x09},
    {0x0C, 0x0D},
    {0x10, 0x14},
    {0x1B, 0x1B},
    {0x1D, 0x1D},
    {0x20, 0x2F},
    {0x5B, 0x5D},
    {0x60, 0x7B},
    {0x90, 0x91},
    {0xA0, 0xB7},
    {0xBA, 0xBB},
    {0xBD, 0xBD},
    {0xBF, 0xC0},
    {0xDB, 0xDB},
    {0xDD, 0xDE},
    {0xFF, 0xFF},
    {kMouseLeftDown, kMouseLeftDown},
    {kMouseRightDown, kMouseRightDown},
    {kMouseMiddleDown, kMouseMiddleDown},
};

// A linear scan over inclusive ranges: 0x70 lies in {0x60, 0x7B} and gives true, while 0x41 lies
// in no range and is named by the layout instead.
bool HasTableName(std::uint32_t value) {
  return std::any_of(
      std::begin(kTableNamedKeys), std::end(kTableNamedKeys),
      [value](const auto& range) { return value >= range.first && value <= range.second; });
}

}  // namespace

KeyNameTable::KeyNameTable(const std::string& path) {
  document_.LoadFile(path);
}

// Looks the code up under KEYTABLE as "CODE_xx". The lock is needed because one table is shared by
// every caller through KeyNameTableAt. Callers treat an empty result as no entry.
std::u16string KeyNameTable::Entry(std::uint32_t value) const {
  std::lock_guard lock(mutex_);
  return SkinValue(document_, u"KEYTABLE", Hex(value, "CODE_%02x"));
}

// Builds one table per path on first request and keeps it for the life of the process. The map
// holds it through unique_ptr, so the returned reference stays valid as later paths are added.
const KeyNameTable& KeyNameTableAt(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<KeyNameTable>> tables;
  std::lock_guard lock(mutex);
  std::unique_ptr<KeyNameTable>& table = tables[path];
  if (!table) table = std::make_unique<KeyNameTable>(path);
  return *table;
}

const KeyNameTable& LibraryKeyNames(const std::string& libraryFolder) {
  // The folder is joined to "table.xml" with no separator, so it must already end with one.
  return KeyNameTableAt(libraryFolder + "table.xml");
}

std::u16string KeyDisplayName(const KeyNameTable& names, std::uint32_t value,
                              const keyboard::KeyboardLayout& layout) {
  if (!HasTableName(value)) return LayoutKeyName(names, value, layout);
  std::u16string name = names.Entry(value);
  // A table-named key without an entry shows as "VK:" and lowercase hex.
  return name.empty() ? Hex(value, "VK:%x") : name;
}

std::u16string KeyDisplayName(const KeyNameTable& names, std::uint32_t value) {
  return KeyDisplayName(names, value, *keyboard::CurrentLayout());
}

std::u16string LayoutKeyName(const KeyNameTable& names, std::uint32_t vk,
                             const keyboard::KeyboardLayout& layout) {
  std::u16string name = names.Entry(vk);
  if (name.empty()) name = Hex(vk, "%x");
  // A table name containing "VK:" is returned as is, and the layout is not asked.
  if (name.find(u"VK:") != std::u16string::npos) return name;
  const std::u16string typed = layout.CharacterOf(vk);
  // When the layout types nothing for the key, the table name or the bare hex stays.
  if (typed.empty()) return name;
  // Captions take "&" as the mark of a mnemonic; "&&" shows one "&".
  return typed == u"&" ? u"&&" : typed;
}

std::u16string LayoutKeyName(const KeyNameTable& names, std::uint32_t vk) {
  return LayoutKeyName(names, vk, *keyboard::CurrentLayout());
}

}  // namespace qm

// Display names of keys: the key table (table.xml) and the user's layout.
#include <cstdio>
#include <map>
#include <memory>

#include "keypage/key_catalogue.h"
#include "keypage/skin_value.h"
#include "storage/text.h"

namespace qm {
namespace {

std::u16string Hex(std::uint32_t value, const char* format) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return Utf8ToWide(buffer);
}

// The keys whose name always comes from the key table, never from the layout.
bool HasTableName(std::uint32_t value) {
  auto in = [value](std::uint32_t low, std::uint32_t high) {
    return value >= low && value <= high;
  };
  switch (value) {
    case kMouseLeftDown:
    case kMouseRightDown:
    case kMouseMiddleDown:
    case 0x08:
    case 0x09:
    case 0x0C:
    case 0x0D:
    case 0x1B:
    case 0x1D:
    case 0x90:
    case 0x91:
    case 0xBA:
    case 0xBB:
    case 0xBD:
    case 0xBF:
    case 0xC0:
    case 0xDB:
    case 0xDD:
    case 0xDE:
    case 0xFF:
      return true;
    default:
      return in(0x10, 0x14) || in(0x20, 0x2F) || in(0x5B, 0x5D) || in(0x60, 0x7B) || in(0xA0, 0xB7);
  }
}

}  // namespace

KeyNameTable::KeyNameTable(const std::string& path) {
  document_.LoadFile(path);
}

std::u16string KeyNameTable::Entry(std::uint32_t value) const {
  std::lock_guard lock(mutex_);
  return SkinValue(document_, u"KEYTABLE", Hex(value, "CODE_%02x"));
}

const KeyNameTable& KeyNameTableAt(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<KeyNameTable>> tables;
  std::lock_guard lock(mutex);
  std::unique_ptr<KeyNameTable>& table = tables[path];
  if (!table) table = std::make_unique<KeyNameTable>(path);
  return *table;
}

const KeyNameTable& LibraryKeyNames(const std::string& libraryFolder) {
  return KeyNameTableAt(libraryFolder + "table.xml");
}

std::u16string KeyDisplayName(const KeyNameTable& names, std::uint32_t value,
                              const keyboard::KeyboardLayout& layout) {
  if (!HasTableName(value)) return LayoutKeyName(names, value, layout);
  std::u16string name = names.Entry(value);
  return name.empty() ? Hex(value, "VK:%x") : name;
}

std::u16string KeyDisplayName(const KeyNameTable& names, std::uint32_t value) {
  return KeyDisplayName(names, value, *keyboard::CurrentLayout());
}

std::u16string LayoutKeyName(const KeyNameTable& names, std::uint32_t vk,
                             const keyboard::KeyboardLayout& layout) {
  std::u16string name = names.Entry(vk);
  if (name.empty()) name = Hex(vk, "%x");
  if (name.find(u"VK:") != std::u16string::npos) return name;
  const std::u16string typed = layout.CharacterOf(vk);
  if (typed.empty()) return name;
  // Captions take "&" as the mark of a mnemonic; "&&" shows one "&".
  return typed == u"&" ? u"&&" : typed;
}

std::u16string LayoutKeyName(const KeyNameTable& names, std::uint32_t vk) {
  return LayoutKeyName(names, vk, *keyboard::CurrentLayout());
}

}  // namespace qm

/*
 * Exercises RegistryStore, which maps backslash-separated key paths to nested folders under a root
 * folder. The key objects it returns keep typed, named values in a ".values" file inside their
 * folder. Key and value names match regardless of case, and a key keeps the spelling it was first
 * created with. Writes keep values that other objects or processes stored in the meantime. Lines
 * that cannot be parsed are skipped when reading and kept as they are when writing.
 */
#include "storage/registry_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "storage/text.h"
#include "temp_dir.h"

namespace qm {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(RegistryStore, KeysExistOnlyOnceCreatedAndMatchWithoutCase) {
  TempDir dir;
  const RegistryStore store(dir.folder() + "registry/");
  // Opening never creates anything; not even the root folder appears.
  EXPECT_FALSE(store.OpenKey(u"SOFTWARE\\Quillmark"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("registry")));

  const auto created = store.CreateKey(u"SOFTWARE\\Quillmark\\Keyboard");
  ASSERT_TRUE(created);
  // Creating makes every missing key along the path, each as a folder spelled as given.
  EXPECT_EQ(created->folder(), dir.folder() + "registry/SOFTWARE/Quillmark/Keyboard/");
  // New key folders are open to their owner only.
  EXPECT_EQ(std::filesystem::status(dir.file("registry/SOFTWARE")).permissions(),
            std::filesystem::perms::owner_all);

  const auto opened = store.OpenKey(u"Software\\QUILLMARK");
  ASSERT_TRUE(opened);
  // The key is found under the spelling it was created with, not under the one asked for.
  EXPECT_EQ(opened->folder(), dir.folder() + "registry/SOFTWARE/Quillmark/");
  // Creating with another spelling reuses the key.
  ASSERT_TRUE(store.CreateKey(u"software\\quillmark\\Mouse"));
  // Mouse lands beside Keyboard rather than in a second folder spelled another way.
  EXPECT_EQ(opened->ListSubkeys(), (std::vector<std::u16string>{u"Keyboard", u"Mouse"}));
  EXPECT_TRUE(store.OpenKey(u""));  // the root
}

TEST(RegistryStore, InvalidKeyPathsAreRefused) {
  TempDir dir;
  const RegistryStore store(dir.folder());
  for (std::u16string_view path :
       {u"..", u"A\\..\\B", u"A\\\\B", u"\\A", u"A\\", u"a/b", u".values", u"A\\.VALUES"}) {
    EXPECT_FALSE(store.CreateKey(path)) << std::string(path.begin(), path.end());
  }
  // The refused paths leave the root folder empty.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

TEST(RegistryStore, ValuesKeepTheirTypeAndText) {
  TempDir dir;
  const auto key = RegistryStore(dir.folder()).CreateKey(u"SOFTWARE\\Quillmark");
  ASSERT_TRUE(key);
  // The value mixes a tab, CR LF, a backslash, a character outside the basic plane and a lone
  // surrogate, and the values file must carry all of them back unchanged.
  const std::u16string odd(u"tab\there\r\nback\\slash \U0001F3B9 \xD800 end");
  ASSERT_TRUE(key->SetDword(u"DevicePlug", 4294967295u));
  ASSERT_TRUE(key->SetString(u"FWVersion", u"1.02"));
  ASSERT_TRUE(key->SetString(u"Odd\tName", odd));
  ASSERT_TRUE(key->SetString(u"", u""));
  // Names match regardless of case, so this replaces the 1.02 stored under FWVersion.
  ASSERT_TRUE(key->SetString(u"fwversion", u"1.03"));  // same value, other spelling

  EXPECT_EQ(key->GetDword(u"deviceplug"), 4294967295u);
  // A value can be read only as the type it was stored with.
  EXPECT_EQ(key->GetString(u"DevicePlug"), std::nullopt);  // a number, not a string
  EXPECT_EQ(key->GetDword(u"FWVersion"), std::nullopt);
  EXPECT_EQ(key->GetString(u"FWVersion"), u"1.03");
  EXPECT_EQ(key->GetString(u"Odd\tName"), odd);
  EXPECT_EQ(key->GetString(u""), u"");
  EXPECT_EQ(key->GetString(u"Missing"), std::nullopt);

  EXPECT_TRUE(key->DeleteValue(u"FWVERSION"));
  // The value is already gone, so the second delete reports that nothing was removed.
  EXPECT_FALSE(key->DeleteValue(u"FWVersion"));
  EXPECT_EQ(key->GetString(u"FWVersion"), std::nullopt);
  EXPECT_EQ(key->GetDword(u"DevicePlug"), 4294967295u);
}

TEST(RegistryStore, ValuesFileIsPlainUtf8Lines) {
  TempDir dir;
  const auto key = RegistryStore(dir.folder()).CreateKey(u"K");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetDword(u"DevicePlug", 1));
  ASSERT_TRUE(key->SetString(u"ExitDeviceName", u"Käse\\1\n"));
  EXPECT_EQ(ReadBytes(key->folder() + ".values"),
            "# Quillmark settings key: one value per line, type TAB name TAB data\n"
            "dword\tDevicePlug\t1\n"
            "sz\tExitDeviceName\tK\xC3\xA4se\\\\1\\u000A\n");
}

TEST(RegistryStore, DamagedLinesAreSkippedByReadsAndKeptByWrites) {
  TempDir dir;
  const auto key = RegistryStore(dir.folder()).CreateKey(u"K");
  ASSERT_TRUE(key);
  // Every line but the last is damaged: bytes that form no line, a dword that is no number, one
  // above 4294967295, an unknown escape, an extra tab, and an unknown type.
  const std::string damaged =
      "garbage \xFF\n"
      "dword\tA\tnot a number\n"
      "dword\tB\t4294967296\n"
      "sz\tC\tbad \\x escape\n"
      "sz\tD\ttoo\tmany\n"
      "qword\tE\t1\n"
      "sz\tF\tfine\n";
  WriteBytes(key->folder() + ".values", damaged);
  for (std::u16string_view name : {u"A", u"B", u"C", u"D", u"E"}) {
    EXPECT_FALSE(key->GetString(name) || key->GetDword(name));
  }
  EXPECT_EQ(key->GetString(u"F"), u"fine");
  ASSERT_TRUE(key->SetDword(u"A", 3));
  // The write leaves each damaged line byte for byte, including the unreadable A, and appends the
  // new A after them.
  EXPECT_EQ(ReadBytes(key->folder() + ".values"), damaged + "dword\tA\t3\n");
}

TEST(RegistryStore, WritersOfDifferentValuesKeepEachOther) {
  TempDir dir;
  // Two processes each with its own store object, writing in turn.
  const auto agent = RegistryStore(dir.folder()).CreateKey(u"SOFTWARE\\Quillmark");
  const auto frame = RegistryStore(dir.folder()).OpenKey(u"Software\\Quillmark");
  ASSERT_TRUE(agent && frame);
  ASSERT_TRUE(agent->SetDword(u"DevicePlug", 1));
  ASSERT_TRUE(frame->SetString(u"ExitDeviceName", u"Keyboard"));
  ASSERT_TRUE(agent->SetString(u"FWVersion", u"1.0"));
  // Each object sees the values the other wrote, and each write kept the values set before it.
  EXPECT_EQ(frame->GetDword(u"DevicePlug"), 1u);
  EXPECT_EQ(agent->GetString(u"ExitDeviceName"), u"Keyboard");
  EXPECT_EQ(frame->GetString(u"FWVersion"), u"1.0");
}

TEST(RegistryStore, ProcessesWritingAtOnceKeepEveryValue) {
  TempDir dir;
  const auto key = RegistryStore(dir.folder()).CreateKey(u"SOFTWARE\\Quillmark");
  ASSERT_TRUE(key);
  constexpr int kWrites = 60;
  // After the fork, parent and child write 60 different values each into the same key at the same
  // time.
  const pid_t child = fork();
  if (child == 0) {
    bool ok = true;
    for (int i = 0; i < kWrites; ++i) ok = key->SetDword(u"Child" + DecimalText(i), 1) && ok;
    _exit(ok ? 0 : 1);
  }
  for (int i = 0; i < kWrites; ++i) EXPECT_TRUE(key->SetDword(u"Parent" + DecimalText(i), 2));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(key->GetDword(u"Child" + DecimalText(i)), 1u) << i;
    EXPECT_EQ(key->GetDword(u"Parent" + DecimalText(i)), 2u) << i;
  }
  // ListSubkeys does not report the lock file that the writers use inside the key folder.
  EXPECT_TRUE(key->ListSubkeys().empty());  // the lock file is no subkey
}

TEST(RegistryStore, AKeyRemovedAfterOpeningStoresNothing) {
  TempDir dir;
  const auto key = RegistryStore(dir.folder()).CreateKey(u"A\\B");
  ASSERT_TRUE(key);
  std::filesystem::remove_all(dir.file("A"));
  // Once its folder is removed, the key refuses to write and does not bring the folder back.
  EXPECT_FALSE(key->SetDword(u"X", 1));
  EXPECT_FALSE(std::filesystem::exists(dir.file("A")));
  EXPECT_TRUE(key->ListSubkeys().empty());
}

}  // namespace
}  // namespace qm

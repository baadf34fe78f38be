// The writers of the profile and macro files never destroy what they could
// not read: a file that cannot be read is left alone, and one that is not
// well-formed keeps its bytes beside it before a new document replaces it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "storage/macro_file.h"
#include "storage/profile_file.h"
#include "storage/text.h"
#include "temp_dir.h"

namespace qm {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The two writers that update an XML file in place, each with the name of
// its file in a folder.
struct Writer {
  const char* what;
  const char* file;
  std::function<bool(const std::string& folder)> write;
  std::function<bool(const std::string& folder)> readsBack;
};

ProfileSettings AProfile() {
  ProfileSettings p;
  std::memset(&p, 0, sizeof p);
  ValidateProfile(p, true, 2);
  p.lighting.byLightEffect = 7;
  p.buttons[9].byBtnFun = 0x41;
  return p;
}

MacroInfo AMacro() {
  MacroInfo m;
  std::memset(&m, 0, sizeof m);
  CopyToField(m.name, u"Combo");
  m.repeat = 3;
  m.events[0] = {0x01, 0x02, 0x1E};
  return m;
}

const Writer kWriters[] = {
    {"profile", "Mine.profile",
     [](const std::string& folder) { return WriteProfileFile(AProfile(), u"Mine", folder); },
     [](const std::string& folder) {
       ProfileSettings p;
       std::memset(&p, 0, sizeof p);
       return ReadProfileFile(u"Mine", folder, p) && p.lighting.byLightEffect == 7 &&
              p.buttons[9].byBtnFun == 0x41;
     }},
    {"macro", "Combo.macro",
     [](const std::string& folder) { return WriteMacroFile(folder, u"Combo", AMacro()); },
     [](const std::string& folder) {
       MacroInfo m;
       std::memset(&m, 0, sizeof m);
       return ReadMacroFile(folder, u"Combo", m) && m.repeat == 3 && m.events[0].map == 0x1E;
     }},
};

// Runs check as a user whom file permissions stop: root is not stopped by
// them, so as root it runs in a child process as the user nobody.
bool AsUnprivilegedUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST(KeptFiles, AFileThatCannotBeReadIsNeverWrittenOver) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    // The folder is open to every user, so only the file's own mode stops the reader.
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = dir.file(w.file);
    const std::string mine = "<root><hand-edited/></root>";
    WriteBytes(path, mine);
    ::chmod(path.c_str(), 0);
    EXPECT_TRUE(AsUnprivilegedUser([&] { return !w.write(dir.folder()); }))
        << "the write reports that nothing was stored";
    EXPECT_EQ(ReadBytes(path), mine);
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1u) << "nothing set aside, nothing left behind";
  }
}

TEST(KeptFiles, AFileThatIsNotWellFormedIsSetAsideBeforeItIsReplaced) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const std::string path = dir.file(w.file);
    // A hand edit with a typo, then another one after the first was set aside.
    const std::string first = "<root><Lighting><byLightEffect>3</byLightEfect></Lighting></root>";
    const std::string second = "<root>\xFF\xFE</rot>";
    WriteBytes(path, first);
    ASSERT_TRUE(w.write(dir.folder()));
    EXPECT_TRUE(w.readsBack(dir.folder()));
    EXPECT_EQ(ReadBytes(path + ".malformed"), first);

    WriteBytes(path, second);
    ASSERT_TRUE(w.write(dir.folder()));
    EXPECT_TRUE(w.readsBack(dir.folder()));
    EXPECT_EQ(ReadBytes(path + ".malformed"), first) << "an earlier copy is kept";
    EXPECT_EQ(ReadBytes(path + ".malformed-2"), second);

    // A well-formed file is updated in place and nothing is set aside.
    ASSERT_TRUE(w.write(dir.folder()));
    EXPECT_FALSE(std::filesystem::exists(path + ".malformed-3"));
  }
}

TEST(KeptFiles, AnEmptyFileIsReplacedWithoutACopy) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    WriteBytes(dir.file(w.file), "");
    ASSERT_TRUE(w.write(dir.folder()));
    EXPECT_TRUE(w.readsBack(dir.folder()));
    EXPECT_FALSE(std::filesystem::exists(dir.file(w.file) + ".malformed"));
  }
}

}  // namespace
}  // namespace qm

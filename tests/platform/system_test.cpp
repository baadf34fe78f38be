/*
 * Checks the platform helpers against real processes, files and environment variables. It covers a
 * named single-instance lock held by a forked child, the private runtime folder with and without
 * XDG_RUNTIME_DIR, the folder of the running executable, and ShellOpen and StartDetached starting
 * programs or handing documents to xdg-open. The programs started are small shell scripts written
 * by each test. They record their arguments or state into a file, and WaitForFile polls for that
 * file because ShellOpen returns before the program has run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>

#include "platform/system/program_folder.h"
#include "platform/system/runtime_folder.h"
#include "platform/system/shell_open.h"
#include "platform/system/single_instance.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Waits for a file that a detached program writes.
bool WaitForFile(const std::string& path) {
  QElapsedTimer waited;
  waited.start();
  while (!fs::exists(path) && waited.elapsed() < 5000) usleep(5000);
  usleep(20000);  // let the writer finish its line
  return fs::exists(path);
}

// The script is made executable (0755), so ShellOpen sees an executable file rather than a
// document.
void WriteScript(const std::string& path, const std::string& body) {
  WriteBytes(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // had_ tells an unset variable from an empty one, so the destructor can unset again instead of
    // restoring an empty value.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  // Keeps the caller's pointer, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The forked child takes the lock, reports the result through the pipe and then sits in pause(),
// so the lock stays held until SIGKILL. That shows the lock is freed by the holder's death,
// without any Release.
TEST(SingleInstance, OnlyOneHolderAndTheLockIsFreedWhenTheHolderIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    SingleInstance lock;
    char byte = lock.Acquire("Quillmark_Agent_MUTEX") ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();  // until killed
    _exit(0);
  }
  char acquired = 0;
  // The blocking read makes the parent wait until the child has tried Acquire, so the checks below
  // never race it.
  ASSERT_EQ(read(ready[0], &acquired, 1), 1);
  ASSERT_EQ(acquired, 1);

  SingleInstance second;
  EXPECT_FALSE(second.Acquire("Quillmark_Agent_MUTEX"));
  EXPECT_TRUE(second.Acquire("Quillmark_Hub")) << "another name is another lock";

  kill(holder, SIGKILL);
  // The child is reaped so that it is fully gone before the lock is tried again.
  waitpid(holder, nullptr, 0);
  SingleInstance after;
  EXPECT_TRUE(after.Acquire("Quillmark_Agent_MUTEX"));
  SingleInstance again;
  EXPECT_FALSE(again.Acquire("Quillmark_Agent_MUTEX")) << "also within one process";
  // After Release, another object in the same process can take the name.
  after.Release();
  EXPECT_TRUE(again.Acquire("Quillmark_Agent_MUTEX"));
}

TEST(RuntimeFolder, IsPrivateAndFallsBackWithoutXdgRuntimeDir) {
  TempDir base;
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", base.path().c_str());
    std::string folder = RuntimeFolder();
    EXPECT_EQ(folder, base.folder() + "quillmark/");
    // Widening the folder to 0755 between calls checks that the next call sets it back to
    // owner-only.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(RuntimeFolder(), folder);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
        << "a folder opened to others is closed again";
  }
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    // The fallback carries the effective user id, so users sharing /tmp get separate folders.
    EXPECT_EQ(RuntimeFolder(), "/tmp/quillmark-" + std::to_string(geteuid()) + "/");
  }
  {
    // A folder planted as a link to elsewhere is not used.
    fs::create_directory(base.path() / "elsewhere");
    fs::create_directory(base.path() / "planted");
    fs::create_directory_symlink(base.path() / "elsewhere", base.path() / "planted" / "quillmark");
    ScopedEnv runtime("XDG_RUNTIME_DIR", (base.path() / "planted").c_str());
    EXPECT_EQ(RuntimeFolder(), "");
  }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(fs::path(folder + "platform_tests"), fs::canonical("/proc/self/exe"));
}

TEST(ShellOpen, StartsAnExecutableDirectlyWithoutAShell) {
  TempDir dir;
  std::string out = dir.file("out");
  // The name holds a quote, a dollar sign, a semicolon and spaces, which a shell would split or
  // expand. The output 0: shows the script got no arguments.
  std::string program = dir.file("it's a $program; x");
  WriteScript(program, "echo \"$#:$1\" > '" + out + "'\n");
  ASSERT_TRUE(ShellOpen(program));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadBytes(out), "0:\n");
}

TEST(ShellOpen, HandsDocumentsToXdgOpenAsOneArgument) {
  TempDir dir;
  std::string out = dir.file("out");
  WriteScript(dir.file("xdg-open"), "printf '%s|%s' \"$#\" \"$1\" > '" + out + "'\n");
  std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
  // The folder holding the recording xdg-open goes in front of the existing PATH, so the lookup
  // finds it first.
  ScopedEnv env("PATH", (dir.path().string() + ":" + path).c_str());
  std::string document = dir.file("notes; rm -rf x $(y).txt");
  WriteBytes(document, "text");
  ASSERT_TRUE(ShellOpen(document));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadBytes(out), "1|" + document);

  // On a FAT or NTFS stick every file is executable; a document stays a document.
  std::filesystem::remove(out);
  std::string onStick = dir.file("report.txt");
  // This file holds shell commands but has no #! line. The absent ran file afterwards shows it was
  // handed to xdg-open and never run.
  WriteBytes(onStick, "echo ran > " + dir.file("ran") + "\n");
  chmod(onStick.c_str(), 0755);
  ASSERT_TRUE(ShellOpen(onStick));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadBytes(out), "1|" + onStick);
  EXPECT_FALSE(fs::exists(dir.file("ran")));
}

TEST(ShellOpen, TheStartedProgramGetsNoOpenFilesOfOursAndIsNotOurChild) {
  TempDir dir;
  // A descriptor opened without close-on-exec, as a library might leave one.
  int inherited = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(inherited, 0);
  // Descriptor 200 is made by dup2 without close-on-exec; the script checks /proc/$$/fd/200 to see
  // whether it inherited it.
  ASSERT_EQ(dup2(inherited, 200), 200);
  close(inherited);
  std::string out = dir.file("out");
  std::string program = dir.file("trayicon");
  WriteScript(program, "[ -e /proc/$$/fd/200 ] && r=open || r=closed\necho $r > '" + out + "'\n");
  ASSERT_TRUE(ShellOpen(program));
  ASSERT_TRUE(WaitForFile(out));
  // It is closed only after the script has reported, so it was open during the whole start.
  close(200);
  EXPECT_EQ(ReadBytes(out), "closed\n");
  // waitpid(-1) with WNOHANG returning -1 and errno ECHILD means this process has no children at
  // all.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left, not even a zombie";
  EXPECT_EQ(errno, ECHILD);
}

TEST(ShellOpen, ReportsAProgramThatCannotBeStarted) {
  // Fails for a path that does not exist, and ShellOpen fails for an empty path.
  EXPECT_FALSE(StartDetached("/nonexistent/trayicon", {}));
  EXPECT_FALSE(ShellOpen(""));
  TempDir dir;
  std::string document = dir.file("document");
  WriteBytes(document, "echo ran > " + dir.file("ran") + "\n");
  ScopedEnv env("PATH", "/nonexistent");
  EXPECT_FALSE(ShellOpen(document)) << "no xdg-open to hand it to";
  // Executable, but not a program: never handed to a shell.
  chmod(document.c_str(), 0755);
  // Without a #! line the file is refused even when executable, rather than run through /bin/sh.
  EXPECT_FALSE(ShellOpen(document));
  EXPECT_FALSE(fs::exists(dir.file("ran")));
}

}  // namespace
}  // namespace qm::test

// quillmark-hub-start: how long the frame takes from exec to the first paint
// of the page inside it, and how much memory it takes at most.
//
//   quillmark-hub-start QUILLMARK [DEVICE_FOLDER] [RUNS]
//
// DEVICE_FOLDER holds the page library Setting.so with its skins (default:
// the keyboard's folder of the staged tree beside QUILLMARK). The frame runs
// on the display of the environment (or Qt's offscreen platform) with a
// private set of XDG folders in which that device is installed and plugged.
// Prints each run, then the median start time and the median and highest
// peak resident memory.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
  double startMs = -1;
  double peakMb = 0;
};

Run StartOnce(const std::string& program, const fs::path& work) {
  const fs::path report = work / "first-paint";
  fs::remove(report);
  std::vector<std::string> env = {
      "XDG_CONFIG_HOME=" + (work / "config").string(), "XDG_DATA_HOME=" + (work / "data").string(),
      "XDG_DATA_DIRS=" + (work / "none").string(), "XDG_RUNTIME_DIR=" + (work / "run").string(),
      "QUILLMARK_FIRST_PAINT_FILE=" + report.string()};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name.rfind("XDG_", 0) != 0 && name != "QUILLMARK_FIRST_PAINT_FILE") env.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};

  Run run;
  pid_t pid = 0;
  const long long started = MonotonicNs();
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return run;
  long long painted = 0;
  for (int i = 0; i < 10000 && painted == 0; ++i) {
    std::ifstream in(report);
    in >> painted;
    if (painted == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (painted != 0) run.startMs = static_cast<double>(painted - started) / 1e6;
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s QUILLMARK [DEVICE_FOLDER] [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path device =
      argc > 2 ? fs::absolute(argv[2])
               : fs::path(program).parent_path() / "../share/quillmark/devices/keyboard";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

  char pattern[] = "/tmp/qm-hub-start-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  fs::create_directories(work / "data/quillmark/devices");
  fs::create_directories(work / "config/Quillmark");
  fs::create_directories(work / "run");
  fs::permissions(work / "run", fs::perms::owner_all);
  std::ofstream(work / "data/quillmark/devices/Quillmark.ini")
      << "[Quillmark]\nDll=Setting.so\nPath=" << fs::canonical(device).string()
      << "\nSettingsFolder=Quillmark\n";
  std::ofstream(work / "config/Quillmark/config.ini") << "[Setting]\nPlug=1\n";

  std::vector<double> starts, peaks;
  StartOnce(program, work);  // warms the file cache
  for (int i = 0; i < runs; ++i) {
    const Run run = StartOnce(program, work);
    std::printf("run %2d: first paint %7.1f ms, peak memory %5.1f MB\n", i + 1, run.startMs,
                run.peakMb);
    if (run.startMs < 0) {
      std::fprintf(stderr, "the page was not painted\n");
      fs::remove_all(work);
      return 1;
    }
    starts.push_back(run.startMs);
    peaks.push_back(run.peakMb);
  }
  std::printf("median start %.1f ms; peak memory median %.1f MB, highest %.1f MB (%d runs)\n",
              Median(starts), Median(peaks), *std::max_element(peaks.begin(), peaks.end()), runs);
  fs::remove_all(work);
  return 0;
}

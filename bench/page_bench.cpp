// The settings page's start and end as the frame sees them: InitialPageInfo
// of the staged Setting.so until the page is painted, and UnIntialPageInfo.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "page_host.h"
#include "platform/window/quillmark_messages.h"

namespace {

// One application, a private configuration home and runtime folder for the
// whole run, and a host window with the library's exports.
struct PageBench {
  PageBench() {
    char config[] = "/tmp/qm-bench-XXXXXX";
    char runtime[] = "/tmp/qm-bench-XXXXXX";
    configHome = mkdtemp(config);
    runtimeHome = mkdtemp(runtime);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeHome.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = std::make_unique<QApplication>(argc, argv);
    host.Create(qm::kFrameTitle, qm::WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr);
    std::string error;
    ok = host.Open(QM_SETTING_SO, error);
    // Open showed a page; the runs start without one.
    host.uninitial();
  }
  ~PageBench() {
    host.Close();
    host.DestroyWindow();
    std::error_code ec;
    std::filesystem::remove_all(configHome, ec);
    std::filesystem::remove_all(runtimeHome, ec);
  }
  void Start() {
    host.initial(host.handle());
    if (qm::Window* page =
            qm::Window::FromHandle(qm::FindChildWindow(host.handle(), qm::kPageTitle))) {
      page->UpdateWindow();
    }
  }

  int argc = 1;
  char name[16] = "quillmark-bench";
  char* argv[2] = {name, nullptr};
  std::string configHome;
  std::string runtimeHome;
  std::unique_ptr<QApplication> app;
  qm::PageHost host;
  bool ok = false;
};

PageBench& Bench() {
  static PageBench bench;
  return bench;
}

void BM_PageStart(benchmark::State& state) {
  PageBench& bench = Bench();
  if (!bench.ok) state.SkipWithError("Setting.so could not be loaded");
  for (auto _ : state) {
    bench.Start();
    state.PauseTiming();
    bench.host.uninitial();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PageStart)->Name("PageStart")->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PageEnd(benchmark::State& state) {
  PageBench& bench = Bench();
  if (!bench.ok) state.SkipWithError("Setting.so could not be loaded");
  for (auto _ : state) {
    state.PauseTiming();
    bench.Start();
    state.ResumeTiming();
    bench.host.uninitial();
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PageEnd)
    ->Name("PageStart/UnIntialPageInfo")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

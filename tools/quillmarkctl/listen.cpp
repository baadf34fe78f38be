/*
 * Stands in for a window on the bus and prints each message it gets. One PrintingWindow takes the
 * top title, and another takes the child title when there is one. The top title is registered with
 * the bus, and the Qt event loop then runs until a termination signal quits it. Printing is
 * switched on only once setup has succeeded and off again before teardown.
 */
#include "tools/quillmarkctl/listen.h"

#include <QApplication>
#include <cstdio>

#include "platform/bus/bus_server.h"
#include "platform/window/application.h"
#include "platform/window/window.h"

namespace qm::ctl {
namespace {

// Prints one line per message: "PATH 0xMSG 0xWPARAM 0xLPARAM".
class PrintingWindow : public Window {
 public:
  explicit PrintingWindow(std::string path) : path_(std::move(path)) {}
  void SetPrinting(bool on) { printing_ = on; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (printing_) {
      // The message and both parameters print in hexadecimal. lParam goes through uint64_t, so a
      // negative value prints as its full 64-bit pattern.
      std::printf("%s 0x%x 0x%llx 0x%llx\n", path_.c_str(), msg,
                  static_cast<unsigned long long>(wParam),
                  static_cast<unsigned long long>(static_cast<std::uint64_t>(lParam)));
      std::fflush(stdout);
    }
    // Nothing reaches the default processing: a WM_CLOSE from outside is printed, not obeyed.
    return 0;
  }

 private:
  std::string path_;
  bool printing_ = false;
};

std::string Utf8(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

}  // namespace

int Listen(int argc, char** argv, const TitlePath& path) {
  PrepareQtPlatform();
  QApplication app(argc, argv);
  OnTerminationSignal([] { QApplication::quit(); });

  std::string topPath = Utf8(path.top);
  PrintingWindow top(topPath);
  PrintingWindow child(topPath + "/" + Utf8(path.child));
  if (!top.Create(path.top, WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr)) return 1;
  if (!path.child.empty() && !child.Create(path.child, WS_CHILD, 0, QRect(0, 0, 1, 1), &top)) {
    return 1;
  }
  // Only the top title is registered. Messages for the child can reach it only through the top
  // window.
  if (!bus::Listening(path.top)) {
    std::fprintf(stderr, "quillmarkctl: cannot listen as %s\n", topPath.c_str());
    return 1;
  }
  // Messages raised while the windows were created go unprinted, since printing starts only here.
  // Printing stops before DestroyWindow, so teardown messages are not printed either.
  top.SetPrinting(true);
  child.SetPrinting(true);
  app.exec();
  top.SetPrinting(false);
  child.SetPrinting(false);
  top.DestroyWindow();
  return 0;
}

}  // namespace qm::ctl

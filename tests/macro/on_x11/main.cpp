// The main of the macro editor's tests on a real X server: a private Xvfb is
// started before the application, so the editor's windows are real X windows
// that xdotool can click and the hook library's X connection sees the keys
// typed. Without Xvfb the tests skip themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "temp_dir.h"
#include "xtest_server.h"

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
  testing::InitGoogleTest(&argc, argv);
  qm::test::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  std::unique_ptr<qm::test::XTestServer> server;
  if (!listing && access("/usr/bin/Xvfb", X_OK) == 0) {
    server = std::make_unique<qm::test::XTestServer>();
  }
  if (server != nullptr && server->ready()) {
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else {
    unsetenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}

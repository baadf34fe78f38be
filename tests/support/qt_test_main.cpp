// The main of every test program that makes windows: each test process gets
// its own runtime folder (the per-user bus and the single-instance locks), so
// test programs running side by side never see each other's windows, and Qt's
// offscreen platform unless a test run asks for another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "temp_dir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qm::test::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

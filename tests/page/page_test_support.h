// What the page tests share: a private configuration home, the staged skin
// pack as the library's resources, and running a modal dialog with a
// scripted user.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "keypage/page_globals.h"
#include "platform/window/window.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {

inline std::string KeyboardFolder() {
  return std::string(QM_SKIN_SHARE) + "/devices/keyboard/";
}

// Every test gets its own configuration home, so the data folder is fresh.
class PageResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldHome_ = old != nullptr ? old : "";
    hadHome_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    LibraryResources().Load(KeyboardFolder());
  }
  void TearDown() override {
    if (hadHome_) {
      setenv("XDG_CONFIG_HOME", oldHome_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    ProcessPending();
  }

  std::string DataFolder() const { return home.folder() + "Quillmark/"; }

  TempDir home;

 private:
  std::string oldHome_;
  bool hadHome_ = false;
};

// Plays the user of a modal dialog: once a visible window titled title
// exists, user() runs once with it, inside the dialog's modal loop. Keep the
// object alive across the call that runs the dialog.
class ModalUser {
 public:
  ModalUser(std::u16string_view title, std::function<void(Window&)> user)
      : title_(title), user_(std::move(user)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  bool ran() const { return ran_; }

 private:
  void Poll() {
    Window* dialog = Window::FromHandle(FindWindow(title_));
    if (dialog == nullptr || !dialog->IsWindowVisible()) return;
    timer_.stop();
    ran_ = true;
    user_(*dialog);
  }

  std::u16string title_;
  std::function<void(Window&)> user_;
  QTimer timer_;
  bool ran_ = false;
};

// The pointer goes there first, as a user's would: a button that holds the
// mouse to see it leave lets go on the way.
inline void ClickAt(Window& window, QPoint point) {
  QTest::mouseMove(window.widget(), point);
  ProcessPending();
  QTest::mouseClick(window.widget(), Qt::LeftButton, Qt::NoModifier, point);
}

inline void ClickCentre(Window& window) {
  ClickAt(window, window.GetClientRect().center());
}

inline void TypeKey(Window& window, Qt::Key key) {
  QTest::keyClick(window.widget(), key);
}

}  // namespace qm::test

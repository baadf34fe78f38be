// A key assignment dialog over the keyboard's skin pack, owned by a stand-in
// page that records what the dialog posts to it, with a hook library that
// writes down how the dialog drives it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "keypage/assign/key_assignment_dlg.h"
#include "keypage/page_globals.h"
#include "keypage/page_resources.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {

// The keyboard's device folder as the build stages it, with the recording
// hook library in place of KBHook.so.
inline void MakeLibraryFolder(const std::filesystem::path& folder, bool withHook) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::directory_iterator(QM_KEYBOARD_FOLDER)) {
    if (entry.path().filename() == "KBHook.so") continue;
    fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
  if (withHook) fs::create_symlink(QM_RECORDING_HOOK, folder / "KBHook.so");
}

// What the recording hook library was asked to do since the last clear.
inline std::string HookCalls() {
  void* library = dlopen(QM_RECORDING_HOOK, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return "<hook library not loaded>";
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(library, "recorded_hook_calls"));
  std::string out = calls != nullptr ? calls() : "";
  dlclose(library);
  return out;
}

inline void ClearHookCalls() {
  void* library = dlopen(QM_RECORDING_HOOK, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return;
  if (auto clear = reinterpret_cast<void (*)()>(dlsym(library, "clear_hook_calls"))) clear();
  dlclose(library);
}

class AssignTest : public testing::Test {
 protected:
  void SetUp() override { Build(true); }

  void Build(bool withHook) {
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    library = std::make_unique<TempDir>();
    MakeLibraryFolder(library->path(), withHook);
    resources.Load(library->folder());
    ClearHookCalls();
    ASSERT_TRUE(page.Create(u"Stand-in page", WS_VISIBLE, 0, QRect(0, 0, 1340, 640), nullptr));
    dialog = std::make_unique<CKeyAssignmentDlg>(resources);
    ASSERT_TRUE(dialog->Create(&page, &page));
  }

  void TearDown() override {
    Window::ReleaseCapture();
    dialog.reset();
    page.DestroyWindow();
    g_pageBusy = 0;
    ProcessPending();
  }

  // What the page does on a key click: the record, the dialog shown on its
  // page, the busy flag.
  void Open(ButtonInfo& record) {
    dialog->SetKeyRecord(&record);
    dialog->ShowWindow(true);
    dialog->ShowAssignment();
    g_pageBusy = 1;
    ProcessPending();
  }

  // A hovered button holds the mouse until it sees the pointer leave; on the
  // offscreen platform no pointer move reaches it, so the hold ends here, as
  // the pointer's way to the next button ends it on a desktop.
  void Click(Window& button) {
    Window::ReleaseCapture();
    QTest::mouseClick(button.widget(), Qt::LeftButton, {}, button.GetClientRect().center());
    ProcessPending();
  }

  // A key transition as the hook library posts it.
  void Hook(WPARAM code, LPARAM flags) {
    dialog->PostMessage(CKeyAssignmentDlg::kHookMessage, code, flags);
    ProcessPending();
  }

  std::string Install() const {
    return "install:" + std::to_string(static_cast<std::uint64_t>(dialog->handle()));
  }

  TempDir config;
  std::unique_ptr<TempDir> library;
  PageResources resources;
  RecordingWindow page;
  std::unique_ptr<CKeyAssignmentDlg> dialog;
};

}  // namespace qm::test

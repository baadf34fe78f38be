// A frame with installed devices in a test folder: descriptors, the devices'
// config.ini files, the user's registry, and devices whose page library is
// one of the test page libraries. Calls of the page libraries are read back
// from their log.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hub/hub_dlg.h"
#include "hub/warning_dlg.h"
#include "storage/registry_store.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {

class HubFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"data", "config", "registry", "devices"}) {
      std::filesystem::create_directories(dir.path() / folder);
    }
    setenv("QM_TEST_PAGE_LOG", dir.file("page.log").c_str(), 1);
    unsetenv("QM_TEST_PAGE_CONSUME");
    unsetenv("QM_TEST_PAGE_ANSWER");
  }
  void TearDown() override {
    frame.reset();
    unsetenv("QM_TEST_PAGE_LOG");
  }

  std::string DeviceFolder(const std::string& name) const {
    return dir.folder() + "devices/" + name;
  }

  // Installs a device whose page library is the test page of kind ("all",
  // "initial", "resident"); path is its descriptor's Path.
  void Install(const std::string& name, int plug, const std::string& kind = "all",
               const std::string& pathSuffix = "") {
    std::filesystem::create_directories(DeviceFolder(name));
    std::filesystem::copy_file(std::string(QM_TEST_PAGES) + kind + "/Setting.so",
                               DeviceFolder(name) + "/Setting.so",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir.file("data/" + name + ".ini"))
        << "[" << name << "]\nDll=Setting.so\nName=" << name
        << " device\nPath=" << DeviceFolder(name) + pathSuffix << "\nDeviceType=Keyboard\n";
    SetPlug(name, plug);
  }
  void SetPlug(const std::string& name, int plug) {
    const std::string folder = dir.folder() + "config/Corvane 20/" + name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/config.ini") << "[Setting]\nPlug=" << plug << "\nFWVersion=1.02\n";
  }
  RegistryKey UserKey(std::u16string_view subkey = {}) {
    std::u16string path(kUserSettingsKey);
    if (!subkey.empty()) path += u"\\" + std::u16string(subkey);
    return *RegistryStore(dir.folder() + "registry/").CreateKey(path);
  }
  void Remember(std::u16string_view name) { UserKey().SetString(u"ExitDeviceName", name); }

  HubFolders Folders() const {
    HubFolders folders;
    folders.frame = frameFolder;
    folders.devices.descriptorFolders = {dir.folder() + "data/"};
    folders.devices.configHome = dir.folder() + "config";
    folders.registry = dir.folder() + "registry/";
    return folders;
  }

  // Starts the frame; a warning it shows is answered with Enter.
  void Start() {
    frame = std::make_unique<CHubDlg>(Folders());
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this] {
      if (HWND warning = FindWindow(kFrameWarningTitle); warning != kNoWindow) {
        warningShown = true;
        SendMessage(warning, WM_KEYDOWN, kVkEnter, 1);
      }
    });
    answer.start(5);
    ASSERT_TRUE(frame->Create());
  }
  // Sends a message to the frame as if posted, then lets queued work run.
  void Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this] {
      if (HWND warning = FindWindow(kFrameWarningTitle); warning != kNoWindow) {
        warningShown = true;
        SendMessage(warning, WM_KEYDOWN, kVkEnter, 1);
      }
    });
    answer.start(5);
    frame->PostMessage(msg, wParam, lParam);
    ProcessPending();
  }
  bool RunUntilClosed() {
    return RunUntil([this] { return !frame->exists(); });
  }

  // The lines of the page libraries' log; with call, those of that call only
  // ("<folder> <call> <arguments>").
  std::vector<std::string> Calls(const std::string& call = {}) const {
    std::ifstream in(dir.file("page.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string folder, name;
      words >> folder >> name;
      if (call.empty() || name == call) lines.push_back(line);
    }
    return lines;
  }
  void ClearCalls() { std::ofstream(dir.file("page.log"), std::ios::trunc); }

  TempDir dir;
  std::string frameFolder = QM_HUB_SKINS;
  std::unique_ptr<CHubDlg> frame;
  bool warningShown = false;
};

}  // namespace qm::test

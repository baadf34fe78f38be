// A page inside a host window, with a stand-in for the agent that records
// what the page posts to it.
#pragma once

#include <memory>

#include "controls/error_box.h"
#include "keypage/page/page_info_dlg.h"
#include "page_test_support.h"
#include "platform/window/quillmark_messages.h"
#include "storage/config_file.h"
#include "storage/profile_file.h"
#include "storage/text.h"

namespace qm::test {

inline int g_errorBoxes = 0;

class PageTest : public PageResourcesTest {
 protected:
  void SetUp() override {
    PageResourcesTest::SetUp();
    g_errorBoxes = 0;
    SetErrorBoxHandler([] { ++g_errorBoxes; });
    ASSERT_TRUE(agent.Create(kAgentTitle, 0, 0, QRect(0, 0, 1, 1), nullptr));
    ASSERT_TRUE(host.Create(kFrameTitle, WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr));
  }
  void TearDown() override {
    page.reset();
    host.DestroyWindow();
    agent.DestroyWindow();
    SetErrorBoxHandler(nullptr);
    CPageInfoDlg::SetFileChooser(nullptr);
    g_pageBusy = 0;
    PageResourcesTest::TearDown();
  }

  // Starts the page and waits for its question to the agent.
  void StartPage() {
    page = std::make_unique<CPageInfoDlg>();
    ASSERT_TRUE(page->CreatePage(&host));
    ASSERT_TRUE(RunUntil([&] { return !agent.Of(UM_FIRMWARE_VERSION).empty(); }));
    agent.received.clear();
  }

  // What the agent received from the page, in order.
  std::vector<Received> ToAgent() {
    ProcessPending();
    RunUntil([] { return false; }, 50);
    return agent.Posted(UM_DEVICE_TOGGLE);
  }

  void Click(PageButton which) {
    ClickCentre(page->Button(which));
    ProcessPending();
  }

  std::string ProfilesFolder() const { return DataFolder() + "Profiles/"; }

  ProfileSettings StoredProfile(std::u16string_view name) {
    ProfileSettings profile{};
    EXPECT_TRUE(ReadProfileFile(name, ProfilesFolder(), profile));
    return profile;
  }

  RecordingWindow agent;
  RecordingWindow host;
  std::unique_ptr<CPageInfoDlg> page;
};

}  // namespace qm::test

// The lighting panel built from the staged skin pack inside a stand-in page
// window that records what the panel posts to it, with helpers that click
// and type as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "controls/error_box.h"
#include "keypage/lighting/lighting_dlg.h"
#include "keypage/page_globals.h"
#include "storage/records.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {

inline const std::string kDeviceFolder = QM_SKIN_SHARE "/devices/keyboard/";

inline int g_errorBoxes = 0;

class LightingTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    g_errorBoxes = 0;
    SetErrorBoxHandler([] { ++g_errorBoxes; });
    LibraryResources().Load(kDeviceFolder);
    ValidateProfile(profile, true, 1);
    ASSERT_TRUE(page.Create(u"Stand-in page", WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr));
    page.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.widget()));
    ASSERT_TRUE(dlg.Create(&page));
    Open();
  }
  void TearDown() override {
    Window::ReleaseCapture();
    dlg.DestroyWindow();
    page.DestroyWindow();
    ProcessPending();
    SetErrorBoxHandler(nullptr);
    g_pageBusy = 0;
  }

  // What the page does when its lighting button is pressed.
  void Open() {
    dlg.SetProfile(&profile);
    dlg.RefreshFromProfile();
    dlg.ShowWindow(true);
    ProcessPending();
  }

  // Client coordinates of the panel are those of the page: it sits at (0,0).
  // The mouse moves there first, as a user's does.
  void ClickAt(QPoint point) {
    QTest::mouseMove(page.widget(), point);
    ProcessPending();
    QTest::mouseClick(page.widget(), Qt::LeftButton, {}, point);
    ProcessPending();
  }
  QPoint CentreOf(Window& control) { return page.ScreenToClient(control.GetWindowRect().center()); }
  void Click(Window& control) { ClickAt(CentreOf(control)); }

  // Chooses an effect through the effect menu, scrolling it with its down
  // button until the effect's row is shown.
  void ChooseEffect(int effect) {
    Click(dlg.MenuButton());
    CBtnMenu* menu = dlg.EffectMenu();
    ASSERT_NE(menu, nullptr);
    while (effect - menu->FirstVisible() >= menu->VisibleRows()) {
      ClickIn(*menu->DownButton(), menu->DownButton()->GetClientRect().center());
    }
    ClickIn(*menu->Row(effect - menu->FirstVisible()), QPoint(20, 8));
  }

  void ClickIn(Window& window, QPoint point) {
    QTest::mouseMove(window.widget(), point);
    ProcessPending();
    QTest::mouseClick(window.widget(), Qt::LeftButton, {}, point);
    ProcessPending();
  }

  // The colour the panel shows at a point.
  COLORREF ShownAt(QPoint point) {
    const QColor c = dlg.widget()->grab(QRect(point, QSize(1, 1))).toImage().pixelColor(0, 0);
    return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue()));
  }

  void Type(CClrEdit& edit, const char* text) {
    edit.lineEdit()->selectAll();
    QTest::keyClicks(edit.lineEdit(), QString::fromLatin1(text));
    ProcessPending();
  }

  std::uint32_t* KeyColours() { return profile.colorSets[profile.lighting.byLightRGBNUM].colours; }
  std::u16string EditText(int channel) { return dlg.Edit(channel).GetText(); }

  TempDir config_;
  ProfileSettings profile{};
  RecordingWindow page;
  CLightingDlg dlg;
};

}  // namespace qm::test

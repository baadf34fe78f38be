#include "assign_shots.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "keypage/assign/key_assignment_dlg.h"
#include "keypage/key_catalogue.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"
#include "platform/window/window.h"

namespace qm::gallery {
namespace {

// Runs pending events three times so that posted messages and repaints take effect before a grab.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Ignores its parent and always returns the same desktop file path.
std::optional<QString> ChosenProgram(QWidget*) {
  return QStringLiteral("/usr/share/applications/org.gnome.Calculator.desktop");
}

// The dialog with the popup menu it opened drawn where it stands.
QImage WithMenu(CKeyAssignmentDlg& dialog) {
  // The menu has its own widget, so it is grabbed separately and painted at its offset from the
  // dialog: a menu at (500, 300) over a dialog at (400, 200) lands at (100, 100).
  QImage image = dialog.widget()->grab().toImage();
  if (CBtnMenu* menu = dialog.MediaMenu(); menu != nullptr && menu->exists()) {
    QPainter painter(&image);
    const QPoint at = menu->GetWindowRect().topLeft() - dialog.GetWindowRect().topLeft();
    painter.drawImage(at, menu->widget()->grab().toImage());
  }
  return image;
}

void ShootLanguage(PageResources& resources, const std::string& language,
                   std::vector<Shot>& shots) {
  // A stand-in page that owns the dialog and receives what it posts.
  Window page;
  // Untitled, so no other program finds it on the message bus.
  if (!page.Create(u"", 0, 0, QRect(0, 0, 1340, 640), nullptr)) return;
  CKeyAssignmentDlg dialog(resources);
  // When Create fails, this language adds no shots.
  if (!dialog.Create(&page, &page)) return;
  dialog.SetLaunchPicker(&ChosenProgram);
  // A zeroed record that the dialog edits.
  ButtonInfo record{};
  dialog.SetKeyRecord(&record);
  dialog.ShowWindow(true);
  dialog.ShowAssignment();
  Settle();
  const std::string prefix = "assign-" + language + "-";
  shots.push_back({prefix + "single-key-empty", dialog.widget()->grab().toImage()});
  // lParam 0 is a key press, as in the macro steps below, where 0x80 marks the release.
  dialog.SendMessage(CKeyAssignmentDlg::kHookMessage, 'B', 0);
  Settle();
  shots.push_back({prefix + "single-key-captured", dialog.widget()->grab().toImage()});

  // Switches to the media page first, so the media button is the one shown when it is clicked.
  dialog.SendMessage(WM_COMMAND, 0,
                     HandleToLParam(dialog.PageButton(CKeyAssignmentDlg::kMediaPage).handle()));
  dialog.SendMessage(WM_COMMAND, 0, HandleToLParam(dialog.MediaButton().handle()));
  Settle();
  shots.push_back({prefix + "media-menu-open", WithMenu(dialog)});
  // The chosen function goes in the high word of lParam.
  dialog.SendMessage(CKeyAssignmentDlg::kMediaChoiceMessage, 0, MAKELPARAM(0, kFuncMute));
  Settle();
  shots.push_back({prefix + "media-chosen", dialog.widget()->grab().toImage()});

  dialog.SendMessage(WM_COMMAND, 0,
                     HandleToLParam(dialog.PageButton(CKeyAssignmentDlg::kLaunchPage).handle()));
  dialog.SendMessage(WM_COMMAND, 0, HandleToLParam(dialog.LaunchButton().handle()));
  Settle();
  shots.push_back({prefix + "launch-chosen", dialog.widget()->grab().toImage()});

  // The macro page with a short recording: "Macro 1" in the empty folder.
  const auto click = [&](Window& button) {
    dialog.SendMessage(WM_COMMAND, 0, HandleToLParam(button.handle()));
  };
  click(dialog.PageButton(CKeyAssignmentDlg::kMacroPage));
  CMacroEditor& editor = dialog.MacroEditor();
  // The clock advances only by hand: Q goes down at 1000 and up at 1120, M goes down at 1420 and
  // up at 1540, and the mouse button goes down at 1840 and up at 1930.
  std::uint64_t now = 1000;
  editor.SetClock([&now] { return now; });
  click(*editor.Button(u"BUTTON_RECORD"));
  for (WPARAM key : {WPARAM{'Q'}, WPARAM{'M'}}) {
    dialog.SendMessage(CKeyAssignmentDlg::kHookMessage, key, 0);
    now += 120;
    dialog.SendMessage(CKeyAssignmentDlg::kHookMessage, key, 0x80);
    now += 300;
  }
  dialog.SendMessage(CKeyAssignmentDlg::kHookMessage, WM_LBUTTONDOWN, 0);
  now += 90;
  dialog.SendMessage(CKeyAssignmentDlg::kHookMessage, WM_LBUTTONUP, 0);
  click(*editor.Button(u"BUTTON_RECORD"));
  Settle();
  shots.push_back({prefix + "macro-recorded", dialog.widget()->grab().toImage()});
  // The global is cleared, so the next language's dialog starts with it at 0.
  g_pageBusy = 0;
  dialog.DestroyWindow();
  page.DestroyWindow();
}

}  // namespace

void AddKeyAssignmentShots(SkinPack& pack, std::vector<Shot>& shots) {
  // The dialog makes the user's data folder; the gallery's goes away with it.
  QTemporaryDir config;
  // saved copies the value because setenv may invalidate the pointer returned by getenv.
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
  PageResources resources;
  resources.Load(pack.folder);
  ShootLanguage(resources, "en", shots);
  // The Chinese shots are taken only when that language can be selected from the pack.
  if (resources.SelectLanguage(kLanguageSimplifiedChinese)) ShootLanguage(resources, "zh", shots);
  // Restores the caller's value, or unsets it if there was none, before the temporary folder is
  // deleted at scope end.
  if (previous != nullptr) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace qm::gallery

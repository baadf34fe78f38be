#include "macro_shots.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>

#include "kbhook/kbhook.h"
#include "keypage/macro/macro_dlg.h"
#include "keypage/macro/macro_list.h"
#include "keypage/page_globals.h"
#include "keypage/skin_language.h"

namespace qm::gallery {
namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A page stand-in: the dialog's owner, which receives its recording notes.
class Owner : public Window {
 public:
  Owner() { Create(u"", 0, 0, QRect(0, 0, 100, 100), nullptr); }
  ~Owner() override { DestroyWindow(); }
};

// What the recorder is fed for the recorded macro: a virtual key or mouse
// message, its transition flags and the time since the previous event.
struct Input {
  WPARAM code;
  LPARAM flags;
  std::uint64_t after;
};

constexpr Input kRecorded[] = {
    {0xA2, 0x00, 0},   // left Ctrl down
    {'C', 0x00, 85},   // C down
    {'C', 0x80, 120},  // C up
    {0xA2, 0x80, 64},  // left Ctrl up
    {WM_LBUTTONDOWN, 0, 1500}, {WM_LBUTTONUP, 0, 95},    {WM_RBUTTONDOWN, 0, 700},
    {WM_RBUTTONUP, 0, 110},    {0x70, 0x00, 2300},   // F1
    {0x70, 0x80, 90},          {0x0D, 0x01, 40000},  // keypad Enter, after longer than a delay can
                                                     // hold
    {0x0D, 0x81, 70},          {WM_MBUTTONDOWN, 0, 450}, {WM_MBUTTONUP, 0, 80},
    {0x20, 0x00, 300},                             // Space
    {0x20, 0x80, 100},         {0x26, 0x01, 250},  // Up arrow, an extended key
    {0x26, 0x81, 60},
};

class MacroShots {
 public:
  MacroShots(const SkinPack& pack, std::vector<Shot>& shots) : pack_(pack), shots_(shots) {}

  void Take() {
    // The dialog keeps its macros in the data folder: a private one, so the
    // user's own macros are neither read nor touched.
    QTemporaryDir home;
    if (!home.isValid()) return;
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // Recording loads the real hook library: it must not listen to the
    // desktop the gallery runs on, only to the program's own windows.
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    LibraryResources().Load(pack_.folder);
    Language("en", kLanguageEnglish);
    Language("zh", kLanguageSimplifiedChinese);
    LibraryResources().SelectLanguage(kLanguageEnglish);
    if (!oldDisplay.isNull()) qputenv("DISPLAY", oldDisplay);
    if (oldHome.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", oldHome);
    }
  }

 private:
  void Language(const std::string& code, int number) {
    LibraryResources().SelectLanguage(number);
    Owner page;
    CMacroDlg dialog;
    std::uint64_t now = 100000;
    dialog.SetClock([&now] { return now; });
    if (!dialog.Create(&page)) return;
    dialog.ShowWindow(true);
    dialog.PrepareMacroList();
    dialog.LoadCurrentMacro();
    Add("macro-editor-empty-" + code, dialog);

    Click(dialog, u"BUTTON_RECORD");
    for (const Input& input : kRecorded) {
      now += input.after;
      dialog.SendMessage(kbhook::kHookMessage, input.code, input.flags);
    }
    Add("macro-editor-recording-" + code, dialog);
    Click(dialog, u"BUTTON_RECORD");
    dialog.List().SetCurSel(4);
    dialog.RepeatEdit().SetText(u"3");
    Add("macro-editor-recorded-" + code, dialog);
    dialog.ShowWindow(false);
  }

  static void Click(CMacroDlg& dialog, std::u16string_view button) {
    if (CBitmapBtn* b = dialog.Button(button)) {
      dialog.SendMessage(WM_COMMAND, 0, HandleToLParam(b->handle()));
    }
  }

  void Add(const std::string& name, CMacroDlg& dialog) {
    Settle();
    shots_.push_back({name, dialog.widget()->grab().toImage()});
  }

  const SkinPack& pack_;
  std::vector<Shot>& shots_;
};

}  // namespace

void AddMacroShots(const SkinPack& pack, std::vector<Shot>& shots) {
  MacroShots(pack, shots).Take();
}

}  // namespace qm::gallery

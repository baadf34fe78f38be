/*
 * Writes the whole default skin pack below one root folder. That covers the agent's strings and
 * progress images, the keyboard page's images, their Skins.xml index, the control and key
 * rectangles, the per-language strings, the key name table and the hub frame's files. Pack::Write
 * runs these steps in a fixed order, and every file goes through SaveFile or SaveImage, which
 * create folders and throw std::runtime_error on any failed write. Images and their index entries
 * come from the same constant tables, and all geometry comes from the layout windows.
 */
#include "pack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "images.h"
#include "layout.h"
#include "strings_table.h"
#include "xml_file.h"

namespace skingen {
namespace {

// All paths are relative to root_. kSkins and kUk are built from kDevice, which is defined earlier
// in this file and is therefore initialised first.
const QString kDevice = QStringLiteral("devices/keyboard/");
const QString kSkins = kDevice + QStringLiteral("Skins/");
const QString kUk = kSkins + QStringLiteral("Languages/UK/");

// Image entries of Skins.xml: section, key, file name, and where it is
// drawn from. The page's and the lighting panel's state images also go into
// the "UK" folder.
struct ImageEntry {
  const char* section;
  const char* key;
  const char* file;
  // Takes no arguments, so every table row can hold a plain function pointer; drawers that take a
  // state are wrapped by Stated and Warn.
  QImage (*draw)();
  bool alsoUk;
};

// Binds a drawer and a state at compile time, e.g. Stated<PageImage, State::Hover> is a function
// returning PageImage(State::Hover).
template <QImage (*F)(State), State S>
QImage Stated() {
  return F(S);
}
// The same for WarnImage, with the dialog number fixed as well: Warn<2, State::Pressed>() draws
// WarnImage(2, State::Pressed).
template <int Section, State S>
QImage Warn() {
  return WarnImage(Section, S);
}

// Holds 21 rows. Each is drawn once in WriteKeyboardImages and named once in Skins.xml, so adding
// a row adds both the file and its entry. Keys such as MAIN_NORMAL repeat across sections.
const ImageEntry kImageEntries[] = {
    {"MAIN", "MAIN_NORMAL", "main_normal.jpg", Stated<PageImage, State::Normal>, true},
    {"MAIN", "MAIN_OVER", "main_over.jpg", Stated<PageImage, State::Hover>, true},
    {"MAIN", "MAIN_DOWN", "main_down.jpg", Stated<PageImage, State::Pressed>, true},
    {"MAIN", "MAIN_DISABLE", "main_disable.jpg", Stated<PageImage, State::Disabled>, true},
    {"MAIN", "MAIN_SET", "main_set.jpg", Stated<PageImage, State::Set>, true},
    {"MAIN", "MAIN_MASK", "main_mask.bmp", PageMask, false},
    {"KEY_ASSIGNMENT", "MAIN_BASE", "assign_base.jpg", KeyAssignmentBase, false},
    {"KEY_ASSIGNMENT", "MAIN_NORMAL", "assign_normal.jpg",
     Stated<KeyAssignmentImage, State::Normal>, false},
    {"KEY_ASSIGNMENT", "MAIN_OVER", "assign_over.jpg", Stated<KeyAssignmentImage, State::Hover>,
     false},
    {"MACRO", "MAIN_NORMAL", "macro_normal.jpg", Stated<MacroImage, State::Normal>, false},
    {"MACRO", "MAIN_OVER", "macro_over.jpg", Stated<MacroImage, State::Hover>, false},
    {"MACRO", "MAIN_DOWN", "macro_down.jpg", Stated<MacroImage, State::Pressed>, false},
    {"LIGHTING", "MAIN_BASE", "lighting_base.jpg", LightingBase, true},
    {"LIGHTING", "MAIN_NORMAL", "lighting_normal.jpg", Stated<LightingImage, State::Normal>, true},
    {"LIGHTING", "MAIN_OVER", "lighting_over.jpg", Stated<LightingImage, State::Hover>, true},
    {"LIGHTING", "MAIN_DOWN", "lighting_down.jpg", Stated<LightingImage, State::Pressed>, true},
    {"LIGHTING", "CUSTOMIZE_NORMAL", "customize_normal.jpg",
     Stated<LightingCustomise, State::Normal>, false},
    {"LIGHTING", "CUSTOMIZE_OVER", "customize_over.jpg", Stated<LightingCustomise, State::Hover>,
     false},
    {"LIGHTING", "BREATHING_NORMAL", "breathing_normal.jpg",
     Stated<LightingBreathing, State::Normal>, false},
    {"LIGHTING", "BREATHING_DOWN", "breathing_down.jpg", Stated<LightingBreathing, State::Pressed>,
     false},
    {"LIGHTING", "SLIDER_NORMAL_JPG", "slider_thumb.jpg", SliderThumb, false},
};

// section is both the dialog number passed to WarnImage and the n of the WARN_n section in
// Skins.xml.
struct WarnEntry {
  int section;
  const char* key;
  const char* file;
  QImage (*draw)();
};

// These files go to Skins/Warn/. Only dialog 2 has a mask, and it is drawn by DisableWarnMask
// rather than WarnImage.
const WarnEntry kWarnEntries[] = {
    {0, "MAIN_NORMAL", "warn0_normal.jpg", Warn<0, State::Normal>},
    {0, "MAIN_OVER", "warn0_over.jpg", Warn<0, State::Hover>},
    {0, "MAIN_DOWN", "warn0_down.jpg", Warn<0, State::Pressed>},
    {1, "MAIN_NORMAL", "warn1_normal.jpg", Warn<1, State::Normal>},
    {1, "MAIN_OVER", "warn1_over.jpg", Warn<1, State::Hover>},
    {1, "MAIN_DOWN", "warn1_down.jpg", Warn<1, State::Pressed>},
    {2, "MAIN_NORMAL", "warn2_normal.jpg", Warn<2, State::Normal>},
    {2, "MAIN_OVER", "warn2_over.jpg", Warn<2, State::Hover>},
    {2, "MAIN_DOWN", "warn2_down.jpg", Warn<2, State::Pressed>},
    {2, "MAIN_MASK", "warn2_mask.bmp", DisableWarnMask},
};

// Writes one entry per control under the window's section. Only the name, position, size, tip and
// toggle are written, so a control's look, glyph and swatch colour appear in the images alone.
void AddRects(XmlFile& file, const Window& window) {
  for (const Control& c : window.controls) {
    file.Add(QString::fromStdString(window.section), QString::fromStdString(c.key),
             RectEntry(QString::fromStdString(c.name), c.rect.x(), c.rect.y(), c.rect.width(),
                       c.rect.height(), QString::fromStdString(c.tip), c.toggle));
  }
}

// Writes one entry per key, BUTTON_k named KEYk, holding the key's bounding rectangle. For
// example, BUTTON_1 is 300,150 40 x 40, and BUTTON_71 (Enter) gets its 894,260 62 x 84 box, not
// its L outline.
QByteArray KeyboardButtons() {
  XmlFile file;
  for (int k = 1; k <= kKeyCount; ++k) {
    const QRect r = KeyRects()[k - 1];
    file.Add(
        QStringLiteral("KEYBOARD"), QStringLiteral("BUTTON_%1").arg(k),
        RectEntry(QStringLiteral("KEY%1").arg(k), r.x(), r.y(), r.width(), r.height(), {}, false));
  }
  return file.Bytes(QStringLiteral("KEYBOARDBUTTONS"));
}

}  // namespace

Pack::Pack(QString root, std::string stringsTable)
    : root_(std::move(root)), stringsTable_(std::move(stringsTable)) {
  // The root is made to end in a slash, so each root_ + relative below joins into one path.
  if (!root_.endsWith(u'/')) root_ += u'/';
}

// mkpath's result goes unchecked, so a folder that cannot be made shows up as a failed open.
// QSaveFile writes to a temporary file and replaces the target only at commit, so a short write or
// a failed commit throws and leaves an earlier copy in place.
void Pack::SaveFile(const QString& relative, const QByteArray& bytes) {
  const QString path = root_ + relative;
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

// The format follows the name: ".jpg" (case-sensitive) saves as JPEG at quality 95, and anything
// else, such as updatebar_Mask.bmp, saves as BMP at the default quality.
void Pack::SaveImage(const QString& relative, const QImage& image) {
  const QString path = root_ + relative;
  QDir().mkpath(QFileInfo(path).path());
  const bool jpeg = relative.endsWith(QStringLiteral(".jpg"));
  if (!image.save(path, jpeg ? "JPG" : "BMP", jpeg ? 95 : -1)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  // images_ is filled only here, keyed by relative path. An image saved to two folders is
  // therefore recorded twice, and the map grows only as Write proceeds.
  images_[relative] = image;
}

// The steps run in this order, and the first exception ends Write, leaving the files of earlier
// steps in place. No step reads another's output; each rebuilds what it needs from the layout and
// the tables.
void Pack::Write() {
  WriteAgent();
  WriteKeyboardImages();
  WriteKeyboardSkinFiles();
  WriteKeyboardStrings();
  WriteKeyTable();
  WriteHub();
}

// The agent gets its own Strings.xml, with a fixed LANG of UK and one tray text, plus the three
// progress-window images.
void Pack::WriteAgent() {
  XmlFile strings;
  strings.Add(QStringLiteral("GLOBAL"), QStringLiteral("LANG"), QStringLiteral("UK"));
  strings.Add(QStringLiteral("TRAYICON"), QStringLiteral("LOADING"),
              QStringLiteral("Saving settings"));
  SaveFile(QStringLiteral("agent/Strings.xml"), strings.Bytes(QStringLiteral("STRINGS")));
  SaveImage(QStringLiteral("agent/skins/updatebar_n.jpg"), ProgressBackground());
  SaveImage(QStringLiteral("agent/skins/updatebar_o.jpg"), ProgressFill());
  SaveImage(QStringLiteral("agent/skins/updatebar_Mask.bmp"), ProgressMask());
}

void Pack::WriteKeyboardImages() {
  // Each table image is drawn once; for alsoUk rows the same QImage is saved a second time below
  // Languages/UK.
  for (const ImageEntry& e : kImageEntries) {
    const QImage image = e.draw();
    SaveImage(kSkins + QString::fromLatin1(e.file), image);
    if (e.alsoUk) SaveImage(kUk + QString::fromLatin1(e.file), image);
  }
  for (const WarnEntry& e : kWarnEntries) {
    SaveImage(kSkins + QStringLiteral("Warn/") + QString::fromLatin1(e.file), e.draw());
  }
  SaveImage(kSkins + QStringLiteral("EnterMask.bmp"), EnterMask());
  SaveImage(kSkins + QStringLiteral("Lighting_Custom_mask.bmp"), LightingMask());
  SaveImage(kSkins + QStringLiteral("ScrollBar.bmp"), ScrollBarImage());
  // The generic menu row is 220 x 18. The media menu takes BUTTON_MEDIAMENU's width (300), and the
  // effect menu takes BUTTON_MENU's width (242) at 16 high, so resizing those controls resizes
  // their menu rows.
  SaveImage(kSkins + QStringLiteral("Menu_normal.jpg"), MenuRow({220, 18}, false));
  SaveImage(kSkins + QStringLiteral("Menu_over.jpg"), MenuRow({220, 18}, true));
  // Find returns nullptr for an absent key and the result is used directly, so BUTTON_MEDIAMENU
  // must stay in KeyAssignmentWindow, and BUTTON_MENU in LightingWindow below.
  const int media = KeyAssignmentWindow().Find("BUTTON_MEDIAMENU")->rect.width();
  SaveImage(kSkins + QStringLiteral("Menu_Media_Normal.jpg"), MenuRow({media, 18}, false));
  SaveImage(kSkins + QStringLiteral("Menu_Media_Over.jpg"), MenuRow({media, 18}, true));
  const int effect = LightingWindow().Find("BUTTON_MENU")->rect.width();
  SaveImage(kSkins + QStringLiteral("menu_effect_normal.jpg"), MenuRow({effect, 16}, false));
  SaveImage(kSkins + QStringLiteral("menu_effect_over.jpg"), MenuRow({effect, 16}, true));
}

// Skins.xml holds file names only, with no folders: table rows go under their own sections and
// warn rows under WARN_0 to WARN_2, in table order.
void Pack::WriteKeyboardSkinFiles() {
  XmlFile skins;
  for (const ImageEntry& e : kImageEntries) {
    skins.Add(QString::fromLatin1(e.section), QString::fromLatin1(e.key),
              QString::fromLatin1(e.file));
  }
  for (const WarnEntry& e : kWarnEntries) {
    skins.Add(QStringLiteral("WARN_%1").arg(e.section), QString::fromLatin1(e.key),
              QString::fromLatin1(e.file));
  }
  SaveFile(kDevice + QStringLiteral("Skins.xml"), skins.Bytes(QStringLiteral("SKINS")));

  XmlFile buttons;
  // Six windows go into Buttons.xml. FrameWarnWindow, which also uses the WARN_DLG section name,
  // is written by WriteHub to FrameButtons.xml instead.
  for (const Window* w : {&PageWindow(), &LightingWindow(), &KeyAssignmentWindow(), &MacroWindow(),
                          &WarnWindow(), &DisableWindow()}) {
    AddRects(buttons, *w);
  }
  SaveFile(kDevice + QStringLiteral("Buttons.xml"), buttons.Bytes(QStringLiteral("BUTTONS")));

  // Built once and written unchanged to both the keyboard folder and the UK folder.
  const QByteArray keys = KeyboardButtons();
  SaveFile(kDevice + QStringLiteral("KeyboardButtons.xml"), keys);
  SaveFile(kUk + QStringLiteral("KeyboardButtons.xml"), keys);

  XmlFile info;
  // The firmware the update program of this folder installs. No update
  // program ships with the pack, so it announces the firmware keyboards
  // already carry and never offers an update.
  info.Add(QStringLiteral("MAIN"), QStringLiteral("USVER"), QStringLiteral("0105"));
  info.Add(QStringLiteral("MAIN"), QStringLiteral("UPDATE"), QStringLiteral("quillmark-fwupdate"));
  SaveFile(kDevice + QStringLiteral("Update/info.xml"), info.Bytes(QStringLiteral("UPDATEINFO")));
}

void Pack::WriteKeyboardStrings() {
  // The table is read once and each entry's text is indexed by language position. Language 0 goes
  // to the keyboard folder's Strings.xml, and every other code goes to
  // Skins/Languages/<code>/Strings.xml.
  const std::vector<TextEntry> table = ReadStringsTable(stringsTable_);
  for (std::size_t lang = 0; lang < kLanguageCodes.size(); ++lang) {
    XmlFile file;
    for (const TextEntry& e : table) file.Add(e.section, e.key, e.text[lang]);
    const QString code = QString::fromLatin1(kLanguageCodes[lang]);
    const QString path = lang == 0 ? kDevice + QStringLiteral("Strings.xml")
                                   : kSkins + QStringLiteral("Languages/%1/Strings.xml").arg(code);
    SaveFile(path, file.Bytes(QStringLiteral("STRINGS")));
  }
}

void Pack::WriteKeyTable() {
  // Pairs of key code and display name. The loops below add digits 0x30-0x39, keypad digits
  // 0x60-0x69, letters 0x41-0x5A and F1-F12 at 0x70-0x7B, none of which occur in this list.
  std::vector<std::pair<int, QString>> names = {{0x08, "Backspace"},
                                                {0x09, "Tab"},
                                                {0x0C, "Clear"},
                                                {0x0D, "Enter"},
                                                {0x10, "Shift"},
                                                {0x11, "Ctrl"},
                                                {0x12, "Alt"},
                                                {0x13, "Pause"},
                                                {0x14, "Caps Lock"},
                                                {0x1B, "Esc"},
                                                {0x1D, "Muhenkan"},
                                                {0x20, "Space"},
                                                {0x21, "Page Up"},
                                                {0x22, "Page Down"},
                                                {0x23, "End"},
                                                {0x24, "Home"},
                                                {0x25, "Left"},
                                                {0x26, "Up"},
                                                {0x27, "Right"},
                                                {0x28, "Down"},
                                                {0x29, "Select"},
                                                {0x2A, "Print"},
                                                {0x2B, "Execute"},
                                                {0x2C, "Print Screen"},
                                                {0x2D, "Insert"},
                                                {0x2E, "Delete"},
                                                {0x2F, "Help"},
                                                {0x5B, "Left Win"},
                                                {0x5C, "Right Win"},
                                                {0x5D, "Menu"},
                                                {0x6A, "Num *"},
                                                {0x6B, "Num +"},
                                                // The keyboard's keypad Enter (key code 0x58)
                                                // is held under this virtual key.
                                                {0x6C, "Num Enter"},
                                                {0x6D, "Num -"},
                                                {0x6E, "Num ."},
                                                {0x6F, "Num /"},
                                                {0x90, "Num Lock"},
                                                {0x91, "Scroll Lock"},
                                                {0xA0, "Left Shift"},
                                                {0xA1, "Right Shift"},
                                                {0xA2, "Left Ctrl"},
                                                {0xA3, "Right Ctrl"},
                                                {0xA4, "Left Alt"},
                                                {0xA5, "Right Alt"},
                                                {0xA6, "Browser Back"},
                                                {0xA7, "Browser Forward"},
                                                {0xA8, "Browser Refresh"},
                                                {0xA9, "Browser Stop"},
                                                {0xAA, "Browser Search"},
                                                {0xAB, "Browser Favourites"},
                                                {0xAC, "Browser Home"},
                                                {0xAD, "Volume Mute"},
                                                {0xAE, "Volume Down"},
                                                {0xAF, "Volume Up"},
                                                {0xB0, "Next Track"},
                                                {0xB1, "Previous Track"},
                                                {0xB2, "Stop"},
                                                {0xB3, "Play/Pause"},
                                                {0xB4, "Mail"},
                                                {0xB5, "Media Select"},
                                                {0xB6, "Launch App 1"},
                                                {0xB7, "Launch App 2"},
                                                {0xBA, ";"},
                                                {0xBB, "="},
                                                {0xBC, ","},
                                                {0xBD, "-"},
                                                {0xBE, "."},
                                                {0xBF, "/"},
                                                {0xC0, "`"},
                                                {0xDB, "["},
                                                {0xDC, "\\"},
                                                {0xDD, "]"},
                                                {0xDE, "'"},
                                                {0xE2, "<>"},
                                                {0xFF, "VK:ff"},
                                                {0x201, "Left Button"},
                                                {0x204, "Right Button"},
                                                {0x207, "Middle Button"}};
  for (int i = 0; i <= 9; ++i) {
    names.emplace_back(0x30 + i, QString::number(i));
    names.emplace_back(0x60 + i, QStringLiteral("Num %1").arg(i));
  }
  for (int i = 0; i < 26; ++i) names.emplace_back(0x41 + i, QString(QChar(u'A' + i)));
  for (int i = 0; i < 12; ++i) names.emplace_back(0x70 + i, QStringLiteral("F%1").arg(i + 1));
  // Pairs sort by code first, so the file lists codes in ascending order whatever order they were
  // added in.
  std::sort(names.begin(), names.end());
  XmlFile table;
  for (const auto& [vk, name] : names) {
    // The code is written in lowercase hex, padded to at least two digits: 0x08 gives CODE_08,
    // 0xBA gives CODE_ba and 0x201 gives CODE_201.
    table.Add(QStringLiteral("KEYTABLE"), QStringLiteral("CODE_%1").arg(vk, 2, 16, QChar(u'0')),
              name);
  }
  SaveFile(kDevice + QStringLiteral("table.xml"), table.Bytes(QStringLiteral("TABLE")));
}

// FrameSkins.xml names the frame mask by file name only, while the image itself is saved below
// hub/skins. The DEBUG section gets a 0 flag and an empty name.
void Pack::WriteHub() {
  XmlFile skins;
  skins.Add(QStringLiteral("BASE"), QStringLiteral("BK_MASK"), QStringLiteral("frame_mask.bmp"));
  skins.Add(QStringLiteral("DEBUG"), QStringLiteral("DEBUG"), QStringLiteral("0"));
  skins.Add(QStringLiteral("DEBUG"), QStringLiteral("DEBUG_NAME"), QString());
  const std::pair<const char*, State> states[] = {
      {"MAIN_NORMAL", State::Normal}, {"MAIN_OVER", State::Hover}, {"MAIN_DOWN", State::Pressed}};
  for (const auto& [key, state] : states) {
    // The file suffix comes from the key: mid(5) drops "MAIN_", so MAIN_NORMAL gives
    // frame_warn_normal.jpg and MAIN_DOWN gives frame_warn_down.jpg.
    const QString file =
        QStringLiteral("frame_warn_%1.jpg").arg(QString::fromLatin1(key).mid(5).toLower());
    skins.Add(QStringLiteral("WARN_0"), QString::fromLatin1(key), file);
    // Drawn once per state and saved to both folders.
    const QImage image = FrameWarnImage(state);
    SaveImage(QStringLiteral("hub/FrameSkins/Warn/") + file, image);
    // The frame looks for its warning below the folder of the page library
    // it hosts last, so the keyboard's folder carries the images too.
    SaveImage(kDevice + QStringLiteral("FrameSkins/Warn/") + file, image);
  }
  SaveFile(QStringLiteral("hub/FrameSkins.xml"), skins.Bytes(QStringLiteral("FRAMESKINS")));
  XmlFile buttons;
  // Only the frame warning's controls go into FrameButtons.xml.
  AddRects(buttons, FrameWarnWindow());
  SaveFile(QStringLiteral("hub/FrameButtons.xml"), buttons.Bytes(QStringLiteral("FRAMEBUTTONS")));
  SaveImage(QStringLiteral("hub/skins/frame_mask.bmp"), FrameMask());
}

}  // namespace skingen

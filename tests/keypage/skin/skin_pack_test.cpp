// Checks of the default skin pack as the build stages it: every entry the
// programs read is there, every image it names decodes, and the rectangles
// fit the places the windows draw into.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <string>
#include <vector>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "storage/text.h"
#include "storage/xml_document.h"

namespace qm {
namespace {

// QM_SKIN_SHARE is a string literal supplied by the build. The device and skin folders below are
// built from it and end with a slash, so file names can be appended directly.
const std::string kShare = QM_SKIN_SHARE "/";
const std::string kDevice = kShare + "devices/keyboard/";
const std::string kSkins = kDevice + "Skins/";

using Keys = std::vector<std::string>;
// Names one section of a skin document with the keys that section must contain.
struct SectionKeys {
  std::string section;
  Keys keys;
};

// Both bounds are inclusive: Numbered("BUTTON_", 1, 3) gives BUTTON_1, BUTTON_2 and BUTTON_3. It
// gives nothing when first is greater than last.
Keys Numbered(const std::string& stem, int first, int last) {
  Keys keys;
  for (int i = first; i <= last; ++i) keys.push_back(stem + std::to_string(i));
  return keys;
}

// Every text the page library reads from Strings.xml.
std::vector<SectionKeys> TextKeys() {
  // The KEYBOARD section needs one caption for each of the 111 key buttons, BUTTON_1 to
  // BUTTON_111.
  return {
      {"GLOBAL", {"LANG", "FONT", "SIZE"}},
      {"MAIN",
       {"BUTTON_SETTING", "BUTTON_MIN", "BUTTON_CLOSE", "BUTTON_OK", "BUTTON_CANCEL", "OK",
        "CANCEL",         "APPLY",      "MACRO",        "LAUNCH",    "RESETPROFILE",  "DEFAULT",
        "IMPORT",         "EXPORT",     "PCMODE",       "PROFILE",   "LIGHTING",      "UPDATE",
        "SINGLEKEY",      "MEDIAKEY"}},
      {"LANGUAGE", {"ENGLISH", "CHINESE"}},
      {"KEYBOARD", Numbered("BUTTON_", 1, 111)},
      {"FUNC_ADVANCE",
       {"DEFAULT", "DISABLE", "MACRO", "PROFILE_SWITCH", "LAUNCH_PROGRAM", "MOUSE_FUNC",
        "KEYBOARD_FUNC", "MEDIA_FUNC", "WINDOWS_FUNC"}},
      {"FUNC_STRING",
       {"MODE_SWITCH1",       "MODE_SWITCH2",        "MODE_SWITCH3",    "MODE_SWITCH_CYCLE",
        "MODE_SWITCH_UP",     "MODE_SWITCH_DOWN",    "MODE_SWITCHEX1",  "MODE_SWITCHEX2",
        "MODE_SWITCHEX3",     "LAUNCH_PROGRAM_FUNC", "MODE_SNIPER1",    "MODE_DPISWITCH1",
        "MODE_DPISWITCH2",    "MODE_DPISWITCH3",     "MODE_DPISWITCH4", "MODE_DPISWITCH5",
        "MODE_DPISWITCH6",    "MODE_DPISWITCH7",     "SINGLE_KEY",      "MACRO",
        "LEFT_CLICK",         "RIGHT_CLICK",         "WHEEL_CLICK",     "DOUBLE_CLICK",
        "BACKWRARD",          "SCROLL_UP",           "SCROLL_DOWN",     "FORWARD",
        "MEDIAPLAYER",        "VOLUMN_UP",           "VOLUMN_DOWN",     "MUTE",
        "PLAY_PAUSE",         "PREVIOUS_TRACK",      "NEXT_TRACK",      "STOP",
        "WINDOWS_DESKTOP",    "WINDOWS_CALCULATOR",  "WINDOWS_ZOOM_IN", "WINDOWS_ZOOM_OUT",
        "WINDOWS_MYCOMPUTER", "WINDOWS_MAIL",        "WINDOWS_WEBHOME"}},
      {"SINGLE_KEY", {"TITLE"}},
      {"MEDIA_KEY", {"TITLE"}},
      {"LAUNCH_PROGRAM", {"TITLE"}},
      {"MACRO_STRING",
       {"MACRONAME",
        "RECORD",
        "STOP",
        "CLEAR",
        "UP",
        "DOWN",
        "TOP",
        "BOTTOM",
        "DELETE",
        "DELAYS",
        "REPEAT",
        "DELAY_SETTING",
        "RECORD_DELAY",
        "DEFAULT_DELAY",
        "MS",
        "NO_DELAY",
        "INSERT_EVENT",
        "KEY_STROKE",
        "MOUSE_BUTTON",
        "DELAY_TIME",
        "MOUSE_MOVEMENT",
        "X",
        "Y"}},
      {"LIGHT_STRING",
       [] {
         // The LIGHT_STRING list is built in an immediately called lambda so it can join 20
         // numbered effect names and five fixed keys inside the braced list.
         Keys keys = Numbered("LIGHT_EFFECT_", 1, 20);
         for (const char* k : {"BRIGHTNESS", "SPEED", "COLOR", "APPLY", "CANCEL"}) {
           keys.push_back(k);
         }
         return keys;
       }()},
      {"WARN_STRING",
       {"WARNING", "YES", "NO", "OK", "SAVE_CHANGE", "DEL_MACRO", "DEL_SPECTRUM", "LAYER_RESET",
        "MAXWARN", "RECORD_OUTOFRANGE", "DISABLE", "DEFAULT1"}},
  };
}

// Texts that are empty on purpose: the icon buttons show glyphs of their
// images, the space bar has no caption, and the lighting panel's colour
// controls show colours.
bool MayBeEmpty(const std::string& section, const std::string& key) {
  // For example, ("MAIN", "BUTTON_MIN") and ("KEYBOARD", "BUTTON_95") may be empty, while
  // ("KEYBOARD", "BUTTON_94") may not.
  if (section == "LIGHTING") return true;
  if (section == "MAIN")
    return key == "BUTTON_SETTING" || key == "BUTTON_MIN" || key == "BUTTON_CLOSE";
  return section == "KEYBOARD" && key == "BUTTON_95";
}

// Whether the entry exists at all (SkinValue cannot tell an empty entry from
// a missing one).
bool HasEntry(XmlDocument& doc, const std::string& section, const std::string& key) {
  // Each call starts with Rewind, finds the section, enters it and then looks for the key inside
  // that section only. A missing section returns false before Enter is reached.
  doc.Rewind();
  if (!doc.NextChild(Utf8ToWide(section))) return false;
  doc.Enter();
  return doc.NextChild(Utf8ToWide(key));
}

// Converts the names to wide text for SkinValue and the result back to UTF-8. A missing entry and
// an empty one both give "".
std::string Value(XmlDocument& doc, const std::string& section, const std::string& key) {
  return WideToUtf8(SkinValue(doc, Utf8ToWide(section), Utf8ToWide(key)));
}

// EXPECT rather than ASSERT: a file that fails to load or is malformed is reported with its path,
// and the test goes on with whatever the document holds.
XmlDocument Load(const std::string& path) {
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadFile(path)) << path;
  EXPECT_FALSE(doc.HasWellFormednessError()) << path;
  return doc;
}

// A decode failure is reported with the path, and the image is returned anyway, so the checks that
// follow still run.
QImage Image(const std::string& path) {
  QImage image;
  EXPECT_TRUE(LoadSkinImage(path, image)) << path;
  return image;
}

// The entry must exist before its text is parsed, because an absent entry would read as an empty
// string. The parsed edges become a QRect through SkinRect's width and height.
QRect Rect(XmlDocument& doc, const std::string& section, const std::string& key) {
  EXPECT_TRUE(HasEntry(doc, section, key)) << section << "/" << key;
  const SkinRect r = ParseSkinRect(Utf8ToWide(Value(doc, section, key)));
  return QRect(r.left, r.top, r.Width(), r.Height());
}

// Right and bottom are exclusive edges. Corners(55, 260, 255, 278) gives a 200 by 18 rectangle
// whose QRect right() is 254.
QRect Corners(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

// The region of a mask image, or an empty one.
QRegion Outline(const std::string& path) {
  // If the mask yields no region, the result is empty, so every check that a nonempty rectangle
  // lies inside it fails.
  return MaskRegion(Image(path)).value_or(QRegion());
}

bool Covers(const QRegion& region, const QRect& rect) {
  // True when no pixel of rect lies outside region, since subtracting the region leaves nothing.
  // An empty rect always passes.
  return QRegion(rect).subtracted(region).isEmpty();
}

// Checks each of the seven Strings.xml files: the GLOBAL/LANG code must match its folder, every
// listed key must be present and filled where required, and each translation must differ from
// English in most texts.
TEST(SkinPack, EveryLanguageHasEveryTextAndItsCode) {
  const std::pair<std::string, std::string> files[] = {{"UK", kDevice + "Strings.xml"},
                                                       {"GE", kSkins + "Languages/GE/Strings.xml"},
                                                       {"FR", kSkins + "Languages/FR/Strings.xml"},
                                                       {"JP", kSkins + "Languages/JP/Strings.xml"},
                                                       {"KR", kSkins + "Languages/KR/Strings.xml"},
                                                       {"CS", kSkins + "Languages/CS/Strings.xml"},
                                                       {"CT", kSkins + "Languages/CT/Strings.xml"}};
  // English is loaded once as the reference. Comparing UK with itself counts no translations,
  // which is why the ratio check below skips UK.
  XmlDocument english = Load(files[0].second);
  for (const auto& [code, path] : files) {
    SCOPED_TRACE(code);
    XmlDocument doc = Load(path);
    EXPECT_EQ(Value(doc, "GLOBAL", "LANG"), code);
    int translated = 0;
    int texts = 0;
    for (const SectionKeys& s : TextKeys()) {
      for (const std::string& key : s.keys) {
        EXPECT_TRUE(HasEntry(doc, s.section, key)) << s.section << "/" << key;
        if (MayBeEmpty(s.section, key)) {
          // An empty-allowed key outside LIGHTING may hold any text. A LIGHTING key must be empty.
          EXPECT_TRUE(s.section != "LIGHTING" || Value(doc, s.section, key).empty()) << key;
        } else {
          EXPECT_FALSE(Value(doc, s.section, key).empty()) << s.section << "/" << key;
        }
        // KEYBOARD and LIGHTING entries are left out of both counts, so only the other sections
        // decide the translation ratio.
        if (s.section != "KEYBOARD" && s.section != "LIGHTING") {
          ++texts;
          if (Value(doc, s.section, key) != Value(english, s.section, key)) ++translated;
        }
      }
    }
    // Every file but the English one is a translation, not a copy; a few
    // texts (OK, X, Y, the language names, the fonts) are the same everywhere.
    if (code != "UK") {
      // Needs more than three quarters translated, in integers with no division. With 200 texts,
      // 150 translated gives 600, which is not above 600, and fails. 151 gives 604 and passes.
      EXPECT_GT(translated * 4, texts * 3);
    }
  }
}

// Every image Skins.xml names for these sections must decode from Skins/. The UK state images, the
// warning images and a few images named only by fixed file names are checked as well.
TEST(SkinPack, EveryNamedImageExistsAndDecodes) {
  XmlDocument skins = Load(kDevice + "Skins.xml");
  const std::vector<SectionKeys> images = {
      {"MAIN", {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "MAIN_DISABLE", "MAIN_SET", "MAIN_MASK"}},
      {"KEY_ASSIGNMENT", {"MAIN_BASE", "MAIN_NORMAL", "MAIN_OVER"}},
      {"MACRO", {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"}},
      {"LIGHTING",
       {"MAIN_BASE", "MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "CUSTOMIZE_NORMAL", "CUSTOMIZE_OVER",
        "BREATHING_NORMAL", "BREATHING_DOWN", "SLIDER_NORMAL_JPG"}},
  };
  for (const SectionKeys& s : images) {
    for (const std::string& key : s.keys) {
      const std::string name = Value(skins, s.section, key);
      // ASSERT stops at the first missing name, because an empty name would try to load the Skins/
      // folder itself.
      ASSERT_FALSE(name.empty()) << s.section << "/" << key;
      Image(kSkins + name);
    }
  }
  // The page's and the lighting panel's state images of the "UK" code.
  for (const char* key : {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "MAIN_DISABLE", "MAIN_SET"}) {
    Image(kSkins + "Languages/UK/" + Value(skins, "MAIN", key));
  }
  for (const char* key : {"MAIN_BASE", "MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"}) {
    Image(kSkins + "Languages/UK/" + Value(skins, "LIGHTING", key));
  }
  // Three warning sections, WARN_0 to WARN_2, each with three state images in Warn/. Only WARN_2
  // names a mask, which is checked after the loop.
  for (int n = 0; n <= 2; ++n) {
    const std::string section = "WARN_" + std::to_string(n);
    for (const char* key : {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"}) {
      Image(kSkins + "Warn/" + Value(skins, section, key));
    }
  }
  Image(kSkins + "Warn/" + Value(skins, "WARN_2", "MAIN_MASK"));
  // These files are named here directly because Skins.xml does not list them.
  for (const char* name : {"Menu_normal.jpg", "Menu_over.jpg", "Menu_Media_Normal.jpg",
                           "Menu_Media_Over.jpg", "menu_effect_normal.jpg", "menu_effect_over.jpg",
                           "EnterMask.bmp", "Lighting_Custom_mask.bmp"}) {
    Image(kSkins + name);
  }
}

// Both the common and the UK key layouts are checked. Each of the 111 key rectangles must be at
// least 30 by 30, lie within the page mask's size and inside the lighting panel's outline, and
// overlap no earlier key.
TEST(SkinPack, KeyRectanglesFormAKeyboardWithoutOverlaps) {
  for (const std::string& path :
       {kDevice + "KeyboardButtons.xml", kSkins + "Languages/UK/KeyboardButtons.xml"}) {
    SCOPED_TRACE(path);
    XmlDocument doc = Load(path);
    XmlDocument skins = Load(kDevice + "Skins.xml");
    // The page rectangle is the size of the main mask image, placed at the origin.
    const QRect page(QPoint(0, 0), Image(kSkins + Value(skins, "MAIN", "MAIN_MASK")).size());
    const QRegion lighting = Outline(kSkins + "Lighting_Custom_mask.bmp");
    std::vector<QRect> keys;
    for (int k = 1; k <= 111; ++k) {
      const QRect r = Rect(doc, "KEYBOARD", "BUTTON_" + std::to_string(k));
      EXPECT_GE(r.width(), 30) << k;
      EXPECT_GE(r.height(), 30) << k;
      EXPECT_TRUE(page.contains(r)) << k;
      // The lighting panel's key buttons lie inside its outline.
      EXPECT_TRUE(Covers(lighting, r)) << k;
      // Each key is compared with every key before it, so every pair is checked once. keys[other]
      // is button other + 1, which the message reports.
      for (std::size_t other = 0; other < keys.size(); ++other) {
        EXPECT_FALSE(r.intersects(keys[other])) << k << " overlaps " << other + 1;
      }
      keys.push_back(r);
    }
    // Rows run left to right in the order of the function row's buttons.
    for (int k = 2; k <= 13; ++k) EXPECT_LT(keys[k - 2].left(), keys[k - 1].left()) << k;
  }
}

// Button 71's mask must be exactly as large as its rectangle, and its region must still reach all
// four edges. The cut-away part must sit in the bottom-left corner, narrower than half the key and
// shorter than three quarters of it.
TEST(SkinPack, EnterKeyIsLShapedByItsMask) {
  XmlDocument doc = Load(kDevice + "KeyboardButtons.xml");
  const QRect enter = Rect(doc, "KEYBOARD", "BUTTON_71");
  const QImage mask = Image(kSkins + "EnterMask.bmp");
  ASSERT_EQ(mask.size(), enter.size());
  const QRegion outline = MaskRegion(mask).value_or(QRegion());
  const QRect whole(QPoint(0, 0), enter.size());
  EXPECT_EQ(outline.boundingRect(), whole);
  // One corner is cut away, the rest of the key is kept.
  const QRegion cut = QRegion(whole).subtracted(outline);
  ASSERT_FALSE(cut.isEmpty());
  const QRect notch = cut.boundingRect();
  // QRect's bottom() is inclusive on both sides, so equal values mean the notch reaches the key's
  // last pixel row.
  EXPECT_TRUE(notch.left() == 0 && notch.bottom() == whole.bottom());
  EXPECT_LT(notch.width(), whole.width() / 2);
  EXPECT_LT(notch.height(), whole.height() * 3 / 4);
}

// The macro list's image scroll bar: 9 square cells (vertical bar 0-3,
// horizontal bar 4-7, corner 8) in 3 state rows.
TEST(SkinPack, ScrollBarImageHasItsCellsAndStates) {
  // A null image would make the size checks below pass trivially with zero sizes, so it is stopped
  // first.
  const QImage bar = Image(kSkins + "ScrollBar.bmp");
  ASSERT_FALSE(bar.isNull());
  ASSERT_EQ(bar.width() % 9, 0);
  ASSERT_EQ(bar.height() % 3, 0);
  // The cells are square: width / 9 must equal height / 3. For example, a 144 by 48 image gives
  // 16-pixel cells.
  const int part = bar.width() / 9;
  EXPECT_EQ(bar.height() / 3, part);
  XmlDocument rects = Load(kDevice + "Buttons.xml");
  const QRect list = Rect(rects, "MACRO", "MACRO_DISPLAY");
  // Cells must be at least 10 pixels, and ten cell widths must fit across the macro list.
  EXPECT_GE(part, 10);
  EXPECT_LE(part * 10, list.width());
  // Copies the square cell at the given column and row. Row 0 is the first state and row 2 the
  // last.
  auto cell = [&](int column, int row) { return bar.copy(column * part, row * part, part, part); };
  // Arrows and thumbs answer hover and press; the page area answers a press.
  for (int column : {0, 1, 2, 4, 5, 6}) {
    EXPECT_NE(cell(column, 0), cell(column, 1)) << column;
    EXPECT_NE(cell(column, 1), cell(column, 2)) << column;
  }
  EXPECT_NE(cell(3, 0), cell(3, 2));
  EXPECT_NE(cell(7, 0), cell(7, 2));
  // The horizontal bar's cells are the vertical bar's turned a quarter.
  const QTransform quarter = QTransform().rotate(90);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(cell(4, row).convertToFormat(QImage::Format_RGB32),
              cell(1, row).transformed(quarter).convertToFormat(QImage::Format_RGB32))
        << row;
    EXPECT_EQ(cell(6, row).convertToFormat(QImage::Format_RGB32),
              cell(2, row).transformed(quarter).convertToFormat(QImage::Format_RGB32))
        << row;
  }
}

// The main mask's region must fill its image's bounds, and every state image must match the mask's
// size. Each listed page control must lie inside the mask's region, and all but PROFILE_ICON must
// stay off the lighting heading's area.
TEST(SkinPack, PageControlsFitThePage) {
  XmlDocument rects = Load(kDevice + "Buttons.xml");
  XmlDocument skins = Load(kDevice + "Skins.xml");
  const QImage mask = Image(kSkins + Value(skins, "MAIN", "MAIN_MASK"));
  const QRegion outline = Outline(kSkins + Value(skins, "MAIN", "MAIN_MASK"));
  EXPECT_EQ(outline.boundingRect(), QRect(QPoint(0, 0), mask.size()));
  for (const char* key : {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "MAIN_DISABLE", "MAIN_SET"}) {
    EXPECT_EQ(Image(kSkins + Value(skins, "MAIN", key)).size(), mask.size()) << key;
  }
  const QRect lightingText = Corners(55, 260, 255, 278);
  for (const std::string key :
       {"BUTTON_MIN", "BUTTON_CLOSE", "BUTTON_SETTING", "BUTTON_OK", "BUTTON_CANCEL",
        "BUTTON_APPLY", "BUTTON_MACRO", "BUTTON_LAUNCH", "BUTTON_BACKLIGHT", "BUTTON_RESET",
        "BUTTON_IMPORT", "BUTTON_EXPORT", "BUTTON_PROFILE_0", "BUTTON_PROFILE_1",
        "BUTTON_PROFILE_2", "BUTTON_PROFILE_3", "BUTTON_FUNC_TEXT", "BUTTON_KEY_TEXT",
        "PROFILE_ICON"}) {
    const QRect r = Rect(rects, "MAIN", key);
    EXPECT_FALSE(r.isEmpty()) << key;
    EXPECT_TRUE(Covers(outline, r)) << key;
    if (key != "PROFILE_ICON") {
      EXPECT_FALSE(r.intersects(lightingText)) << key;
    }
  }
  // The lighting toggle keeps its toggle style.
  EXPECT_TRUE(ParseSkinRect(Utf8ToWide(Value(rects, "MAIN", "BUTTON_BACKLIGHT"))).toggle);
  // The dialogs open at (270,39) of the page and stay inside it.
  const QImage assign = Image(kSkins + Value(skins, "KEY_ASSIGNMENT", "MAIN_BASE"));
  const QImage macro = Image(kSkins + Value(skins, "MACRO", "MAIN_NORMAL"));
  // The key-assignment base image placed at (270,39) must fit within the page, and the macro
  // editor image must be the same size as it.
  EXPECT_TRUE(QRect(QPoint(0, 0), mask.size()).contains(QRect(QPoint(270, 39), assign.size())));
  EXPECT_EQ(macro.size(), assign.size());
}

// Checks the lighting panel's outline mask against the rectangles of its effect controls and the
// colour strip from (25,401) to (257,433). Every effect control must lie in the area from (20,246)
// to (262,500) and inside the outline, and all but RECT_COLOR must stay off the strip.
TEST(SkinPack, LightingPanelHoldsItsControlsAndColourStrip) {
  XmlDocument rects = Load(kDevice + "Buttons.xml");
  XmlDocument skins = Load(kDevice + "Skins.xml");
  const QImage base = Image(kSkins + Value(skins, "LIGHTING", "MAIN_BASE"));
  const QRegion outline = Outline(kSkins + "Lighting_Custom_mask.bmp");
  const QRect strip = Corners(25, 401, 257, 433);
  const QRect effectArea = Corners(20, 246, 262, 500);
  EXPECT_TRUE(Covers(outline, strip));
  // The page's lighting heading and toggle stay visible over the panel.
  EXPECT_TRUE(QRegion(Corners(55, 260, 255, 278)).intersected(outline).isEmpty());
  EXPECT_TRUE(QRegion(Rect(rects, "MAIN", "BUTTON_BACKLIGHT")).intersected(outline).isEmpty());
  Keys effectControls = {"BUTTON_MENU",
                         "TEXT_BRIGHT",
                         "TEXT_SPEED",
                         "TEXT_COLOR",
                         "SLIDER_BRIGHT",
                         "SLIDER_SPEED",
                         "SLIDER_COLOR",
                         "RECT_COLOR",
                         "EDIT_R",
                         "EDIT_G",
                         "EDIT_B",
                         "BUTTON_CUS_ASSIGN",
                         "BUTTON_CUS_DELETE",
                         "BUTTON_CUS_ALLKEY",
                         "BUTTON_CUS_SINGLEKEY",
                         "BUTTON_ALLKEYRECT",
                         "BUTTON_SINGLERECT"};
  // The eight colour slider rectangles, RECT_COLORSLIDER_1 to RECT_COLORSLIDER_8, are checked like
  // the other effect controls.
  for (const std::string& key : Numbered("RECT_COLORSLIDER_", 1, 8)) effectControls.push_back(key);
  for (const std::string& key : effectControls) {
    const QRect r = Rect(rects, "LIGHTING", key);
    EXPECT_TRUE(effectArea.contains(r)) << key;
    EXPECT_TRUE(Covers(outline, r)) << key;
    if (key != "RECT_COLOR") {
      EXPECT_FALSE(r.intersects(strip)) << key;
    }
  }
  for (const char* key : {"BUTTON_APPLY", "BUTTON_CANCEL"}) {
    EXPECT_TRUE(Covers(outline, Rect(rects, "LIGHTING", key))) << key;
  }
  // The assign and delete captions sit in (0,33)-(46,46) of their buttons.
  EXPECT_GE(Rect(rects, "LIGHTING", "BUTTON_CUS_ASSIGN").width(), 46);
  EXPECT_GE(Rect(rects, "LIGHTING", "BUTTON_CUS_ASSIGN").height(), 46);
  EXPECT_GE(Rect(rects, "LIGHTING", "BUTTON_ALLKEYRECT").width(), 30);
  // The slider thumb is as high as the tracks it moves on.
  EXPECT_EQ(Image(kSkins + Value(skins, "LIGHTING", "SLIDER_NORMAL_JPG")).height(),
            Rect(rects, "LIGHTING", "SLIDER_BRIGHT").height());
  // Every lighting state image must be the same size as the panel's base image.
  for (const char* key : {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "CUSTOMIZE_NORMAL",
                          "CUSTOMIZE_OVER", "BREATHING_NORMAL", "BREATHING_DOWN"}) {
    EXPECT_EQ(Image(kSkins + Value(skins, "LIGHTING", key)).size(), base.size()) << key;
  }
}

// Checks the macro editor's and the key assignment dialog's controls against fixed caption
// rectangles in macro_normal.jpg's coordinates. Every control must be nonempty, lie within that
// image and avoid every caption.
TEST(SkinPack, EditorControlsLeaveTheDrawnCaptionsFree) {
  XmlDocument rects = Load(kDevice + "Buttons.xml");
  const QImage macro = Image(kSkins + "macro_normal.jpg");
  const QRect dialog(QPoint(0, 0), macro.size());
  const QRect captions[] = {
      Corners(613, 189, 794, 207),  Corners(636, 212, 817, 230),  Corners(636, 237, 817, 255),
      Corners(636, 261, 817, 279),  Corners(840, 146, 1021, 164), Corners(860, 170, 1041, 188),
      Corners(860, 194, 1041, 212), Corners(860, 218, 1041, 236), Corners(860, 241, 1041, 259),
      Corners(860, 262, 872, 280),  Corners(916, 262, 928, 280)};
  const std::vector<SectionKeys> controls = {
      {"MACRO", {"BUTTON_TITLE",       "EDIT_MACRONAME", "BUTTON_MACROMENU", "BUTTON_MACRONEW",
                 "BUTTON_MACRODELETE", "BUTTON_OK",      "BUTTON_CANCEL",    "BUTTON_EXIT",
                 "BUTTON_RECORD",      "BUTTON_CLEAR",   "BUTTON_UP",        "BUTTON_DOWN",
                 "BUTTON_TOP",         "BUTTON_BOTTOM",  "BUTTON_DELETE",    "BUTTON_RECORDDELAY",
                 "MACRO_DISPLAY",      "EDIT_REPEAT",    "BUTTON_TXDELAY",   "BUTTON_TXREPEAT"}},
      {"KEY_ASSIGNMENT",
       {"BUTTON_TITLE", "BUTTON_MACROTITLE", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_SINGLEKEY",
        "BUTTON_MACRO", "BUTTON_MEDIA", "BUTTON_LAUNCH", "BUTTON_RESET", "BUTTON_CKEY",
        "BUTTON_MEDIAMENU"}},
  };
  for (const SectionKeys& s : controls) {
    for (const std::string& key : s.keys) {
      const QRect r = Rect(rects, s.section, key);
      EXPECT_FALSE(r.isEmpty()) << s.section << "/" << key;
      EXPECT_TRUE(dialog.contains(r)) << s.section << "/" << key;
      for (const QRect& caption : captions) {
        EXPECT_FALSE(r.intersects(caption)) << s.section << "/" << key;
      }
    }
  }
  // The editor's controls of the key assignment dialog are those of the
  // macro editor, so they must not cover the dialog's own page controls.
  for (const char* key :
       {"BUTTON_SINGLEKEY", "BUTTON_MACRO", "BUTTON_MEDIA", "BUTTON_LAUNCH", "BUTTON_RESET"}) {
    // BUTTON_TITLE and BUTTON_EXIT are skipped below, so only the other macro editor controls are
    // compared with the dialog's own buttons.
    const QRect own = Rect(rects, "KEY_ASSIGNMENT", key);
    for (const std::string& editor : controls[0].keys) {
      if (editor == "BUTTON_TITLE" || editor == "BUTTON_EXIT") continue;
      EXPECT_FALSE(own.intersects(Rect(rects, "MACRO", editor))) << key << " / " << editor;
    }
  }
  // The record-delay button must keep its toggle style.
  EXPECT_TRUE(ParseSkinRect(Utf8ToWide(Value(rects, "MACRO", "BUTTON_RECORDDELAY"))).toggle);
}

// WARN_0 and WARN_1 must share one size, and the text areas and the WARN_DLG buttons must fit
// within it. The buttons must also stay off the area from (150,140) to (586,172).
TEST(SkinPack, WarningsHoldTheirButtonsAndTexts) {
  XmlDocument rects = Load(kDevice + "Buttons.xml");
  XmlDocument skins = Load(kDevice + "Skins.xml");
  const QImage warn = Image(kSkins + "Warn/" + Value(skins, "WARN_0", "MAIN_NORMAL"));
  const QRect dialog(QPoint(0, 0), warn.size());
  EXPECT_EQ(Image(kSkins + "Warn/" + Value(skins, "WARN_1", "MAIN_NORMAL")).size(), warn.size());
  EXPECT_TRUE(dialog.contains(Corners(130, 50, 380, 95)));
  EXPECT_TRUE(dialog.contains(Corners(150, 140, 586, 172)));
  for (const char* key : {"BUTTON_OK", "BUTTON_CANCEL", "BUTTON_OK_3", "BUTTON_EXIT"}) {
    const QRect r = Rect(rects, "WARN_DLG", key);
    EXPECT_TRUE(dialog.contains(r)) << key;
    EXPECT_FALSE(r.intersects(Corners(150, 140, 586, 172))) << key;
  }
  // Codes 8 and 9: the outline keeps the texts, the buttons and the close button.
  const QRegion outline = Outline(kSkins + "Warn/" + Value(skins, "WARN_2", "MAIN_MASK"));
  for (const QRect& r :
       {Corners(635, 503, 709, 529), Corners(734, 497, 954, 534),
        Rect(rects, "DISABLE_DLG", "BUTTON_OK"), Rect(rects, "DISABLE_DLG", "BUTTON_CANCEL"),
        Rect(rects, "WARN_DLG", "BUTTON_EXIT")}) {
    // The message gives the failing rectangle's top-left corner, because these rectangles have no
    // key name.
    EXPECT_TRUE(Covers(outline, r)) << r.x() << "," << r.y();
  }
}

// table.xml must hold a nonempty CODE_xx entry for each single code listed and for each code in
// the five inclusive ranges. For example, 0x60 to 0x7B adds 28 codes.
TEST(SkinPack, KeyTableNamesEveryListedKeyAndTheMouseButtons) {
  XmlDocument table = Load(kDevice + "table.xml");
  std::vector<int> codes = {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1D, 0x90, 0x91,  0xBA,  0xBB,
                            0xBD, 0xBF, 0xC0, 0xDB, 0xDD, 0xDE, 0xFF, 0x201, 0x204, 0x207};
  for (int range : {0x10, 0x20, 0x5B, 0x60, 0xA0}) {
    // Picks each range's last code from its first: 0x10 ends at 0x14, 0x20 at 0x2F, 0x5B at 0x5D,
    // 0x60 at 0x7B and 0xA0 at 0xB7.
    const int last = range == 0x10   ? 0x14
                     : range == 0x20 ? 0x2F
                     : range == 0x5B ? 0x5D
                     : range == 0x60 ? 0x7B
                                     : 0xB7;
    for (int vk = range; vk <= last; ++vk) codes.push_back(vk);
  }
  for (int vk : codes) {
    char key[16];
    // Lowercase hex with at least two digits: 0x0C gives "CODE_0c" and 0x201 gives "CODE_201". The
    // longest name, 8 characters, fits in 16 bytes.
    std::snprintf(key, sizeof key, "CODE_%02x", vk);
    EXPECT_FALSE(Value(table, "KEYTABLE", key).empty()) << key;
  }
}

// Checks the agent's tray text and update bar images, the hub's frame skins, debug entries and
// warning dialog, and the update description's version and text.
TEST(SkinPack, AgentAndFrameFilesAndUpdateDescription) {
  XmlDocument agent = Load(kShare + "agent/Strings.xml");
  EXPECT_FALSE(Value(agent, "TRAYICON", "LOADING").empty());
  const QImage back = Image(kShare + "agent/skins/updatebar_n.jpg");
  const QImage fill = Image(kShare + "agent/skins/updatebar_o.jpg");
  // The fill image must contain the area from (175,60) to (575,105), and the background image must
  // have the same size.
  EXPECT_TRUE(QRect(QPoint(0, 0), fill.size()).contains(Corners(175, 60, 575, 105)));
  EXPECT_EQ(back.size(), fill.size());
  EXPECT_EQ(Outline(kShare + "agent/skins/updatebar_Mask.bmp").boundingRect(),
            QRect(QPoint(0, 0), back.size()));

  XmlDocument frameSkins = Load(kShare + "hub/FrameSkins.xml");
  XmlDocument frameButtons = Load(kShare + "hub/FrameButtons.xml");
  const std::string outlineName = Value(frameSkins, "BASE", "BK_MASK");
  ASSERT_FALSE(outlineName.empty());
  EXPECT_FALSE(Outline(kShare + "hub/skins/" + outlineName).isEmpty());
  EXPECT_EQ(Value(frameSkins, "DEBUG", "DEBUG"), "0");
  EXPECT_TRUE(HasEntry(frameSkins, "DEBUG", "DEBUG_NAME"));
  QSize warnSize;
  // Each state image must decode. The size kept for the checks below is that of the last one
  // loaded, MAIN_DOWN.
  for (const char* key : {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"}) {
    warnSize = Image(kShare + "hub/FrameSkins/Warn/" + Value(frameSkins, "WARN_0", key)).size();
  }
  for (const char* key : {"BUTTON_OK", "BUTTON_CANCEL", "BUTTON_OK_2", "BUTTON_CANCEL_2",
                          "BUTTON_OK_3", "TEXT_TITLE"}) {
    EXPECT_TRUE(QRect(QPoint(0, 0), warnSize).contains(Rect(frameButtons, "WARN_DLG", key))) << key;
  }

  XmlDocument info = Load(kDevice + "Update/info.xml");
  // USVER may hold only hex digits. An empty value also passes, because find_first_not_of on an
  // empty string returns npos.
  EXPECT_EQ(Value(info, "MAIN", "USVER").find_first_not_of("0123456789abcdefABCDEF"),
            std::string::npos);
  EXPECT_FALSE(Value(info, "MAIN", "UPDATE").empty());
}

}  // namespace
}  // namespace qm

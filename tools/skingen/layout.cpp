/*
 * Builds, once per process, the fixed geometry that the pack writer and the image drawers share:
 * each window's section name, size and control rectangles, the 111 keyboard key rectangles and the
 * macro editor's caption boxes. Key places are given as rows of quarter-unit slots. KeyRects turns
 * them into pixel rectangles and caches them in a function-local static, and the plate and key
 * shapes read that cache. Each window accessor likewise fills a static Window on its first call
 * and returns a reference to it, so callers may keep the reference for the whole run. The only
 * link between windows is that LightingWindow takes PageWindow's size.
 */
#include "layout.h"

#include <map>

namespace skingen {
namespace {

// A key unit of 44 pixels is four quarter units of 11 pixels, so the quarter-unit slots below
// convert to whole pixels without rounding.
constexpr int kUnit = 44;  // one key unit in pixels
constexpr int kGap = 4;    // space between two keys
constexpr int kKeysLeft = 300;
constexpr int kFunctionRowTop = 150;
// Main rows start one and a half units below the function row: 150 + 44 * 3 / 2 = 216, which
// leaves 26 pixels under a 40-pixel function key ending at 190.
constexpr int kMainRowsTop = kFunctionRowTop + kUnit * 3 / 2;

// Shorthand for one control entry. Tip, glyph and toggle default to empty, none and off, and
// colour keeps the struct's -1, so only the swatches set it afterwards.
Control C(std::string key, QRect rect, Look look, std::string name, std::string tip = {},
          Glyph glyph = Glyph::None, bool toggle = false) {
  Control c;
  c.key = std::move(key);
  c.rect = rect;
  c.look = look;
  c.name = std::move(name);
  c.tip = std::move(tip);
  c.glyph = glyph;
  c.toggle = toggle;
  return c;
}

// One key: its button number, its row (0 function row .. 5 bottom row), its
// left edge and width in quarter units from the left of the key field.
struct KeySlot {
  int button;
  int row;
  int left;        // quarter units
  int width;       // quarter units
  // Only the two Enter slots use 2; a taller key keeps one gap, not one per row (2 * 44 - 4 = 84
  // pixels).
  int height = 1;  // rows
};

// The row helper walks left to right from a start position, and an entry with button 0 only
// advances x, which is how the gaps between the function key groups and the empty place left of
// the up arrow are made. Checked row by row, each button 1 to 111 is placed exactly once. The main
// rows end at quarter 60, the system and navigation keys start at 62 and the keypad at 76.
std::vector<KeySlot> KeySlots() {
  std::vector<KeySlot> places;
  auto row = [&](int r, int start, std::initializer_list<std::pair<int, int>> keys) {
    int x = start;
    for (auto [button, width] : keys) {
      if (button > 0) places.push_back({button, r, x, width});
      x += width;
    }
  };
  // Function row: Esc, gap, F1-F4, gap, F5-F8, gap, F9-F12; then the three
  // system keys above the navigation block.
  row(0, 0,
      {{1, 4},
       {0, 4},
       {2, 4},
       {3, 4},
       {4, 4},
       {5, 4},
       {0, 2},
       {6, 4},
       {7, 4},
       {8, 4},
       {9, 4},
       {0, 2},
       {10, 4},
       {11, 4},
       {12, 4},
       {13, 4}});
  // The system keys start at quarter 62, two quarters right of F12, which ends at 4 + 4 + 16 + 2 +
  // 16 + 2 + 16 = 60.
  row(0, 62, {{14, 4}, {15, 4}, {16, 4}});
  // Number row with the backslash beside a short backspace, as on Japanese boards.
  row(1, 0,
      {{17, 4},
       {18, 4},
       {19, 4},
       {20, 4},
       {21, 4},
       {22, 4},
       {23, 4},
       {24, 4},
       {25, 4},
       {26, 4},
       {27, 4},
       {28, 4},
       {29, 4},
       {51, 4},
       {30, 4}});
  // This row stops at quarter 54; the Enter slot pushed at the end of the function takes quarters
  // 54 to 60 of this row and the next.
  row(2, 0,
      {{38, 6},
       {39, 4},
       {40, 4},
       {41, 4},
       {42, 4},
       {43, 4},
       {44, 4},
       {45, 4},
       {46, 4},
       {47, 4},
       {48, 4},
       {49, 4},
       {50, 4}});
  // Home row: the ISO key beside the L-shaped Enter's lower part.
  row(3, 0,
      {{59, 6},
       {60, 4},
       {61, 4},
       {62, 4},
       {63, 4},
       {64, 4},
       {65, 4},
       {66, 4},
       {67, 4},
       {68, 4},
       {69, 4},
       {70, 4},
       {105, 4}});
  // Lower row: the ISO key beside the left Shift, the Japanese Ro key beside the right one.
  row(4, 0,
      {{75, 5},
       {106, 4},
       {76, 4},
       {77, 4},
       {78, 4},
       {79, 4},
       {80, 4},
       {81, 4},
       {82, 4},
       {83, 4},
       {84, 4},
       {85, 4},
       {107, 4},
       {86, 7}});
  // Bottom row with the Japanese conversion keys around a shorter space bar.
  row(5, 0,
      {{92, 5},
       {93, 5},
       {94, 5},
       {110, 4},
       {95, 16},
       {111, 4},
       {109, 4},
       {96, 4},
       {97, 4},
       {98, 4},
       {99, 5}});
  // Navigation block.
  row(1, 62, {{31, 4}, {32, 4}, {33, 4}});
  row(2, 62, {{52, 4}, {53, 4}, {54, 4}});
  // The leading 0 leaves the first column empty, so button 87 lands at quarter 66, above the
  // middle key of row 5's navigation group.
  row(4, 62, {{0, 4}, {87, 4}});
  row(5, 62, {{100, 4}, {101, 4}, {102, 4}});
  // Numeric keypad; the keypad comma sits below the plus key.
  row(1, 76, {{34, 4}, {35, 4}, {36, 4}, {37, 4}});
  row(2, 76, {{55, 4}, {56, 4}, {57, 4}, {58, 4}});
  // Button 108 shares quarter 88 with 58 in the row above and with the keypad Enter slot in the
  // rows below.
  row(3, 76, {{72, 4}, {73, 4}, {74, 4}, {108, 4}});
  row(4, 76, {{88, 4}, {89, 4}, {90, 4}});
  // Button 103 is eight quarters wide, so 104 starts at 84 and leaves quarter 88 free for the
  // two-row keypad Enter added next.
  row(5, 76, {{103, 8}, {104, 4}});
  places.push_back({91, 4, 88, 4, 2});  // keypad Enter, two rows high
  // The Enter key spans rows 2 and 3; its upper part is the wider one.
  places.push_back({kEnterButton, 2, 54, 6, 2});
  return places;
}

// Row 0 gives 150; rows 1 to 5 step down one unit from 216, e.g. row 5 gives 216 + 4 * 44 = 392.
int RowTop(int row) {
  return row == 0 ? kFunctionRowTop : kMainRowsTop + (row - 1) * kUnit;
}

}  // namespace

// Linear search that returns the first control with that key, or nullptr when none has it. Keys
// such as BUTTON_OK repeat across windows, so each lookup covers one window's list only.
const Control* Window::Find(const std::string& key) const {
  for (const Control& c : controls) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

const std::array<QRect, kKeyCount>& KeyRects() {
  // Built once, on the first call, from KeySlots; the index is button - 1. For Esc (left 0, width
  // 4, row 0) this gives x 300, y 150 and 40 x 40. For Enter (left 54, width 6, rows 2-3) it gives
  // x = 300 + 54 * 11 = 894, y 260 and 62 x 84.
  static const std::array<QRect, kKeyCount> rects = [] {
    std::array<QRect, kKeyCount> out{};
    for (const KeySlot& s : KeySlots()) {
      const int x = kKeysLeft + s.left * kUnit / 4;
      // kGap is taken off the width and height only, not off x, so the four-pixel space falls on
      // each key's right and bottom side.
      const int w = s.width * kUnit / 4 - kGap;
      const int h = s.height * kUnit - kGap;
      out[s.button - 1] = QRect(x, RowTop(s.row), w, h);
    }
    return out;
  }();
  return rects;
}

// A default QRect is null, and united() with a null rectangle returns the other one, so the first
// key starts the union. The keys span x 300 to 1308 and y 150 to 432, so with the 14-pixel margin
// the plate is x 286, y 136, 1036 x 310.
QRect KeyboardPlate() {
  QRect plate;
  for (const QRect& r : KeyRects()) plate = plate.united(r);
  return plate.adjusted(-14, -14, 14, 14);
}

// Traced in the key's own coordinates for Enter's 62 x 84 rectangle: the top edge runs from 0 to
// 62, the right edge down to 84, the bottom back to x 11, then up to y 40 (one key height) and
// left to x 0. That gives a 62-pixel upper bar and a 51-pixel lower bar, which are 66 and 55
// pixels with the gap added back.
QPainterPath EnterShape() {
  // The upper bar is 1.5 units wide and the lower bar 1.25 units; both share the right edge.
  const QRect r(QPoint(0, 0), KeyRects()[kEnterButton - 1].size());
  const int notch = kUnit / 4;
  QPainterPath path;
  path.moveTo(0, 0);
  path.lineTo(r.width(), 0);
  path.lineTo(r.width(), r.height());
  path.lineTo(notch, r.height());
  path.lineTo(notch, kUnit - kGap);
  path.lineTo(0, kUnit - kGap);
  path.closeSubpath();
  return path;
}

// button must be 1 to 111 because it indexes KeyRects directly. Only Enter gets the L outline,
// moved to its page position (894, 260); every other key is its plain rectangle.
QPainterPath KeyShape(int button) {
  const QRect r = KeyRects()[button - 1];
  if (button == kEnterButton) return EnterShape().translated(r.topLeft());
  QPainterPath path;
  path.addRect(r);
  return path;
}

// These entries go into the MAIN section of Buttons.xml. PROFILE_ICON is an Area whose 14,52 238 x
// 82 rectangle encloses the four profile tabs with a 6-pixel margin on every side.
const Window& PageWindow() {
  static const Window w = [] {
    Window p{"MAIN", QSize(1340, 600), {}};
    auto& c = p.controls;
    c.push_back(
        C("BUTTON_SETTING", {1228, 8, 30, 26}, Look::Icon, "Settings", "Settings", Glyph::Gear));
    c.push_back(
        C("BUTTON_MIN", {1264, 8, 30, 26}, Look::Icon, "Minimise", "Minimise", Glyph::Minus));
    c.push_back(C("BUTTON_CLOSE", {1300, 8, 30, 26}, Look::Icon, "Close", "Close", Glyph::Close));
    c.push_back(C("BUTTON_PROFILE_0", {20, 58, 110, 32}, Look::Tab, "PC mode"));
    c.push_back(C("BUTTON_PROFILE_1", {136, 58, 110, 32}, Look::Tab, "Profile 1"));
    c.push_back(C("BUTTON_PROFILE_2", {20, 96, 110, 32}, Look::Tab, "Profile 2"));
    c.push_back(C("BUTTON_PROFILE_3", {136, 96, 110, 32}, Look::Tab, "Profile 3"));
    c.push_back(C("PROFILE_ICON", {14, 52, 238, 82}, Look::Area, "Profiles"));
    c.push_back(C("BUTTON_KEY_TEXT", {20, 146, 226, 20}, Look::Label, "Key"));
    c.push_back(C("BUTTON_FUNC_TEXT", {20, 170, 226, 16}, Look::Label, "Function"));
    c.push_back(C("BUTTON_MACRO", {20, 200, 110, 32}, Look::Button, "Macros"));
    c.push_back(C("BUTTON_LAUNCH", {136, 200, 110, 32}, Look::Button, "Program"));
    // The only page entry written with toggle on.
    c.push_back(C("BUTTON_BACKLIGHT", {20, 254, 28, 28}, Look::Icon, "Lighting", "Lighting",
                  Glyph::Bulb, true));
    c.push_back(C("BUTTON_RESET", {20, 300, 226, 32}, Look::Button, "Reset"));
    c.push_back(C("BUTTON_IMPORT", {20, 340, 226, 32}, Look::Button, "Import"));
    c.push_back(C("BUTTON_EXPORT", {20, 380, 226, 32}, Look::Button, "Export"));
    c.push_back(C("BUTTON_OK", {946, 552, 116, 32}, Look::Primary, "OK"));
    c.push_back(C("BUTTON_CANCEL", {1074, 552, 116, 32}, Look::Button, "Cancel"));
    c.push_back(C("BUTTON_APPLY", {1202, 552, 116, 32}, Look::Button, "Apply"));
    return p;
  }();
  return w;
}

const Window& LightingWindow() {
  static const Window w = [] {
    // Takes its size from PageWindow, so changing the page size changes this panel's size too.
    Window l{"LIGHTING", PageWindow().size, {}};
    auto& c = l.controls;
    c.push_back(C("BUTTON_MENU", {20, 292, 242, 28}, Look::Dropdown, "Effect"));
    c.push_back(C("TEXT_BRIGHT", {20, 324, 88, 22}, Look::Label, "Brightness"));
    c.push_back(C("SLIDER_BRIGHT", {112, 327, 150, 16}, Look::Track, "Brightness"));
    c.push_back(C("TEXT_SPEED", {20, 348, 88, 22}, Look::Label, "Speed"));
    c.push_back(C("SLIDER_SPEED", {112, 351, 150, 16}, Look::Track, "Speed"));
    // SLIDER_SPEED and SLIDER_COLOR occupy the same rectangle, as do BUTTON_SINGLERECT and
    // BUTTON_ALLKEYRECT below, so each pair shares one place.
    c.push_back(C("SLIDER_COLOR", {112, 351, 150, 16}, Look::Track, "Colour type"));
    c.push_back(C("TEXT_COLOR", {20, 372, 58, 22}, Look::Label, "Colour"));
    // Eight 20-pixel swatches on a 22-pixel pitch: x runs 80, 102 and so on to 234, ending at 254.
    // The key counts from 1, while colour keeps the 0-based index.
    for (int i = 0; i < 8; ++i) {
      Control s = C("RECT_COLORSLIDER_" + std::to_string(i + 1), {80 + 22 * i, 373, 20, 20},
                    Look::Swatch, "Colour " + std::to_string(i + 1));
      s.colour = i;
      c.push_back(s);
    }
    // Its 2-pixel border surrounds kColourStrip exactly: 23 + 2 = 25, 399 + 2 = 401, 236 - 4 = 232
    // and 36 - 4 = 32.
    c.push_back(C("RECT_COLOR", {23, 399, 236, 36}, Look::Frame, "Colour strip"));
    c.push_back(C("EDIT_R", {32, 442, 30, 20}, Look::Edit, "Red"));
    c.push_back(C("EDIT_G", {78, 442, 30, 20}, Look::Edit, "Green"));
    c.push_back(C("EDIT_B", {124, 442, 30, 20}, Look::Edit, "Blue"));
    c.push_back(C("BUTTON_CUS_ASSIGN", {164, 438, 46, 48}, Look::Tool, "Assign", "Paint keys",
                  Glyph::Brush));
    c.push_back(C("BUTTON_CUS_DELETE", {214, 438, 46, 48}, Look::Tool, "Delete", "Clear keys",
                  Glyph::Eraser));
    c.push_back(C("BUTTON_SINGLERECT", {20, 466, 30, 30}, Look::Frame, "Key colour"));
    c.push_back(C("BUTTON_ALLKEYRECT", {20, 466, 30, 30}, Look::Frame, "All keys colour"));
    c.push_back(C("BUTTON_CUS_SINGLEKEY", {58, 468, 46, 28}, Look::Button, "Single keys"));
    c.push_back(C("BUTTON_CUS_ALLKEY", {108, 468, 46, 28}, Look::Button, "All keys"));
    c.push_back(C("BUTTON_APPLY", {20, 512, 116, 32}, Look::Primary, "Apply"));
    c.push_back(C("BUTTON_CANCEL", {146, 512, 116, 32}, Look::Button, "Cancel"));
    return l;
  }();
  return w;
}

namespace {

// Shared by the key assignment and macro dialogs, which are both 1062 x 552. OK runs from 806 to
// 922, and Cancel starts 8 pixels later and ends at 1046, 16 pixels from the right edge.
void AddOkCancel(std::vector<Control>& c) {
  c.push_back(C("BUTTON_OK", {806, 506, 116, 32}, Look::Primary, "OK"));
  c.push_back(C("BUTTON_CANCEL", {930, 506, 116, 32}, Look::Button, "Cancel"));
}

}  // namespace

const Window& KeyAssignmentWindow() {
  static const Window w = [] {
    Window k{"KEY_ASSIGNMENT", QSize(1062, 552), {}};
    auto& c = k.controls;
    c.push_back(C("BUTTON_TITLE", {24, 12, 700, 26}, Look::Label, "Title"));
    c.push_back(C("BUTTON_MACROTITLE", {24, 12, 700, 26}, Look::Label, "Macro title"));
    c.push_back(C("BUTTON_SINGLEKEY", {24, 54, 150, 34}, Look::Tab, "Single key"));
    c.push_back(C("BUTTON_MACRO", {180, 54, 150, 34}, Look::Tab, "Macro"));
    c.push_back(C("BUTTON_MEDIA", {336, 54, 150, 34}, Look::Tab, "Media"));
    c.push_back(C("BUTTON_LAUNCH", {492, 54, 150, 34}, Look::Tab, "Program"));
    c.push_back(C("BUTTON_RESET", {654, 54, 34, 34}, Look::Icon, "Reset", "Back to the default",
                  Glyph::Reset));
    c.push_back(C("BUTTON_CKEY", {40, 150, 300, 36}, Look::Field, "Key"));
    // BUTTON_TITLE and BUTTON_MACROTITLE share a rectangle, and so do BUTTON_CKEY and this entry.
    // WriteKeyboardImages looks this entry up to size the media menu rows at its 300-pixel width.
    c.push_back(C("BUTTON_MEDIAMENU", {40, 150, 300, 36}, Look::Field, "Choice"));
    AddOkCancel(c);
    return k;
  }();
  return w;
}

const Window& MacroWindow() {
  static const Window w = [] {
    Window m{"MACRO", QSize(1062, 552), {}};
    auto& c = m.controls;
    c.push_back(C("BUTTON_TITLE", {24, 12, 700, 26}, Look::Label, "Title"));
    c.push_back(C("BUTTON_EXIT", {1022, 10, 28, 28}, Look::Icon, "Close", "Close", Glyph::Close));
    c.push_back(C("EDIT_MACRONAME", {40, 106, 220, 26}, Look::Edit, "Macro name"));
    c.push_back(C("BUTTON_MACROMENU", {262, 106, 26, 26}, Look::Icon, "Macros", "Choose a macro",
                  Glyph::Chevron));
    c.push_back(
        C("BUTTON_MACRONEW", {296, 106, 26, 26}, Look::Icon, "New", "New macro", Glyph::Plus));
    c.push_back(C("BUTTON_MACRODELETE", {328, 106, 26, 26}, Look::Icon, "Delete",
                  "Delete this macro", Glyph::Trash));
    c.push_back(C("MACRO_DISPLAY", {40, 142, 420, 330}, Look::List, "Events"));
    c.push_back(C("BUTTON_RECORD", {476, 142, 120, 32}, Look::Primary, "Record"));
    c.push_back(C("BUTTON_UP", {476, 190, 120, 28}, Look::Button, "Up"));
    c.push_back(C("BUTTON_DOWN", {476, 224, 120, 28}, Look::Button, "Down"));
    c.push_back(C("BUTTON_TOP", {476, 258, 120, 28}, Look::Button, "Top"));
    c.push_back(C("BUTTON_BOTTOM", {476, 292, 120, 28}, Look::Button, "Bottom"));
    c.push_back(C("BUTTON_DELETE", {476, 336, 120, 28}, Look::Button, "Delete"));
    c.push_back(C("BUTTON_CLEAR", {476, 370, 120, 28}, Look::Button, "Clear"));
    // The only toggle entry of the macro editor.
    c.push_back(C("BUTTON_RECORDDELAY", {613, 302, 40, 22}, Look::Switch, "Fixed delay",
                  "Record every event with 20 ms", Glyph::None, true));
    c.push_back(C("BUTTON_TXDELAY", {660, 300, 170, 26}, Look::Label, "Fixed delay"));
    c.push_back(C("BUTTON_TXREPEAT", {613, 342, 110, 26}, Look::Label, "Repeat"));
    c.push_back(C("EDIT_REPEAT", {730, 342, 64, 26}, Look::Edit, "Repeat count"));
    AddOkCancel(c);
    return m;
  }();
  return w;
}

QSize WarnSize() {
  return {620, 260};
}
QSize DisableWarnSize() {
  return {980, 580};
}

const Window& WarnWindow() {
  static const Window w = [] {
    Window d{"WARN_DLG", WarnSize(), {}};
    auto& c = d.controls;
    c.push_back(C("BUTTON_OK", {334, 204, 120, 34}, Look::Primary, "Yes"));
    c.push_back(C("BUTTON_CANCEL", {466, 204, 120, 34}, Look::Button, "No"));
    // BUTTON_OK_3 sits exactly on BUTTON_CANCEL's rectangle, from 466 to 586 in the 620-pixel
    // dialog.
    c.push_back(C("BUTTON_OK_3", {466, 204, 120, 34}, Look::Primary, "OK"));
    c.push_back(C("BUTTON_EXIT", {582, 12, 26, 26}, Look::Icon, "Close", "Close", Glyph::Close));
    return d;
  }();
  return w;
}

const Window& DisableWindow() {
  static const Window w = [] {
    Window d{"DISABLE_DLG", DisableWarnSize(), {}};
    d.controls.push_back(C("BUTTON_OK", {744, 540, 96, 28}, Look::Primary, "Yes"));
    d.controls.push_back(C("BUTTON_CANCEL", {850, 540, 96, 28}, Look::Button, "No"));
    return d;
  }();
  return w;
}

QSize FrameWarnSize() {
  return {520, 240};
}

// Reuses WarnWindow's WARN_DLG section name, but WriteHub writes it to the hub's FrameButtons.xml,
// not to Buttons.xml. OK and OK_2 share 248 to 364, while CANCEL, CANCEL_2 and OK_3 share 380 to
// 496.
const Window& FrameWarnWindow() {
  static const Window w = [] {
    Window d{"WARN_DLG", FrameWarnSize(), {}};
    auto& c = d.controls;
    c.push_back(C("BUTTON_OK", {248, 186, 116, 34}, Look::Primary, "OK"));
    c.push_back(C("BUTTON_CANCEL", {380, 186, 116, 34}, Look::Button, "Cancel"));
    c.push_back(C("BUTTON_OK_2", {248, 186, 116, 34}, Look::Primary, "OK"));
    c.push_back(C("BUTTON_CANCEL_2", {380, 186, 116, 34}, Look::Button, "Cancel"));
    c.push_back(C("BUTTON_OK_3", {380, 186, 116, 34}, Look::Primary, "OK"));
    c.push_back(C("TEXT_TITLE", {24, 16, 440, 30}, Look::Label, "Title"));
    return d;
  }();
  return w;
}

QSize ProgressSize() {
  return {750, 165};
}

// Each rectangle is given by two corners, and QRect includes both, so 613..794 by 189..207 is 182
// x 19 pixels. The list keeps its order and holds MS twice with different rectangles, so it is not
// a keyed map.
const std::vector<Caption>& MacroCaptions() {
  static const std::vector<Caption> captions = {
      {"DELAY_SETTING", QRect(QPoint(613, 189), QPoint(794, 207))},
      {"RECORD_DELAY", QRect(QPoint(636, 212), QPoint(817, 230))},
      {"DEFAULT_DELAY", QRect(QPoint(636, 237), QPoint(817, 255))},
      {"MS", QRect(QPoint(763, 237), QPoint(803, 255))},
      {"NO_DELAY", QRect(QPoint(636, 261), QPoint(817, 279))},
      {"INSERT_EVENT", QRect(QPoint(840, 146), QPoint(1021, 164))},
      {"KEY_STROKE", QRect(QPoint(860, 170), QPoint(1041, 188))},
      {"MOUSE_BUTTON", QRect(QPoint(860, 194), QPoint(1041, 212))},
      {"DELAY_TIME", QRect(QPoint(860, 218), QPoint(1041, 236))},
      {"MS", QRect(QPoint(978, 218), QPoint(1159, 236))},
      {"MOUSE_MOVEMENT", QRect(QPoint(860, 241), QPoint(1041, 259))},
      {"X", QRect(QPoint(860, 262), QPoint(872, 280))},
      {"Y", QRect(QPoint(916, 262), QPoint(928, 280))},
  };
  return captions;
}

}  // namespace skingen

// The geometry of the default skin pack: window sizes, the rectangle of
// every control and the 111 key rectangles of the keyboard picture.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <QSize>
#include <array>
#include <string>
#include <vector>

namespace skingen {

// How a control looks in the state images.
enum class Look {
  Button,    // grey push button, caption drawn by the program
  Primary,   // accent push button
  Tab,       // page or profile selector, accent when selected
  Icon,      // glyph button without caption
  Label,     // text over the background; no face of its own
  Field,     // read-only display field (key name, chosen function)
  Dropdown,  // field with a chevron that opens a menu
  Edit,      // text entry area
  List,      // list area
  Track,     // slider track
  Swatch,    // one of the eight colour choices
  Switch,    // on/off switch
  Tool,      // square tool with an icon above a caption strip
  Frame,     // frame around the colour strip
  Key,       // key of the keyboard picture
  Area,      // a rectangle entry that is not a control
};

enum class Glyph { None, Gear, Minus, Close, Bulb, Reset, Plus, Trash, Chevron, Brush, Eraser };

struct Control {
  std::string key;
  QRect rect;
  Look look = Look::Button;
  Glyph glyph = Glyph::None;
  std::string name;  // the NAME field of the rectangle entry
  std::string tip;
  bool toggle = false;
  int colour = -1;  // swatch colour index
};

struct Window {
  std::string section;
  QSize size;
  std::vector<Control> controls;
  const Control* Find(const std::string& key) const;
};

inline constexpr int kKeyCount = 111;
inline constexpr int kEnterButton = 71;

// The page, the dialogs and the warnings.
const Window& PageWindow();
const Window& LightingWindow();
const Window& KeyAssignmentWindow();
const Window& MacroWindow();
const Window& WarnWindow();     // WARN_DLG: warning codes 0..7 and 10 and above
const Window& DisableWindow();  // DISABLE_DLG: warning codes 8 and 9
QSize WarnSize();
QSize DisableWarnSize();
QSize FrameWarnSize();
const Window& FrameWarnWindow();
QSize ProgressSize();

// Key button 1..111 (index 0..110) and the keyboard plate around them.
const std::array<QRect, kKeyCount>& KeyRects();
QRect KeyboardPlate();
// The outline of a key in page coordinates (the Enter key is L-shaped).
QPainterPath KeyShape(int button);
// The Enter key's outline in its own button coordinates.
QPainterPath EnterShape();

// Fixed places the programs draw into.
inline const QRect kLightingText{55, 260, 200, 18};
inline const QRect kColourStrip{25, 401, 232, 32};
inline const QRect kLightingControls{20, 246, 242, 254};
inline const QRect kProgressText{175, 60, 400, 45};

// Captions the macro editor draws on its background: key and rectangle.
struct Caption {
  const char* key;
  QRect rect;
};
const std::vector<Caption>& MacroCaptions();

}  // namespace skingen

/*
 * Renders the skin's whole-window pictures: state images for each window, lighting panel variants,
 * masks, menu rows, a slider thumb, a scroll bar strip and progress frames. Most images start as
 * an opaque NewImage. Each gets a background specific to its window, then has that window's
 * controls painted in the requested State through DrawControl. Masks come from Mask, built from
 * the same rounded paths the matching images use, so an image and its mask line up pixel for
 * pixel. The three lighting variants all start from LightingBase and then add only one panel's
 * controls.
 */
#include "images.h"

#include <QPainterPath>
#include <QTransform>
#include <algorithm>

namespace skingen {
namespace {

// Height of the title bar band, shared by the page and the editor windows.
constexpr int kTitleHeight = 42;
// Width of the page's left column; the 1-pixel divider sits just right of it.
constexpr int kColumnWidth = 266;
constexpr int kCornerRadius = 12;

// Antialiasing is off, so the mask holds only pure black inside the shape and pure white outside.
QImage Mask(QSize size, const QPainterPath& shape) {
  QImage mask = NewImage(size, Qt::white);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillPath(shape, Qt::black);
  return mask;
}

QPainterPath Rounded(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

void DrawControls(QPainter& p, const Window& w, State state) {
  for (const Control& c : w.controls) DrawControl(p, c, state);
}

void SectionRule(QPainter& p, int y) {
  // A rule across the left column, inset 20 pixels on each side, so 226 pixels wide.
  p.fillRect(QRect(20, y, kColumnWidth - 40, 1), colour::kBorder);
}

void PageBackground(QPainter& p) {
  const QSize size = PageWindow().size;
  p.fillRect(QRect(QPoint(0, 0), size), colour::kPanel);
  // The left column is lighter than the panel only below the title bar, with a 1-pixel border line
  // at x = 266.
  p.fillRect(QRect(0, kTitleHeight, kColumnWidth, size.height() - kTitleHeight),
             colour::kPanelLight);
  p.fillRect(QRect(kColumnWidth, kTitleHeight, 1, size.height() - kTitleHeight), colour::kBorder);
  DrawTitleBar(p, size.width(), kTitleHeight);
  DrawWordMark(p, QPoint(18, 11), 20);
  // The profile area and the separators of the left column.
  const QRect profiles = PageWindow().Find("PROFILE_ICON")->rect;
  RoundedFill(p, profiles, 6, QColor(0x16, 0x16, 0x1A), colour::kBorder);
  SectionRule(p, 192);
  SectionRule(p, 244);
  SectionRule(p, 290);
  DrawPlate(p);
  // The bottom bar behind OK, Cancel and Apply.
  p.fillRect(QRect(kColumnWidth + 1, 540, size.width() - kColumnWidth - 1, 1), colour::kBorder);
}

}  // namespace

QImage PageImage(State state) {
  QImage image = NewImage(PageWindow().size, colour::kPanel);
  QPainter p(&image);
  PageBackground(p);
  // Set changes only the keys; the other controls are drawn Normal on the Set image.
  const State controls = state == State::Set ? State::Normal : state;
  DrawControls(p, PageWindow(), controls);
  // Keys are numbered from 1 to kKeyCount, and every key gets the same state as the image.
  for (int k = 1; k <= kKeyCount; ++k) DrawKey(p, k, state);
  return image;
}

QImage PageMask() {
  return Mask(PageWindow().size, Rounded(QRectF(QPointF(0, 0), PageWindow().size), kCornerRadius));
}

QImage EnterMask() {
  // KeyRects is indexed from 0, so the Enter key's rectangle is at kEnterButton - 1. The mask has
  // that rectangle's size.
  return Mask(KeyRects()[kEnterButton - 1].size(), EnterShape());
}

QImage MenuRow(QSize size, bool hover) {
  QImage image = NewImage(size, hover ? colour::kAccent : QColor(0x1C, 0x1D, 0x21));
  QPainter p(&image);
  // A hovered row has a lighter 3-pixel bar at its left. A resting row has a separator on its
  // bottom row. Both get 1-pixel borders at left and right.
  if (hover) {
    p.fillRect(QRect(0, 0, 3, size.height()), colour::kAccentHover.lighter(130));
  } else {
    p.fillRect(QRect(0, size.height() - 1, size.width(), 1), QColor(0x2A, 0x2B, 0x30));
  }
  p.fillRect(QRect(0, 0, 1, size.height()), colour::kBorder);
  p.fillRect(QRect(size.width() - 1, 0, 1, size.height()), colour::kBorder);
  return image;
}

// ---- Lighting panel ----

namespace {

QPainterPath LightingShape() {
  const QSize size = LightingWindow().size;
  QPainterPath column;
  // The column starts at y = 286 and is 267 wide, to include the divider.
  column.addRect(QRectF(0, 286, kColumnWidth + 1, size.height() - 286));
  const QPainterPath page = Rounded(QRectF(QPointF(0, 0), size), kCornerRadius);
  // Intersecting with the rounded page keeps the column's bottom-left corner rounded. The plate,
  // grown by 4 pixels with radius 12, is added as a separate island.
  return column.intersected(page).united(Rounded(KeyboardPlate().adjusted(-4, -4, 4, 4), 12));
}

void LightingBackground(QPainter& p) {
  // The full page background is drawn first, and the lighting column is laid over its lower part.
  PageBackground(p);
  const QSize size = LightingWindow().size;
  // The panel column: a little lighter, with an accent line at its top.
  p.fillRect(QRect(0, 286, kColumnWidth, size.height() - 286), QColor(0x1E, 0x1F, 0x24));
  p.fillRect(QRect(0, 286, kColumnWidth, 2), colour::kAccent);
  DrawColourStrip(p, kColourStrip);
  p.setFont(UiFont(13, QFont::Bold));
  p.setPen(colour::kText);
  const char* channels[] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    // R, G and B labels, 12x20 each, at x = 19, 65 and 111 on the row at y = 442.
    p.drawText(QRect(19 + 46 * i, 442, 12, 20), Qt::AlignCenter, QString::fromLatin1(channels[i]));
  }
}

void DrawLitKeyboard(QPainter& p) {
  DrawPlate(p);
  for (int k = 1; k <= kKeyCount; ++k) DrawLitKey(p, k);
}

}  // namespace

// Background plus a lit keyboard: the common start of LightingImage, LightingCustomise and
// LightingBreathing.
QImage LightingBase() {
  QImage image = NewImage(LightingWindow().size, colour::kPanel);
  QPainter p(&image);
  LightingBackground(p);
  DrawLitKeyboard(p);
  return image;
}

QImage LightingImage(State state) {
  QImage image = LightingBase();
  QPainter p(&image);
  for (const Control& c : LightingWindow().controls) {
    if (c.look == Look::Button || c.look == Look::Primary || c.look == Look::Dropdown ||
        c.look == Look::Edit) {
      // rfind with position 0 tests for the prefix, so every control whose key starts with
      // BUTTON_CUS_ is left out here; LightingCustomise draws its four buttons.
      if (c.key.rfind("BUTTON_CUS_", 0) != 0) DrawControl(p, c, state);
    }
  }
  // The key buttons of the custom effect are tinted from these grey keys.
  DrawPlate(p);
  for (int k = 1; k <= kKeyCount; ++k) DrawGreyKey(p, k);
  return image;
}

QImage LightingCustomise(State state) {
  QImage image = LightingBase();
  QPainter p(&image);
  for (const char* key : {"BUTTON_CUS_ASSIGN", "BUTTON_CUS_DELETE", "BUTTON_CUS_SINGLEKEY",
                          "BUTTON_CUS_ALLKEY", "RECT_COLOR", "BUTTON_SINGLERECT"}) {
    // Each of these six keys must exist in the lighting layout, since Find's result is
    // dereferenced.
    DrawControl(p, *LightingWindow().Find(key), state);
  }
  return image;
}

QImage LightingBreathing(State state) {
  QImage image = LightingBase();
  QPainter p(&image);
  for (const Control& c : LightingWindow().controls) {
    // Only tracks and swatches get faces; every other control stays as the base shows it.
    if (c.look == Look::Track || c.look == Look::Swatch) DrawControl(p, c, state);
  }
  return image;
}

QImage SliderThumb() {
  // The background matches the lighting column's colour, so the thumb's rounded corners blend into
  // it. The face is 10 wide at x = 1, with a 2x8 accent grip in the middle.
  QImage image = NewImage(QSize(12, 16), QColor(0x1E, 0x1F, 0x24));
  QPainter p(&image);
  RoundedFill(p, QRectF(1, 0, 10, 16), 3, QColor(0xE8, 0xE8, 0xE8), QColor(0x90, 0x90, 0x90));
  p.fillRect(QRect(5, 4, 2, 8), colour::kAccent);
  return image;
}

QImage LightingMask() {
  return Mask(LightingWindow().size, LightingShape());
}

// ---- Key assignment dialog and macro editor ----

namespace {

// An empty circle of radius 5; nothing is drawn for a selected option.
void Radio(QPainter& p, QPoint centre) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour::kTextDim, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(centre), 5, 5);
  p.restore();
}

void ValueBox(QPainter& p, const QRect& r) {
  RoundedFill(p, r, 2, colour::kEditBack, colour::kBorder);
}

// The look shared by both hosts of the macro editor: the captions the
// program draws get their panels, option marks and value boxes here.
void EditorBackground(QPainter& p, QSize size, bool pageButtons) {
  // Every placement below uses fixed coordinates, whatever size is passed in.
  p.fillRect(QRect(QPoint(0, 0), size), colour::kPanel);
  p.fillRect(QRect(0, 0, size.width(), kTitleHeight + 4), colour::kTitleBar);
  p.fillRect(QRect(0, kTitleHeight + 4, size.width(), 1), colour::kAccent);
  if (pageButtons) {
    // The band of the key assignment dialog's page buttons.
    p.fillRect(QRect(0, kTitleHeight + 5, size.width(), 96 - kTitleHeight - 5),
               QColor(0x10, 0x10, 0x13));
    p.fillRect(QRect(1, 96, size.width() - 2, 1), colour::kBorder);
  }
  p.setPen(colour::kAccent);
  // With the -1 adjustment, the 1-pixel outline lands on the image's own last column and row.
  p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
  RoundedFill(p, QRect(602, 180, 224, 106), 6, colour::kPanelLight, colour::kBorder);
  RoundedFill(p, QRect(830, 136, 220, 150), 6, colour::kPanelLight, colour::kBorder);
  // Three option marks sit in the left panel at x = 625 and four in the right panel at x = 849.
  for (int y : {221, 246, 270}) Radio(p, QPoint(625, y));
  for (int y : {179, 203, 227, 250}) Radio(p, QPoint(849, y));
  ValueBox(p, QRect(928, 218, 46, 18));
  ValueBox(p, QRect(874, 262, 36, 18));
  ValueBox(p, QRect(930, 262, 36, 18));
  p.fillRect(QRect(1, 490, size.width() - 2, 1), colour::kBorder);
}

}  // namespace

QImage KeyAssignmentBase() {
  const Window& w = KeyAssignmentWindow();
  QImage image = NewImage(w.size, colour::kPanel);
  QPainter p(&image);
  EditorBackground(p, w.size, true);
  return image;
}

QImage KeyAssignmentImage(State state) {
  QImage image = KeyAssignmentBase();
  QPainter p(&image);
  for (const Control& c : KeyAssignmentWindow().controls) {
    // A page button shows its hover image while its page is open, so the
    // hover image carries the selected look.
    const State s = c.look == Look::Tab && state == State::Hover ? State::Pressed : state;
    DrawControl(p, c, s);
  }
  return image;
}

QImage MacroImage(State state) {
  const Window& w = MacroWindow();
  QImage image = NewImage(w.size, colour::kPanel);
  QPainter p(&image);
  EditorBackground(p, w.size, false);
  // The macro editor gets no page-button band but draws its controls directly in the given state.
  DrawControls(p, w, state);
  return image;
}

// ---- Warnings ----

namespace {

void WarnSymbol(QPainter& p, const QRectF& r, bool question) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour::kAccent);
  // A question mark sits in a circle; a warning is a triangle with '!'.
  if (question) {
    p.drawEllipse(r);
  } else {
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top());
    triangle.lineTo(r.right(), r.bottom());
    triangle.lineTo(r.left(), r.bottom());
    triangle.closeSubpath();
    p.drawPath(triangle);
  }
  p.setPen(Qt::white);
  p.setFont(UiFont(static_cast<int>(r.height() * 0.6), QFont::Black));
  // In the triangle the text is pushed down by 18% of the height, into the shape's wider lower
  // part. The font is 60% of the height.
  p.drawText(r.adjusted(0, question ? 0 : r.height() * 0.18, 0, 0), Qt::AlignCenter,
             question ? QStringLiteral("?") : QStringLiteral("!"));
  p.restore();
}

QImage DisableWarnImage(State state) {
  const QSize size = DisableWarnSize();
  // The white background stays only outside the card and banner; DisableWarnMask uses the same
  // union of shapes.
  QImage image = NewImage(size, Qt::white);
  QPainter p(&image);
  const QPainterPath card = Rounded(QRectF(0, 0, 620, 520), 12);
  const QPainterPath banner = Rounded(QRectF(0, 480, size.width(), 100), 12);
  p.fillPath(card.united(banner), colour::kPanel);
  p.setPen(colour::kAccent);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawPath(card.united(banner));
  p.setRenderHint(QPainter::Antialiasing, false);
  // A small keyboard with one key crossed out.
  const QRect board(60, 150, 500, 250);
  RoundedFill(p, board, 12, QColor(0x1C, 0x1D, 0x21), colour::kBorder);
  // Five rows of ten keys, each 40x38 on a 46 by 44 pitch. The last key ends at 474 across and 234
  // down, inside the 500x250 board.
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 10; ++col) {
      const QRect key(board.left() + 20 + col * 46, board.top() + 20 + row * 44, 40, 38);
      // Only the key in the third row and fifth column is marked.
      const bool marked = row == 2 && col == 4;
      RoundedFill(p, key, 4, marked ? colour::kAccentDark : colour::kSurface,
                  marked ? colour::kAccentHover : colour::kBorder);
      if (marked) DrawGlyph(p, Glyph::Close, QRectF(key).adjusted(10, 9, -10, -9), Qt::white);
    }
  }
  WarnSymbol(p, QRectF(590, 500, 36, 32), false);
  DrawControls(p, DisableWindow(), state);
  // The exit button comes from WarnWindow's layout, not from DisableWindow's.
  DrawControl(p, *WarnWindow().Find("BUTTON_EXIT"), state);
  return image;
}

}  // namespace

QImage WarnImage(int section, State state) {
  // Section 2 has its own card image. Section 0 gets the question symbol with OK and Cancel. Any
  // other section gets the warning triangle with BUTTON_OK_3.
  if (section == 2) return DisableWarnImage(state);
  const QSize size = WarnSize();
  QImage image = NewImage(size, colour::kPanel);
  QPainter p(&image);
  p.setPen(colour::kAccent);
  p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
  // A 4-pixel accent band just inside the top border.
  p.fillRect(QRect(1, 1, size.width() - 2, 4), colour::kAccent);
  WarnSymbol(p, QRectF(40, 46, 72, 64), section == 0);
  p.fillRect(QRect(130, 110, 456, 1), colour::kBorder);
  const Window& w = WarnWindow();
  if (section == 0) {
    DrawControl(p, *w.Find("BUTTON_OK"), state);
    DrawControl(p, *w.Find("BUTTON_CANCEL"), state);
  } else {
    DrawControl(p, *w.Find("BUTTON_OK_3"), state);
  }
  DrawControl(p, *w.Find("BUTTON_EXIT"), state);
  return image;
}

QImage DisableWarnMask() {
  const QSize size = DisableWarnSize();
  return Mask(
      size,
      Rounded(QRectF(0, 0, 620, 520), 12).united(Rounded(QRectF(0, 480, size.width(), 100), 12)));
}

// ---- Frame ----

QImage FrameMask() {
  // The frame's mask has the same size and corner radius as the page's.
  return PageMask();
}

QImage FrameWarnImage(State state) {
  const QSize size = FrameWarnSize();
  QImage image = NewImage(size, colour::kPanel);
  QPainter p(&image);
  p.setPen(colour::kAccent);
  p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
  DrawWordMark(p, QPoint(24, 20), 22);
  p.fillRect(QRect(24, 56, size.width() - 48, 1), colour::kBorder);
  WarnSymbol(p, QRectF(28, 78, 56, 50), false);
  p.setPen(Qt::white);
  p.setFont(UiFont(18, QFont::Bold));
  p.drawText(QRect(104, 76, 392, 26), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("No Quillmark keyboard found"));
  p.setPen(colour::kText);
  p.setFont(UiFont(14));
  p.drawText(QRect(104, 106, 392, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Connect the keyboard, then start Quillmark again."));
  const Control& ok = *FrameWarnWindow().Find("BUTTON_OK_3");
  DrawControl(p, ok, state);
  // The frame has no language file: its button caption is part of the image.
  p.setPen(Qt::white);
  p.setFont(UiFont(14, QFont::Bold));
  p.drawText(ok.rect, Qt::AlignCenter, QStringLiteral("OK"));
  return image;
}

// ---- Agent ----

namespace {

QImage ProgressImage(bool filled) {
  const QSize size = ProgressSize();
  QImage image = NewImage(size, colour::kPanel);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Only the filled frame gets the dark red gradient; the empty one keeps the plain panel colour.
  if (filled) {
    QLinearGradient glow(0, 0, 0, size.height());
    glow.setColorAt(0, QColor(0x5A, 0x02, 0x08));
    glow.setColorAt(1, QColor(0x2A, 0x02, 0x05));
    p.fillRect(QRect(QPoint(0, 0), size), glow);
  }
  p.setPen(QPen(colour::kAccent, 2));
  p.setBrush(Qt::NoBrush);
  // The 2-pixel outline is inset 1 pixel, so it stays inside. Radius 14 matches ProgressMask.
  p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 14, 14);
  DrawWordMark(p, QPoint(24, 18), 18);
  // The track along the bottom: empty grey, full accent.
  const QRectF track(24, size.height() - 34, size.width() - 48, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(filled ? colour::kAccentHover : colour::kSurface);
  p.drawRoundedRect(track, 4, 4);
  return image;
}

// One cell of the scroll bar image as a vertical bar shows it.
enum class ScrollCell { UpArrow, DownArrow, Thumb, Page, Corner };

QImage ScrollBarCell(int part, ScrollCell cell, State state) {
  const QColor track(0x17, 0x17, 0x1A);
  // Each cell is a part by part square on the track colour, and a state not handled below keeps
  // that colour.
  QImage image = NewImage({part, part}, track);
  QPainter p(&image);
  const QRectF whole(0, 0, part, part);
  switch (cell) {
    case ScrollCell::UpArrow:
    case ScrollCell::DownArrow: {
      const QColor back = state == State::Pressed ? colour::kAccent
                          : state == State::Hover ? colour::kSurfaceHover
                                                  : track;
      const QColor glyph = state == State::Pressed ? Qt::white
                           : state == State::Hover ? colour::kText
                                                   : colour::kTextDim;
      p.fillRect(whole, back);
      const qreal inset = part * 0.28;
      p.save();
      // The chevron points down, so the up arrow is the same glyph turned 180 degrees about the
      // cell's centre.
      if (cell == ScrollCell::UpArrow) {
        p.translate(part, part);
        p.rotate(180);
      }
      DrawGlyph(p, Glyph::Chevron, whole.adjusted(inset, inset, -inset, -inset), glyph);
      p.restore();
      break;
    }
    case ScrollCell::Thumb: {
      // The cell is stretched along the bar, so the thumb runs the cell's
      // whole length and only its sides are inset.
      const QColor face = state == State::Pressed ? colour::kAccent
                          : state == State::Hover ? QColor(0x6A, 0x6B, 0x72)
                                                  : QColor(0x4A, 0x4B, 0x52);
      // The side inset is a fifth of the cell but at least 2 pixels; at 14 pixels it is 2, leaving
      // a 10-wide thumb.
      const int inset = std::max(2, part / 5);
      p.fillRect(QRect(inset, 0, part - 2 * inset, part), face);
      break;
    }
    case ScrollCell::Page:
      // The page area is shaded only while pressed.
      if (state == State::Pressed) p.fillRect(whole, QColor(0x22, 0x23, 0x28));
      break;
    case ScrollCell::Corner:
      p.fillRect(QRect(0, 0, part, 1), colour::kBorder);
      break;
  }
  // The line that parts the bar from the list beside it.
  p.fillRect(QRect(0, 0, 1, part), colour::kBorder);
  return image;
}

}  // namespace

QImage ScrollBarImage() {
  constexpr int kPart = 14;
  // Nine 14-pixel columns by three rows, one row each for Normal, Hover and Pressed: 126x42
  // pixels.
  QImage image = NewImage({9 * kPart, 3 * kPart}, Qt::black);
  QPainter p(&image);
  // Turned a quarter clockwise, a vertical bar's cells become a horizontal
  // bar's: the down arrow points right, the left line runs along the top.
  const QTransform quarter = QTransform().rotate(90);
  const State rows[] = {State::Normal, State::Hover, State::Pressed};
  for (int row = 0; row < 3; ++row) {
    const State state = rows[row];
    // Columns 0 to 3 are the vertical up arrow, down arrow, thumb and page. Columns 4 to 7 are the
    // turned down arrow, up arrow, thumb and page, and column 8 is the corner.
    const QImage cells[] = {
        ScrollBarCell(kPart, ScrollCell::UpArrow, state),
        ScrollBarCell(kPart, ScrollCell::DownArrow, state),
        ScrollBarCell(kPart, ScrollCell::Thumb, state),
        ScrollBarCell(kPart, ScrollCell::Page, state),
        ScrollBarCell(kPart, ScrollCell::DownArrow, state).transformed(quarter),
        ScrollBarCell(kPart, ScrollCell::UpArrow, state).transformed(quarter),
        ScrollBarCell(kPart, ScrollCell::Thumb, state).transformed(quarter),
        ScrollBarCell(kPart, ScrollCell::Page, state).transformed(quarter),
        ScrollBarCell(kPart, ScrollCell::Corner, state),
    };
    for (int column = 0; column < 9; ++column) {
      p.drawImage(QPoint(column * kPart, row * kPart), cells[column]);
    }
  }
  return image;
}

QImage ProgressBackground() {
  return ProgressImage(false);
}
QImage ProgressFill() {
  return ProgressImage(true);
}
QImage ProgressMask() {
  // Radius 14 matches the outline ProgressImage strokes.
  return Mask(ProgressSize(), Rounded(QRectF(QPointF(0, 0), ProgressSize()), 14));
}

}  // namespace skingen

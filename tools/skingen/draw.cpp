/*
 * Paints the skin's look with QPainter: control faces in each State, glyphs, keyboard keys, the
 * word mark and window chrome. DrawControl dispatches on a control's Look to a private face
 * function. Most faces are built from RoundedFill and a vertical gradient from Vertical. DrawGlyph
 * draws the line icons used inside icon, tool and dropdown faces. Colours come from the colour
 * constants or from fixed RGB values.
 */
#include "draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>

namespace skingen {

QImage NewImage(QSize size, QColor fill) {
  // Format_RGB32 has no alpha channel, so every pixel is opaque and the fill stays wherever
  // nothing is painted later.
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QFont UiFont(int pixelSize, int weight) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

void RoundedFill(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill,
                 const QColor& border) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The default border, Qt::transparent, has zero alpha, so no outline is stroked at all.
  p.setPen(border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(border, 1));
  p.setBrush(fill);
  // Shrinking by half a pixel keeps a 1-pixel pen inside r. For r at 0,0 sized 20x10, the stroke
  // centre runs from 0.5 to 19.5, covering pixels 0 to 20.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

namespace {

QLinearGradient Vertical(const QRectF& r, QColor top, QColor bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// Normal and Set share the resting look. Pressed and Disabled ignore primary, so a pressed or
// disabled primary button looks like any other.
void ButtonFace(QPainter& p, const QRect& r, State s, bool primary) {
  switch (s) {
    case State::Normal:
    case State::Set:
      if (primary) {
        RoundedFill(p, r, 4, Vertical(r, colour::kAccent, colour::kAccentDark), colour::kAccent);
      } else {
        RoundedFill(p, r, 4, Vertical(r, colour::kSurface, colour::kSurface.darker(115)),
                    colour::kBorder);
      }
      break;
    case State::Hover:
      if (primary) {
        RoundedFill(p, r, 4, Vertical(r, colour::kAccentHover, colour::kAccent),
                    colour::kAccentHover.lighter(120));
      } else {
        RoundedFill(p, r, 4, Vertical(r, colour::kSurfaceHover, colour::kSurface), colour::kAccent);
      }
      break;
    case State::Pressed:
      RoundedFill(p, r, 4, Vertical(r, colour::kAccentDark, colour::kAccent), colour::kAccentHover);
      break;
    case State::Disabled:
      RoundedFill(p, r, 4, colour::kDisabled, colour::kSurface);
      break;
  }
}

void TabFace(QPainter& p, const QRect& r, State s) {
  // A pressed tab takes the primary button's accent gradient, with a hover-coloured border.
  if (s == State::Pressed) {
    RoundedFill(p, r, 4, Vertical(r, colour::kAccent, colour::kAccentDark), colour::kAccentHover);
    return;
  }
  ButtonFace(p, r, s, false);
  if (s == State::Hover) {
    // The hover underline is 2 pixels high, on the two rows just above the rect's bottom row. It
    // is inset 6 pixels at each side, so a 100-wide tab gets an 88-wide bar.
    p.fillRect(QRect(r.left() + 6, r.bottom() - 2, r.width() - 12, 2), colour::kAccent);
  }
}

QColor GlyphColour(State s) {
  // Normal and Set fall to the default case and use the plain text colour.
  switch (s) {
    case State::Hover:
      return Qt::white;
    case State::Pressed:
      return Qt::white;
    case State::Disabled:
      return colour::kTextDim.darker(140);
    default:
      return colour::kText;
  }
}

void IconFace(QPainter& p, const Control& c, State s) {
  const QRect r = c.rect;
  if (s == State::Hover) {
    // The close glyph gets the accent behind it when hovered or pressed. Other icons get a neutral
    // tile on hover and the accent when pressed.
    const QColor back = c.glyph == Glyph::Close ? colour::kAccent : colour::kSurfaceHover;
    RoundedFill(p, r, 4, back);
  } else if (s == State::Pressed) {
    RoundedFill(p, r, 4, c.glyph == Glyph::Close ? colour::kAccentDark : colour::kAccent);
  } else if (c.glyph == Glyph::Chevron || c.glyph == Glyph::Plus || c.glyph == Glyph::Trash ||
             c.glyph == Glyph::Reset) {
    RoundedFill(p, r, 4, colour::kSurface, colour::kBorder);
  }
  // The glyph box is inset 22% on each side, leaving the middle 56%. A 30x30 icon gets a 16.8x16.8
  // glyph.
  DrawGlyph(p, c.glyph,
            QRectF(r).adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22,
                               -r.height() * 0.22),
            GlyphColour(s));
}

void FieldFace(QPainter& p, const QRect& r, State s, bool chevron) {
  const QColor border =
      s == State::Hover || s == State::Pressed ? colour::kAccent : colour::kBorder;
  RoundedFill(p, r, 3, QColor(0x0E, 0x0E, 0x10), border);
  if (chevron) {
    // The chevron box starts height - 6 pixels left of r.right() and is height - 14 wide and 40%
    // of the height tall. For a 24-high field it is 10 by 9.6 and ends 8 pixels before r.right().
    const QRectF g(r.right() - r.height() + 6, r.top() + r.height() * 0.3, r.height() - 14,
                   r.height() * 0.4);
    DrawGlyph(p, Glyph::Chevron, g, s == State::Hover ? Qt::white : colour::kText);
  }
}

void SwitchFace(QPainter& p, const QRect& r, State s) {
  // Only Pressed shows the switch as on; every other state draws it off.
  const bool on = s == State::Pressed;
  RoundedFill(p, r, r.height() / 2.0, on ? colour::kAccent : colour::kSurface,
              s == State::Hover ? colour::kAccent : colour::kBorder);
  // The knob's diameter is the height less 6, with a 3-pixel margin on either side. At height 20,
  // d is 14, the off knob starts at left + 3 and the on knob at right - 16.
  const int d = r.height() - 6;
  const QRectF knob(on ? r.right() - d - 2 : r.left() + 3, r.top() + 3, d, d);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(on ? QColor(Qt::white) : colour::kText);
  p.drawEllipse(knob);
  p.restore();
}

void ToolFace(QPainter& p, const Control& c, State s) {
  const QRect r = c.rect;
  const bool active = s == State::Hover || s == State::Pressed;
  RoundedFill(p, r, 4, active ? colour::kSurfaceHover : colour::kSurface,
              active ? colour::kAccent : colour::kBorder);
  // The glyph box is a fixed 24x24 at offset 11,5, whatever the control's size.
  DrawGlyph(p, c.glyph, QRectF(r.left() + 11, r.top() + 5, 24, 24),
            active ? colour::kAccentHover : colour::kText);
}

}  // namespace

QColor SwatchColour(int index) {
  static const QColor colours[8] = {QColor(0xE5, 0x1A, 0x22), QColor(0x22, 0xC5, 0x3A),
                                    QColor(0x21, 0x6B, 0xF2), QColor(0xF2, 0xC8, 0x1A),
                                    QColor(0x1A, 0xD6, 0xE0), QColor(0xC8, 0x2B, 0xE6),
                                    QColor(0xF0, 0xF0, 0xF0), QColor(0xF2, 0x7A, 0x1A)};
  // Masking with 7 keeps the index within the eight entries, so 8 reads entry 0 and 9 reads entry
  // 1.
  return colours[index & 7];
}

void DrawControl(QPainter& p, const Control& c, State s) {
  switch (c.look) {
    case Look::Button:
      ButtonFace(p, c.rect, s, false);
      break;
    case Look::Primary:
      ButtonFace(p, c.rect, s, true);
      break;
    case Look::Tab:
      TabFace(p, c.rect, s);
      break;
    case Look::Icon:
      IconFace(p, c, s);
      break;
    case Look::Field:
      FieldFace(p, c.rect, s, false);
      break;
    case Look::Dropdown:
      FieldFace(p, c.rect, s, true);
      break;
    case Look::Switch:
      SwitchFace(p, c.rect, s);
      break;
    case Look::Tool:
      ToolFace(p, c, s);
      break;
    case Look::Edit:
      RoundedFill(p, c.rect, 2, colour::kEditBack, colour::kBorder);
      break;
    case Look::List:
      p.fillRect(c.rect, Qt::black);
      p.setPen(colour::kBorder);
      p.drawRect(c.rect.adjusted(-1, -1, 0, 0));
      break;
    case Look::Track: {
      // A 5-pixel bar through the rect's vertical centre, across its full width. Only Pressed
      // turns it accent.
      const QRectF track(c.rect.left(), c.rect.center().y() - 2.5, c.rect.width(), 5);
      RoundedFill(
          p, track, 2.5,
          s == State::Pressed ? QBrush(colour::kAccent) : QBrush(colour::kSurface.lighter(130)));
      break;
    }
    case Look::Swatch: {
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      // The pressed ring has a 2-pixel pen at a 1-pixel inset. The colour dot is inset 4 pixels in
      // all, leaving a gap between them.
      const QRectF r = QRectF(c.rect).adjusted(2, 2, -2, -2);
      if (s == State::Pressed) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(c.rect).adjusted(1, 1, -1, -1));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(SwatchColour(c.colour));
      p.drawEllipse(r.adjusted(2, 2, -2, -2));
      p.restore();
      break;
    }
    case Look::Frame:
      p.save();
      p.setPen(QPen(colour::kBorder.lighter(130), 2));
      p.setBrush(Qt::NoBrush);
      // With a 2-pixel pen, the 1-pixel inset keeps the whole stroke inside the rect.
      p.drawRect(QRectF(c.rect).adjusted(1, 1, -1, -1));
      p.restore();
      break;
    case Look::Label:
    // These looks have no face here; their area is left as the background drew it.
    case Look::Area:
    case Look::Key:
      break;
  }
}

void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& r, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The stroke is an eighth of the box width but never below 1.6, so a 16-wide box gives 2.
  const qreal w = std::max<qreal>(1.6, r.width() / 8);
  p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c = r.center();
  // rad is half the shorter side, so every glyph fits a centred square even in a box that is not
  // square.
  const qreal rad = std::min(r.width(), r.height()) / 2;
  switch (glyph) {
    case Glyph::Gear: {
      for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * rad * 0.62,
                   c + QPointF(std::cos(a), std::sin(a)) * rad);
      }
      p.drawEllipse(c, rad * 0.62, rad * 0.62);
      p.drawEllipse(c, rad * 0.22, rad * 0.22);
      break;
    }
    case Glyph::Minus:
      // The minus sits 0.4 rad below the centre and spans the box's full width.
      p.drawLine(QPointF(r.left(), c.y() + rad * 0.4), QPointF(r.right(), c.y() + rad * 0.4));
      break;
    case Glyph::Close:
      p.drawLine(c + QPointF(-rad, -rad) * 0.8, c + QPointF(rad, rad) * 0.8);
      p.drawLine(c + QPointF(rad, -rad) * 0.8, c + QPointF(-rad, rad) * 0.8);
      break;
    case Glyph::Plus:
      p.drawLine(c + QPointF(-rad, 0), c + QPointF(rad, 0));
      p.drawLine(c + QPointF(0, -rad), c + QPointF(0, rad));
      break;
    case Glyph::Chevron: {
      QPainterPath path;
      // The middle point lies below the centre, so the chevron points down.
      path.moveTo(c + QPointF(-rad * 0.8, -rad * 0.35));
      path.lineTo(c + QPointF(0, rad * 0.45));
      path.lineTo(c + QPointF(rad * 0.8, -rad * 0.35));
      p.drawPath(path);
      break;
    }
    case Glyph::Trash:
      p.drawLine(c + QPointF(-rad, -rad * 0.6), c + QPointF(rad, -rad * 0.6));
      p.drawLine(c + QPointF(-rad * 0.3, -rad), c + QPointF(rad * 0.3, -rad));
      p.drawRoundedRect(QRectF(c.x() - rad * 0.7, c.y() - rad * 0.6, rad * 1.4, rad * 1.6), 1, 1);
      break;
    case Glyph::Reset: {
      // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. This
      // arc starts at 100 degrees and sweeps 290, leaving a 70-degree gap.
      p.drawArc(QRectF(c.x() - rad, c.y() - rad, rad * 2, rad * 2), 100 * 16, 290 * 16);
      // The sine is negated because screen y grows downward while arc angles climb
      // counter-clockwise; this puts the arrow tip at the arc's start.
      const QPointF tip =
          c + QPointF(std::cos(100 * M_PI / 180), -std::sin(100 * M_PI / 180)) * rad;
      p.drawLine(tip, tip + QPointF(rad * 0.5, -rad * 0.25));
      p.drawLine(tip, tip + QPointF(rad * 0.35, rad * 0.45));
      break;
    }
    case Glyph::Bulb: {
      p.drawEllipse(QPointF(c.x(), c.y() - rad * 0.25), rad * 0.62, rad * 0.62);
      p.drawLine(QPointF(c.x() - rad * 0.3, c.y() + rad * 0.55),
                 QPointF(c.x() + rad * 0.3, c.y() + rad * 0.55));
      p.drawLine(QPointF(c.x() - rad * 0.22, c.y() + rad * 0.85),
                 QPointF(c.x() + rad * 0.22, c.y() + rad * 0.85));
      break;
    }
    case Glyph::Brush: {
      p.drawLine(c + QPointF(rad * 0.8, -rad * 0.8), c + QPointF(-rad * 0.1, rad * 0.1));
      // This brush fills the blob; restore at the end returns the painter to its earlier brush.
      p.setBrush(colour);
      p.drawEllipse(c + QPointF(-rad * 0.45, rad * 0.45), rad * 0.35, rad * 0.35);
      break;
    }
    case Glyph::Eraser: {
      QPainterPath path;
      // Four corners about the centre form a slanted rectangle. The line drawn after it runs
      // parallel to the short sides and splits the shape in two.
      path.moveTo(c + QPointF(-rad, rad * 0.2));
      path.lineTo(c + QPointF(rad * 0.2, -rad));
      path.lineTo(c + QPointF(rad, -rad * 0.2));
      path.lineTo(c + QPointF(-rad * 0.2, rad));
      path.closeSubpath();
      p.drawPath(path);
      p.drawLine(c + QPointF(-rad * 0.4, -rad * 0.4), c + QPointF(rad * 0.4, rad * 0.4));
      break;
    }
    case Glyph::None:
      break;
  }
  p.restore();
}

namespace {

struct KeyColours {
  QColor top;
  QColor bottom;
  QColor border;
};

// Set and Normal share the resting colours; DrawKey adds Set's own marks afterwards.
KeyColours KeyLook(State s) {
  switch (s) {
    case State::Hover:
      return {QColor(0x3B, 0x3C, 0x43), QColor(0x2C, 0x2D, 0x33), colour::kAccent};
    case State::Pressed:
      return {colour::kAccent, colour::kAccentDark, colour::kAccentHover};
    case State::Disabled:
      return {QColor(0x17, 0x17, 0x1A), QColor(0x13, 0x13, 0x16), QColor(0x24, 0x24, 0x28)};
    case State::Set:
    case State::Normal:
      break;
  }
  return {QColor(0x2E, 0x2F, 0x35), QColor(0x22, 0x23, 0x28), QColor(0x41, 0x42, 0x49)};
}

void FillKey(QPainter& p, int button, const QBrush& top, const QBrush& rim, const QColor& border) {
  const QPainterPath shape = KeyShape(button);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border, 1));
  p.setBrush(rim);
  // The whole shape is filled first with the rim brush and the border pen. The top face painted
  // next covers all of it except a band at the edge.
  p.drawPath(shape);
  // The cap's top face: inset, so the rim shows as a bevel.
  QPainterPathStroker inset;
  inset.setWidth(7);
  p.setPen(Qt::NoPen);
  p.setBrush(top);
  // A 7-wide stroke reaches 3.5 pixels to either side of the outline. Subtracting it leaves the
  // cap inset by 3.5 pixels, so that band of rim shows around it.
  p.drawPath(shape.subtracted(inset.createStroke(shape)));
  p.restore();
}

}  // namespace

void DrawKey(QPainter& p, int button, State s) {
  const KeyColours k = KeyLook(s);
  const QRectF r = KeyShape(button).boundingRect();
  FillKey(p, button, Vertical(r, k.top, k.bottom), k.bottom.darker(130), k.border);
  if (s == State::Set) {
    // A reassigned key: accent rim and a bar along its lower edge.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour::kAccent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(KeyShape(button));
    // The bar is 18x3, placed 24 pixels in from the right and 6 up from the bottom of the key's
    // bounding box.
    const QRectF bar(r.right() - 24, r.bottom() - 6, 18, 3);
    p.fillRect(bar, colour::kAccentHover);
    p.restore();
  } else if (s == State::Disabled) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5A, 0x10, 0x14), 1.5));
    // A short dark-red slash across the top-right corner of the key.
    p.drawLine(QPointF(r.right() - 10, r.top() + 4), QPointF(r.right() - 4, r.top() + 10));
    p.restore();
  }
}

void DrawGreyKey(QPainter& p, int button) {
  const QRectF r = KeyShape(button).boundingRect();
  FillKey(p, button, Vertical(r, QColor(0xC8, 0xC8, 0xC8), QColor(0xA8, 0xA8, 0xA8)),
          QColor(0x70, 0x70, 0x70), QColor(0x50, 0x50, 0x50));
}

void DrawLitKey(QPainter& p, int button) {
  const QRectF r = KeyShape(button).boundingRect();
  const QRect plate = KeyboardPlate();
  // hue is how far the key centre lies across the plate, as a fraction of its width. Times 0.9 it
  // covers only 90% of the hue circle, so a key centred mid-plate gets 0.45, and at the right edge
  // the hue reaches only 0.9.
  const qreal hue = (r.center().x() - plate.left()) / plate.width();
  const QColor glow = QColor::fromHsvF(static_cast<float>(std::fmod(hue * 0.9, 1.0)), 0.85f, 0.55f);
  // The glow colours the rim, and a darker shade of it the border. The cap itself stays dark.
  FillKey(p, button, Vertical(r, QColor(0x24, 0x25, 0x2A), QColor(0x1C, 0x1D, 0x21)), glow,
          glow.darker(150));
}

void DrawPlate(QPainter& p) {
  const QRect plate = KeyboardPlate();
  RoundedFill(p, plate, 10, Vertical(plate, QColor(0x1C, 0x1D, 0x21), QColor(0x15, 0x15, 0x18)),
              QColor(0x2C, 0x2D, 0x33));
}

void DrawWordMark(QPainter& p, QPoint topLeft, int height) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The mark: a slanted quill stroke in the accent.
  QPainterPath quill;
  const qreal h = height;
  // The quill is a slanted band from the bottom-left corner up to a top edge between 0.55h and
  // 0.85h, then back down to 0.3h.
  quill.moveTo(topLeft + QPointF(0, h));
  quill.lineTo(topLeft + QPointF(h * 0.55, 0));
  quill.lineTo(topLeft + QPointF(h * 0.85, 0));
  quill.lineTo(topLeft + QPointF(h * 0.3, h));
  quill.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour::kAccent);
  p.drawPath(quill);
  // At h = 20 the font is 15 pixels with 1.6-pixel letter spacing. The text box starts one height
  // right of topLeft and 2 pixels above it, 200 wide and 24 tall.
  QFont font = UiFont(static_cast<int>(h * 0.78), QFont::Black);
  font.setLetterSpacing(QFont::AbsoluteSpacing, h * 0.08);
  p.setFont(font);
  p.setPen(QColor(0xE6, 0xE6, 0xE6));
  p.drawText(QRectF(topLeft.x() + h, topLeft.y() - 2, h * 10, h + 4),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUILLMARK"));
  p.restore();
}

void DrawColourStrip(QPainter& p, const QRect& r) {
  QLinearGradient hues(r.topLeft(), r.topRight());
  for (int i = 0; i <= 12; ++i)
    hues.setColorAt(i / 12.0, QColor::fromHsvF(static_cast<float>(i / 12.0 * 0.999), 1, 1));
  p.fillRect(r, hues);
  // Towards the bottom the hues fade to white, so light tints can be picked too.
  QLinearGradient fade(r.topLeft(), r.bottomLeft());
  fade.setColorAt(0, QColor(255, 255, 255, 0));
  // An alpha of 150 out of 255 at the bottom edge leaves the lowest row a strong white tint rather
  // than pure white.
  fade.setColorAt(1, QColor(255, 255, 255, 150));
  p.fillRect(r, fade);
}

void DrawTitleBar(QPainter& p, int width, int height) {
  p.fillRect(QRect(0, 0, width, height), colour::kTitleBar);
  // The bar's bottom row is a 1-pixel accent line.
  p.fillRect(QRect(0, height - 1, width, 1), colour::kAccent);
}

}  // namespace skingen

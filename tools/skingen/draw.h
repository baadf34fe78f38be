// Drawing of the pack's look: colours, control faces in their states, keys,
// glyphs and window backgrounds.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include "layout.h"

namespace skingen {

namespace colour {
inline const QColor kPanel{0x12, 0x12, 0x15};
inline const QColor kPanelLight{0x1A, 0x1B, 0x1F};
inline const QColor kTitleBar{0x0B, 0x0B, 0x0D};
inline const QColor kSurface{0x26, 0x27, 0x2C};
inline const QColor kSurfaceHover{0x33, 0x34, 0x3A};
inline const QColor kBorder{0x3A, 0x3B, 0x41};
inline const QColor kDisabled{0x1B, 0x1C, 0x1F};
inline const QColor kText{0xC8, 0xC8, 0xC8};
inline const QColor kTextDim{0x80, 0x80, 0x80};
// The accent, Windows colour value 0x0B01C6.
inline const QColor kAccent{0xC6, 0x01, 0x0B};
inline const QColor kAccentHover{0xE4, 0x1A, 0x22};
inline const QColor kAccentDark{0x7A, 0x00, 0x06};
inline const QColor kEditBack{0x1A, 0x1B, 0x1D};  // 0x1D1B1A, the repeat edit's background
inline const QColor kNameEditBack{0xB4, 0xB4, 0xB4};
}  // namespace colour

// The four states a full-window state image shows all controls in; Set is
// the reassigned-key face of the page.
enum class State { Normal, Hover, Pressed, Disabled, Set };

QImage NewImage(QSize size, QColor fill);
void RoundedFill(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill,
                 const QColor& border = Qt::transparent);

// The face of a control in a state, drawn at its rectangle.
void DrawControl(QPainter& p, const Control& c, State state);
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& r, const QColor& colour);

// A key of the keyboard picture in the page's look.
void DrawKey(QPainter& p, int button, State state);
// A key in neutral greys, so that tinting colours it by brightness.
void DrawGreyKey(QPainter& p, int button);
// A key lit by a rainbow, for the lighting panel's preview.
void DrawLitKey(QPainter& p, int button);
void DrawPlate(QPainter& p);

// The brand word mark.
void DrawWordMark(QPainter& p, QPoint topLeft, int height);
// The hue strip the colour picker reads from.
void DrawColourStrip(QPainter& p, const QRect& r);
// A title bar with the word mark across a window's top.
void DrawTitleBar(QPainter& p, int width, int height);
QColor SwatchColour(int index);

QFont UiFont(int pixelSize, int weight = QFont::Normal);

}  // namespace skingen

// Colouring grey key images with one colour.
#pragma once

#include <QImage>

namespace qm {

// Every pixel whose blue byte v is not 0 becomes blue b*v/255, green
// g*v/255, red r*v/255 and alpha v (integer arithmetic); pixels with v = 0
// stay as they are. These are the bytes the key images are kept in; ShownTint
// gives the image that is drawn.
QImage TintImage(const QImage& source, int r, int g, int b);

// The tinted image as the button shows it: copied onto the button's memory
// bitmap and from there onto the screen, its alpha byte plays no part, so a
// grey pixel tinted red shows as the darker red, never as a see-through one.
QImage ShownTint(const QImage& tinted);

}  // namespace qm

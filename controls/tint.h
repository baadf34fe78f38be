// Colouring grey key images with one colour.
#pragma once

#include <QImage>

namespace qm {

// Every pixel whose blue byte v is not 0 becomes blue b*v/255, green
// g*v/255, red r*v/255 and alpha v (integer arithmetic); pixels with v = 0
// stay as they are. The result is premultiplied: the colour (r, g, b) with
// the grey level as its coverage, so the key's brightness follows the grey.
QImage TintImage(const QImage& source, int r, int g, int b);

}  // namespace qm

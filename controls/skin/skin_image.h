// Images of the skin folders: loading, cutting a control's part out of a
// full-window state image, and turning a mask image into a window outline.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <optional>
#include <string>

namespace qm {

// Reads the image file at path (BMP or JPG; the format is taken from the
// contents, not the name) into image, replacing what it held. On success the
// width and height are stored where asked. A file that cannot be read or
// decoded leaves image empty and the sizes untouched.
bool LoadSkinImage(const std::string& path, QImage& image, int* width = nullptr,
                   int* height = nullptr);

// A new 32-bit image of the source rectangle's size holding that part of the
// source. Parts of the rectangle outside the source are transparent; an empty
// source or rectangle gives an empty image.
QImage CutSkinImage(const QImage& source, const QRect& rect);

// The region of every pixel that is not pure white (alpha is ignored). Empty
// for an all-white mask; nothing for an empty image, which cannot give an
// outline at all.
std::optional<QRegion> MaskRegion(const QImage& mask);

}  // namespace qm

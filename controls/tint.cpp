#include "controls/tint.h"

#include <algorithm>
#include <cstdint>

namespace qm {
namespace {

std::uint8_t Scale(int channel, unsigned v) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(std::clamp(channel, 0, 255)) * v / 255u);
}

}  // namespace

QImage TintImage(const QImage& source, int r, int g, int b) {
  if (source.isNull()) return QImage();
  // Bytes in memory: blue, green, red, alpha.
  QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < out.height(); ++y) {
    auto* px = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const unsigned v = px[x] & 0xFFu;
      if (v == 0) continue;
      px[x] = (v << 24) | (static_cast<std::uint32_t>(Scale(r, v)) << 16) |
              (static_cast<std::uint32_t>(Scale(g, v)) << 8) | Scale(b, v);
    }
  }
  return out;
}

QImage ShownTint(const QImage& tinted) {
  if (tinted.isNull()) return QImage();
  QImage out = tinted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Every colour byte is at most its alpha, so raising the alpha to full keeps
  // the bytes a valid opaque pixel of the same colour values.
  for (int y = 0; y < out.height(); ++y) {
    auto* px = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) px[x] |= 0xFF000000u;
  }
  return out;
}

}  // namespace qm

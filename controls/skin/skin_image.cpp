/*
 * Loads skin images, cuts pieces out of them, and builds window regions from mask images.
 * LoadSkinImage reads the whole file into memory before decoding so the format is found from the
 * bytes; MaskRegion scans each row for runs of non-white pixels and joins them into one region in
 * batches through JoinBatch.
 */
#include "controls/skin/skin_image.h"

#include <QByteArray>
#include <QPainter>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace qm {
namespace {

// Rectangles are joined to the region in batches: building a region from
// sorted, non-touching row runs is cheap, a union is not, so a whole-window
// mask costs only a few unions.
constexpr std::size_t kMaskBatch = 2000;

void JoinBatch(std::vector<QRect>& batch, QRegion& region) {
  if (batch.empty()) return;
  QRegion part;
  // The row-by-row, left-to-right scan yields the sorted, non-overlapping rectangles that setRects
  // expects.
  part.setRects(batch.data(), static_cast<int>(batch.size()));
  region = region.isEmpty() ? part : region.united(part);
  batch.clear();
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // The file is closed on every return by the deleter.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) return false;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  // A read error gives false, with whatever was read already appended.
  return std::ferror(file.get()) == 0;
}

}  // namespace

bool LoadSkinImage(const std::string& path, QImage& image, int* width, int* height) {
  image = QImage();
  std::string bytes;
  // loadFromData takes an int length, so larger files are refused.
  if (!ReadWholeFile(path, bytes) || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  QImage decoded;
  if (!decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()))) {
    return false;
  }
  // image is replaced only after a successful decode; otherwise it stays empty from the reset
  // above.
  image = std::move(decoded);
  if (width != nullptr) *width = image.width();
  if (height != nullptr) *height = image.height();
  return true;
}

QImage CutSkinImage(const QImage& source, const QRect& rect) {
  if (source.isNull() || rect.isEmpty()) return QImage();
  QImage part(rect.size(), QImage::Format_ARGB32_Premultiplied);
  part.fill(Qt::transparent);
  QPainter painter(&part);
  // Source mode copies the pixels, alpha included, instead of blending them over the transparent
  // fill.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), source, rect);
  painter.end();
  return part;
}

std::optional<QRegion> MaskRegion(const QImage& mask) {
  if (mask.isNull()) return std::nullopt;
  // Only the low 24 bits are compared below, so alpha has no effect.
  const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
  QRegion region;
  std::vector<QRect> batch;
  batch.reserve(kMaskBatch);
  const int width = pixels.width();
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    int x = 0;
    while (x < width) {
      while (x < width && (row[x] & 0xFFFFFFu) == 0xFFFFFFu) ++x;
      const int start = x;
      while (x < width && (row[x] & 0xFFFFFFu) != 0xFFFFFFu) ++x;
      // Happens only when a row ends in white.
      if (x == start) continue;
      // Each run becomes a one-pixel-high rectangle; a row white, white, black, black, white gives
      // one at x 2 of width 2.
      batch.emplace_back(start, y, x - start, 1);
      if (batch.size() == kMaskBatch) JoinBatch(batch, region);
    }
  }
  // An all-white mask leaves the region empty rather than giving nothing.
  JoinBatch(batch, region);
  return region;
}

}  // namespace qm

/*
 * Builds the tray's QIcon from the PNG sizes the build renders into a hicolor theme folder
 * relative to the program folder. When no file is found it falls back to the desktop theme. It
 * also derives a grey, half-transparent copy of the icon for the disconnected state.
 */
#include "trayicon/product_icon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace qm {
namespace {

constexpr int kRenderedSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage Faded(QImage image) {
  // Converting first makes each scan line an array of QRgb values that can be rewritten in place.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      const int grey = qGray(pixel);
      // Colour becomes its grey value and alpha is halved, so a fully opaque pixel (255) ends at
      // 127.
      line[x] = qRgba(grey, grey, grey, qAlpha(pixel) / 2);
    }
  }
  return image;
}

}  // namespace

QIcon ProductIcon(const std::string& programFolder) {
  // The path is appended directly, so programFolder must end in '/'.
  const QString theme = QString::fromStdString(programFolder) + "../share/icons/hicolor/";
  QIcon icon;
  for (int size : kRenderedSizes) {
    const QString file =
        theme + QStringLiteral("%1x%1/apps/").arg(size) + kProductIconName + ".png";
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  if (icon.isNull()) icon = QIcon::fromTheme(kProductIconName);
  return icon;
}

QIcon DisconnectedIcon(const QIcon& icon) {
  QIcon faded;
  for (const QSize& size : icon.availableSizes()) {
    faded.addPixmap(QPixmap::fromImage(Faded(icon.pixmap(size).toImage())));
  }
  return faded;
}

}  // namespace qm

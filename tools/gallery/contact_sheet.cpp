/*
 * Lays the shots out on one sheet of fixed width, in left-to-right rows that wrap at the right
 * margin, and draws each picture with its name below it. A first pass fixes every position and the
 * total height. A second pass fills the sheet and paints the pictures and their labels, each name
 * elided to its cell's width.
 */
#include "contact_sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace qm::gallery {
namespace {

constexpr int kSheetWidth = 1400;
constexpr int kGap = 12;
// Each label gets kLabelHeight below its picture, and the drawn text is 2 px less.
constexpr int kLabelHeight = 16;
constexpr int kMinCellWidth = 120;
const QColor kSheetColor(48, 48, 52);

}  // namespace

QImage ContactSheet(const std::vector<Shot>& shots) {
  // Lay the pictures out in rows, left to right, wrapping at the sheet width.
  struct Place {
    QPoint at;
    const Shot* shot;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const Shot& shot : shots) {
    // Layout uses the size bounded to the sheet's inner width and 2000 px in height.
    const QSize size = shot.image.size().boundedTo(QSize(kSheetWidth - 2 * kGap, 2000));
    // A cell is as wide as its picture or its label, whichever is wider.
    const int cellWidth = std::max(size.width(), kMinCellWidth);
    // x > kGap keeps a row's first cell from wrapping, so a cell too wide for the row still gets a
    // row of its own; at x = 1000, a 400-px cell reaches 1400, which is past 1388, and it wraps.
    if (x > kGap && x + cellWidth > kSheetWidth - kGap) {
      x = kGap;
      // The next row starts below the tallest picture of this row, its label and a gap.
      y += rowHeight + kLabelHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({QPoint(x, y), &shot});
    x += cellWidth + kGap;
    rowHeight = std::max(rowHeight, size.height());
  }
  // The height covers the last row, which the loop never closes.
  const int height = y + rowHeight + kLabelHeight + kGap;

  QImage sheet(kSheetWidth, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(kSheetColor);
  QPainter painter(&sheet);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(QColor(220, 220, 220));
  for (const Place& place : places) {
    const QImage& image = place.shot->image;
    painter.drawImage(place.at, image);
    // The label starts 2 px below the picture and is as wide as its cell.
    const QRect label(place.at.x(), place.at.y() + image.height() + 2,
                      std::max(image.width(), kMinCellWidth), kLabelHeight - 2);
    const QString name = QString::fromStdString(place.shot->name);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(font).elidedText(name, Qt::ElideRight, label.width()));
  }
  painter.end();
  return sheet;
}

}  // namespace qm::gallery

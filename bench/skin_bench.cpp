// The outline of a whole window from its mask image: a 1280 x 720 mask with
// rounded corners and an L-shaped hole.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPainterPath>

#include "controls/skin/skin_image.h"

namespace {

QImage WindowMask() {
  QImage mask(1280, 720, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QPainter painter(&mask);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, 1280, 720), 24, 24);
  painter.fillPath(outline, Qt::black);
  painter.fillRect(500, 200, 300, 80, Qt::white);
  painter.fillRect(500, 280, 80, 220, Qt::white);
  painter.end();
  return mask;
}

void BM_MaskRegion(benchmark::State& state) {
  const QImage mask = WindowMask();
  for (auto _ : state) {
    auto region = qm::MaskRegion(mask);
    benchmark::DoNotOptimize(region);
  }
}
BENCHMARK(BM_MaskRegion)->Unit(benchmark::kMillisecond);

}  // namespace

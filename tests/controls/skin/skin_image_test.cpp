/*
 * Tests three skin image helpers. MaskRegion turns a mask image into the region of its non-white
 * pixels. LoadSkinImage reads an image file and reports its size. CutSkinImage copies a rectangle
 * out of a source image. Mask results are checked against PixelRegion, a region built one pixel at
 * a time, and compared pixel by pixel with SamePixels.
 */
#include "controls/skin/skin_image.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include "temp_dir.h"

namespace qm {
namespace {

QImage Filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The region a mask should give, built pixel by pixel.
QRegion PixelRegion(const QImage& mask) {
  QRegion region;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      // Only the colour bits are compared, so alpha is ignored and a pixel is cut away only when
      // it is exactly white.
      if ((mask.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) region += QRect(x, y, 1, 1);
    }
  }
  return region;
}

// Regions are compared as sets of pixels: the same area may be stored as
// different lists of rectangles.
testing::AssertionResult SamePixels(const std::optional<QRegion>& actual, const QRegion& expected) {
  if (!actual.has_value()) return testing::AssertionFailure() << "no region";
  // The xor is empty exactly when both regions cover the same pixels, however their rectangles are
  // split.
  const QRegion difference = actual->xored(expected);
  if (difference.isEmpty()) return testing::AssertionSuccess();
  const QRect box = difference.boundingRect();
  return testing::AssertionFailure() << "regions differ within (" << box.x() << "," << box.y()
                                     << ") size " << box.width() << "x" << box.height();
}

TEST(MaskRegion, EmptyImageGivesNoRegion) {
  // A null image gives no region, while an all-white image gives an empty one.
  EXPECT_FALSE(MaskRegion(QImage()).has_value());
}

TEST(MaskRegion, AllWhiteGivesAnEmptyRegion) {
  const auto region = MaskRegion(Filled(40, 30, Qt::white));
  ASSERT_TRUE(region.has_value());
  EXPECT_TRUE(region->isEmpty());
}

TEST(MaskRegion, OnePixel) {
  QImage mask = Filled(9, 7, Qt::white);
  mask.setPixel(4, 3, qRgb(0, 0, 0));
  EXPECT_TRUE(SamePixels(MaskRegion(mask), QRegion(4, 3, 1, 1)));
}

TEST(MaskRegion, OnlyPureWhiteIsCutAway) {
  QImage mask = Filled(4, 1, Qt::white);
  mask.setPixel(0, 0, qRgb(254, 255, 255));
  mask.setPixel(1, 0, qRgb(255, 255, 254));
  // Transparency does not matter, only the colour.
  QImage withAlpha = mask.convertToFormat(QImage::Format_ARGB32);
  withAlpha.setPixel(3, 0, qRgba(255, 255, 255, 0));
  // The pixels at 0 and 1 have one channel at 254 and stay in the region. The white pixel at 2 and
  // the transparent white one at 3 are cut.
  EXPECT_TRUE(SamePixels(MaskRegion(withAlpha), QRegion(0, 0, 2, 1)));
}

TEST(MaskRegion, HolesAndSeveralRunsPerRow) {
  QImage mask = Filled(20, 10, Qt::black);
  QPainter painter(&mask);
  painter.fillRect(5, 2, 4, 5, Qt::white);    // a hole
  painter.fillRect(12, 0, 1, 10, Qt::white);  // a white column splits every row
  painter.end();
  const auto region = MaskRegion(mask);
  ASSERT_TRUE(SamePixels(region, PixelRegion(mask)));
  EXPECT_FALSE(region->contains(QPoint(6, 3)));
  EXPECT_FALSE(region->contains(QPoint(12, 9)));
  // x 13 lies right of the white column at 12, so each row holds two separate runs.
  EXPECT_TRUE(region->contains(QPoint(13, 9)));
}

TEST(MaskRegion, MasksWithManyBatchesOfRuns) {
  // A checkerboard has one run per black pixel: 150 x 60 / 2 = 4500 runs,
  // which spans three batches, one of them split inside a row.
  QImage mask = Filled(150, 60, Qt::white);
  for (int y = 0; y < mask.height(); ++y) {
    // Starting at y % 2 shifts each row by one, giving the checkerboard.
    for (int x = (y % 2); x < mask.width(); x += 2) mask.setPixel(x, y, qRgb(30, 30, 30));
  }
  EXPECT_TRUE(SamePixels(MaskRegion(mask), PixelRegion(mask)));
}

TEST(LoadSkinImage, ReadsBmpAndJpgByTheirContents) {
  test::TempDir dir;
  const QImage source = Filled(33, 17, QColor(200, 10, 10));
  ASSERT_TRUE(source.save(QString::fromStdString(dir.file("a.bmp")), "BMP"));
  ASSERT_TRUE(source.save(QString::fromStdString(dir.file("b.jpg")), "JPG", 95));
  // JPEG data under a .bmp name checks that the file's contents choose the decoder.
  ASSERT_TRUE(source.save(QString::fromStdString(dir.file("jpeg-named.bmp")), "JPG", 95));
  for (const char* name : {"a.bmp", "b.jpg", "jpeg-named.bmp"}) {
    SCOPED_TRACE(name);
    QImage image;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(LoadSkinImage(dir.file(name), image, &w, &h));
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 17);
    const QColor centre = image.pixelColor(16, 8);
    // The tolerance of 6 allows for JPEG loss.
    EXPECT_NEAR(centre.red(), 200, 6);
    EXPECT_NEAR(centre.green(), 10, 6);
  }
}

TEST(LoadSkinImage, UnreadableFileEmptiesTheImageAndLeavesTheSizes) {
  test::TempDir dir;
  test::WriteBytes(dir.file("broken.jpg"), "not an image at all");
  // A missing file, unreadable bytes and a folder must all fail.
  for (const std::string& path : {dir.file("missing.bmp"), dir.file("broken.jpg"), dir.folder()}) {
    SCOPED_TRACE(path);
    QImage image = Filled(3, 3, Qt::red);
    int w = -7;
    int h = -7;
    EXPECT_FALSE(LoadSkinImage(path, image, &w, &h));
    EXPECT_TRUE(image.isNull());
    // The -7 values show that the sizes are left untouched on failure.
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -7);
  }
}

TEST(CutSkinImage, CopiesThePartOfTheSource) {
  QImage source = Filled(100, 50, Qt::black);
  QPainter painter(&source);
  painter.fillRect(20, 10, 30, 20, QColor(0xC6, 0x01, 0x0B));
  painter.end();
  // The red block covers 20..49 by 10..29 of the source. Cut from (15,5), it appears at 5..34 by
  // 5..24 in the part, which the corner pixels check.
  const QImage part = CutSkinImage(source, QRect(15, 5, 40, 30));
  ASSERT_EQ(part.size(), QSize(40, 30));
  EXPECT_EQ(part.depth(), 32);
  EXPECT_EQ(part.pixel(4, 4), qRgb(0, 0, 0));
  EXPECT_EQ(part.pixel(5, 5), qRgb(0xC6, 0x01, 0x0B));
  EXPECT_EQ(part.pixel(34, 24), qRgb(0xC6, 0x01, 0x0B));
  EXPECT_EQ(part.pixel(35, 25), qRgb(0, 0, 0));
}

TEST(CutSkinImage, OutsideTheSourceIsTransparentAndEmptyInputsGiveEmptyImages) {
  const QImage source = Filled(10, 10, Qt::white);
  // The cut rect reaches 5 pixels past the 10x10 source. Part pixel (4,4) is source (9,9) and
  // opaque, while (5,5) falls outside the source and is transparent.
  const QImage part = CutSkinImage(source, QRect(5, 5, 10, 10));
  ASSERT_EQ(part.size(), QSize(10, 10));
  EXPECT_EQ(qAlpha(part.pixel(4, 4)), 255);
  EXPECT_EQ(qAlpha(part.pixel(5, 5)), 0);
  EXPECT_TRUE(CutSkinImage(QImage(), QRect(0, 0, 5, 5)).isNull());
  // A rect of zero width gives a null image, as a null source does.
  EXPECT_TRUE(CutSkinImage(source, QRect(0, 0, 0, 5)).isNull());
}

}  // namespace
}  // namespace qm

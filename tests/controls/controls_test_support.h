// A top-level window that records what its controls tell it, images made of
// plain colours, and helpers that run the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/window/window.h"
#include "window_test_support.h"

namespace qm::test {

// A shown, active top-level window that the controls of a test live in.
class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Create(u"Owner", WS_VISIBLE, 0, QRect(50, 50, 400, 300), nullptr));
    owner.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.widget()));
    // Qt drops a move to where the cursor already is, so every test starts
    // from a corner no control covers.
    QTest::mouseMove(owner.widget(), QPoint(399, 299));
    ProcessPending();
  }
  void TearDown() override {
    Window::ReleaseCapture();
    owner.DestroyWindow();
    ProcessPending();
  }

  RecordingWindow owner;
};

inline QImage Solid(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// The colour at a point of what the window shows.
inline QColor ShownAt(Window& window, QPoint point) {
  return window.widget()->grab().toImage().pixelColor(point);
}

// What the window draws itself, over a transparent background.
inline QImage DrawnByItself(Window& window) {
  QImage image(window.widget()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  window.widget()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

inline void MoveTo(Window& window, QPoint point) {
  QTest::mouseMove(window.widget(), point);
  ProcessPending();
}

}  // namespace qm::test

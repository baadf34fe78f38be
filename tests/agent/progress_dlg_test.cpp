// The progress window: its look from the staged skins, the bar's fill, the
// outline from the mask, dragging, and a window without its images.
#include "agent/progress_dlg.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <filesystem>

#include "controls/skin/skin_image.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

// Relative names such as "skins/updatebar_n.jpg" are appended straight onto this folder, so the
// value given by the build has to end in a path separator.
const std::string kSkins = QM_AGENT_RESOURCES;

class ProgressDlgTest : public ::testing::Test {
 protected:
  RecordingWindow owner_;
  void SetUp() override {
    // A 1x1 popup is enough for an owner, because the dialog centres itself on the primary screen
    // and not on this window.
    ASSERT_TRUE(owner_.Create(u"owner", WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr));
  }
};

TEST_F(ProgressDlgTest, TakesItsLookFromTheSkins) {
  CProgressDlg dialog(kSkins);
  ASSERT_TRUE(dialog.ShowProgress(&owner_));
  QImage background, mask;
  int width = 0, height = 0;
  // The background's size is read here only to work out the rectangle the window is expected to
  // take.
  ASSERT_TRUE(LoadSkinImage(kSkins + "skins/updatebar_n.jpg", background, &width, &height));
  ASSERT_TRUE(LoadSkinImage(kSkins + "skins/updatebar_Mask.bmp", mask));

  EXPECT_EQ(dialog.GetWindowText(), u"ZandrelProgressbar");
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_EQ(dialog.text(), u"Saving settings");
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // For example, a 1920x1080 screen and a 400x60 background give (1520/2, 1020/2) = (760, 510) as
  // the top-left corner.
  EXPECT_EQ(dialog.GetWindowRect(),
            QRect((screen.width() - width) / 2, (screen.height() - height) / 2, width, height));
  // The outline has to match the region built from the mask image, and the next checks show that
  // it is not empty and is also the window's clip region.
  EXPECT_EQ(dialog.outline(), *MaskRegion(mask));
  EXPECT_FALSE(dialog.outline().isEmpty());
  EXPECT_EQ(dialog.GetWindowRgn(), dialog.outline());
  EXPECT_EQ(dialog.marker().GetPos(), 0);
}

TEST_F(ProgressDlgTest, PositionFillsItsShareOfTheBar) {
  CProgressDlg dialog(kSkins);
  ASSERT_TRUE(dialog.ShowProgress(&owner_));
  const int width = dialog.marker().GetClientRect().width();
  ASSERT_GT(width, 0);
  for (int position : {0, 50, 100}) {
    dialog.SetPos(position);
    // Integer division rounds down, so with a width of 301 a position of 50 fills 15050/100 = 150
    // pixels.
    EXPECT_EQ(dialog.marker().FillWidth(), width * position / 100);
  }
  // The bar as drawn: the full image left of the fill edge, the empty right.
  QImage empty, full;
  ASSERT_TRUE(LoadSkinImage(kSkins + "skins/updatebar_n.jpg", empty));
  ASSERT_TRUE(LoadSkinImage(kSkins + "skins/updatebar_o.jpg", full));
  dialog.SetPos(50);
  const QImage bar = dialog.marker().Render();
  // Points a quarter and three quarters across lie well clear of the fill edge at half the width,
  // so one comes from the full image and the other from the empty image.
  const QPoint left(width / 4, 10), right(width * 3 / 4, 10);
  EXPECT_EQ(bar.pixel(left), full.pixel(left));
  EXPECT_EQ(bar.pixel(right), empty.pixel(right));
}

TEST_F(ProgressDlgTest, DraggingSetsThePositionUnderTheMouse) {
  CProgressDlg dialog(kSkins);
  ASSERT_TRUE(dialog.ShowProgress(&owner_));
  CDMarker& marker = dialog.marker();
  const int width = marker.GetClientRect().width();
  // A press at x=0 starts the drag; only the mouse position, not the wParam flag, sets the later
  // positions.
  marker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 5));
  EXPECT_TRUE(marker.dragging());
  marker.SendMessage(WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(static_cast<std::uint16_t>(width / 2), 5));
  // With a width of 301, x=150 gives 15000/301 = 49 after integer division.
  EXPECT_EQ(marker.GetPos(), 100 * (width / 2) / width);
  marker.SendMessage(WM_LBUTTONUP, 0,
                     MAKELPARAM(static_cast<std::uint16_t>(width + 40), 5));  // past the end
  EXPECT_EQ(marker.GetPos(), 100);
  EXPECT_FALSE(marker.dragging());
  // Once the button is released, moves are ignored even though the marker still receives them.
  marker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 5));
  EXPECT_EQ(marker.GetPos(), 100) << "no drag without a press";
}

TEST_F(ProgressDlgTest, MissingImagesLeaveAPlainWindowThatStillWorks) {
  TempDir empty;
  // The empty folder holds no skin images, yet the dialog still shows, keeps an empty text and
  // outline, and takes positions.
  CProgressDlg dialog(empty.folder());
  ASSERT_TRUE(dialog.ShowProgress(&owner_));
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_TRUE(dialog.text().empty());
  EXPECT_TRUE(dialog.outline().isEmpty());
  dialog.SetPos(60);
  EXPECT_EQ(dialog.marker().GetPos(), 60);
}

TEST_F(ProgressDlgTest, AnAllWhiteMaskGivesAnEmptyOutline) {
  TempDir folder;
  std::filesystem::create_directories(folder.folder() + "skins");
  // A 40x20 mask that is white all over leaves no pixel inside the outline, so white counts as
  // outside the window's shape.
  QImage white(40, 20, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(QString::fromStdString(folder.folder() + "skins/updatebar_Mask.bmp")));
  CProgressDlg dialog(folder.folder());
  ASSERT_TRUE(dialog.ShowProgress(&owner_));
  EXPECT_TRUE(dialog.outline().isEmpty());
}

}  // namespace
}  // namespace qm::test

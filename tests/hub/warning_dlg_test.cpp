// The frame's warning, drawn from the frame skin of the default pack.
#include "hub/warning_dlg.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <functional>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

// Tests the frame's warning dialog against the default skin pack. SetUp loads FrameSkins.xml and
// FrameButtons.xml. Run builds a CWarningDlg for a warning number, queues the test's action to run
// inside the modal loop and returns the result the dialog ended with. Rect reads a button
// rectangle from the WARN_DLG section of the buttons file.
class FrameWarning : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(skins.LoadFile(std::string(QM_HUB_SKINS) + "FrameSkins.xml"));
    ASSERT_TRUE(buttons.LoadFile(std::string(QM_HUB_SKINS) + "FrameButtons.xml"));
  }
  // Runs the dialog; act is called once it is shown.
  int Run(int number, const std::function<void(CWarningDlg&)>& act) {
    CWarningDlg dialog(nullptr, number, u"", u"", skins, buttons, QM_HUB_SKINS);
    // A zero-delay timer fires only after DoModal has entered its event loop, so act sees the
    // dialog already shown.
    QTimer::singleShot(0, [&] { act(dialog); });
    // A test whose act misses the dialog fails instead of hanging.
    QTimer::singleShot(5000, [&] { dialog.EndModal(-1); });
    // The result is IDOK, IDCANCEL, or -1 if the five-second guard ended the dialog.
    return dialog.DoModal();
  }
  QRect Rect(std::u16string_view key) {
    const SkinRect r = ParseSkinRect(SkinValue(buttons, u"WARN_DLG", key));
    // SkinRect is converted through its left, top, Width and Height so that its top-left can be
    // compared with a button's offset.
    return QRect(r.left, r.top, r.Width(), r.Height());
  }
  XmlDocument skins, buttons;
};

TEST_F(FrameWarning, NumberZeroShowsItsImagesWithOneButtonAndOkEndsIt) {
  QImage background;
  ASSERT_TRUE(LoadSkinImage(
      std::string(QM_HUB_SKINS) + "FrameSkins/Warn/" + "frame_warn_normal.jpg", background));
  const int result = Run(0, [&](CWarningDlg& dialog) {
    EXPECT_EQ(dialog.GetWindowText(), u"Z31MWaning");
    // The client area takes the exact size of the background image.
    EXPECT_EQ(dialog.GetClientRect().size(), background.size());
    // The OK button is placed at BUTTON_OK_3 relative to the dialog window's top-left, and warning
    // 0 has no cancel button.
    EXPECT_EQ(dialog.okButton().GetWindowRect().topLeft() - dialog.GetWindowRect().topLeft(),
              Rect(u"BUTTON_OK_3").topLeft());
    EXPECT_FALSE(dialog.cancelButton().exists());
    QWidget* ok = dialog.okButton().widget();
    QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(FrameWarning, EnterIsOkAndEscapeIsCancel) {
  EXPECT_EQ(Run(0, [](CWarningDlg& d) { QTest::keyClick(d.widget(), Qt::Key_Return); }), IDOK);
  EXPECT_EQ(Run(0, [](CWarningDlg& d) { QTest::keyClick(d.widget(), Qt::Key_Escape); }), IDCANCEL);
}

TEST_F(FrameWarning, NumberFiveHasItsOwnPairOfButtons) {
  // The skins document is replaced with one holding only WARN_5, which reuses the frame_warn
  // images so warning 5 can be drawn.
  ASSERT_TRUE(skins.SetText(
      u"<FRAMESKINS><WARN_5><MAIN_NORMAL>frame_warn_normal.jpg</MAIN_NORMAL>"
      u"<MAIN_OVER>frame_warn_over.jpg</MAIN_OVER><MAIN_DOWN>frame_warn_down.jpg</MAIN_DOWN>"
      u"</WARN_5></FRAMESKINS>"));
  const int result = Run(5, [&](CWarningDlg& dialog) {
    ASSERT_TRUE(dialog.cancelButton().exists());
    EXPECT_EQ(dialog.cancelButton().GetWindowRect().topLeft() - dialog.GetWindowRect().topLeft(),
              Rect(u"BUTTON_CANCEL_2").topLeft());
    QWidget* cancel = dialog.cancelButton().widget();
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST(FrameWarningButtons, FollowTheWarningNumber) {
  using Keys = std::pair<std::u16string, std::u16string>;
  // Warnings 1 to 4 and 9 use the plain OK/Cancel pair, 5 uses the "_2" pair, and 0, 6, 7, 8 and
  // 10 use BUTTON_OK_3 with no cancel key.
  for (int number : {1, 2, 3, 4, 9}) {
    EXPECT_EQ(CWarningDlg::ButtonKeys(number), (Keys{u"BUTTON_OK", u"BUTTON_CANCEL"}));
  }
  EXPECT_EQ(CWarningDlg::ButtonKeys(5), (Keys{u"BUTTON_OK_2", u"BUTTON_CANCEL_2"}));
  for (int number : {0, 6, 7, 8, 10}) {
    EXPECT_EQ(CWarningDlg::ButtonKeys(number), (Keys{u"BUTTON_OK_3", u""}));
  }
}

}  // namespace
}  // namespace qm::test

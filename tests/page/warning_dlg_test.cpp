/*
 * Runs CWarningDlg modally over an owner window and checks, per warning code, the skin section
 * whose background sizes it, its buttons and captions, and its shaped outline. It also checks
 * which button or key gives which answer, whether a press on the body starts a caption drag, and
 * that every language draws its texts. Each dialog is driven by a ModalUser that acts once the
 * dialog is visible and then ends the modal loop. Expected captions and images come from the
 * loaded skin resources, so the tests follow the staged pack.
 */
#include "keypage/warning/warning_dlg.h"

#include <QImage>
#include <QPainter>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "keypage/skin_language.h"
#include "page_test_support.h"
#include "storage/text.h"

namespace qm::test {
namespace {

// Reads a WARN_STRING entry from the library's current strings, so expectations follow the
// selected language.
std::u16string WarnText(std::u16string_view key) {
  return SkinValue(LibraryResources().Strings(), u"WARN_STRING", key);
}

// Section n names its image under key MAIN_NORMAL of skin section WARN_n; section 2, for example,
// reads WARN_2. The file is loaded from Skins/Warn/ of the library folder.
QImage Background(int section) {
  PageResources& res = LibraryResources();
  QImage image;
  LoadSkinImage(
      res.LibraryFolder() + "Skins/Warn/" +
          WideToUtf8(SkinValue(res.Skins(), u"WARN_" + DecimalText(section), u"MAIN_NORMAL")),
      image);
  return image;
}

// What the dialog shows, its children included.
QImage Shown(Window& window) {
  // Filling with black first gives defined pixels wherever the widget paints nothing.
  QImage image(window.widget()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  window.widget()->render(&image);
  return image;
}

// Every dialog is created with this owner, placed at 100,100 and 1340 by 600.
class WarningDlgTest : public PageResourcesTest {
 protected:
  Window owner;
  void SetUp() override {
    PageResourcesTest::SetUp();
    ASSERT_TRUE(owner.Create(u"Owner", WS_VISIBLE, 0, QRect(100, 100, 1340, 600), nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    PageResourcesTest::TearDown();
  }

  // Runs the dialog of code with user playing on it; the answer.
  int Run(int code, std::function<void(CWarningDlg&)> user) {
    // The player must exist before DoModal, because DoModal blocks until the user ends it.
    // Afterwards the test checks that the user ran and that the dialog window is gone. The cast
    // relies on the window found by kTitle being this dialog.
    CWarningDlg dialog(&owner, code);
    ModalUser player(CWarningDlg::kTitle,
                     [&](Window& shown) { user(static_cast<CWarningDlg&>(shown)); });
    const int answer = dialog.DoModal();
    EXPECT_TRUE(player.ran());
    EXPECT_FALSE(dialog.exists());
    return answer;
  }
};

// Codes 1 and 5 use section 0 with Yes and No. Codes 6, 7 and 12 use section 1 with OK only. Codes
// 8 and 9 use section 2 with Yes and No. Only section 2 gets a non-empty window region, and it
// differs from the plain client rectangle.
TEST_F(WarningDlgTest, EachCodeShowsItsSkinButtonsAndOutline) {
  struct Case {
    int code;
    int section;
    bool twoButtons;
  };
  for (const Case c : {Case{1, 0, true}, Case{5, 0, true}, Case{6, 1, false}, Case{7, 1, false},
                       Case{8, 2, true}, Case{9, 2, true}, Case{12, 1, false}}) {
    SCOPED_TRACE(c.code);
    Run(c.code, [&](CWarningDlg& d) {
      EXPECT_EQ(d.GetWindowText(), u"Q47ZR_Warning");
      EXPECT_EQ(d.GetClientRect().size(), Background(c.section).size());
      EXPECT_EQ(d.OkButton().GetCaption(), WarnText(c.twoButtons ? u"YES" : u"OK"));
      EXPECT_EQ(d.CancelButton().exists(), c.twoButtons);
      if (c.twoButtons) {
        EXPECT_EQ(d.CancelButton().GetCaption(), WarnText(u"NO"));
      }
      EXPECT_TRUE(d.ExitButton().exists());
      EXPECT_TRUE(d.ExitButton().GetCaption().empty());
      // Only the key questions are shaped, by their mask.
      const QRegion outline = d.GetWindowRgn();
      EXPECT_EQ(!outline.isEmpty(), c.section == 2);
      if (c.section == 2) {
        EXPECT_NE(outline, QRegion(d.GetClientRect()));
      }
      // Ends the loop so that DoModal returns and the next case runs.
      d.EndModal(IDCANCEL);
    });
  }
}

// OK or Yes and Return answer IDOK. No, the exit button, Escape and closing the window answer
// IDCANCEL. Code 6 has no cancel button, so its exit button is used instead.
TEST_F(WarningDlgTest, ButtonsAndKeysAnswer) {
  enum class Act { Ok, Cancel, Exit, Enter, Escape, Close };
  struct Case {
    int code;
    Act act;
    int answer;
  };
  for (const Case c :
       {Case{5, Act::Ok, IDOK}, Case{5, Act::Cancel, IDCANCEL}, Case{6, Act::Ok, IDOK},
        Case{6, Act::Enter, IDOK}, Case{6, Act::Exit, IDCANCEL}, Case{1, Act::Escape, IDCANCEL},
        Case{1, Act::Enter, IDOK}, Case{9, Act::Ok, IDOK}, Case{8, Act::Cancel, IDCANCEL},
        Case{1, Act::Close, IDCANCEL}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " act " << static_cast<int>(c.act));
    EXPECT_EQ(Run(c.code,
                  [&](CWarningDlg& d) {
                    switch (c.act) {
                      case Act::Ok:
                        ClickCentre(d.OkButton());
                        break;
                      case Act::Cancel:
                        ClickCentre(d.CancelButton());
                        break;
                      case Act::Exit:
                        ClickCentre(d.ExitButton());
                        break;
                      case Act::Enter:
                        TypeKey(d, Qt::Key_Return);
                        break;
                      case Act::Escape:
                        TypeKey(d, Qt::Key_Escape);
                        break;
                      case Act::Close:
                        d.widget()->close();
                        break;
                    }
                  }),
              c.answer);
  }
}

// Records the moves the dialog asks for.
class DraggedWarning : public CWarningDlg {
 public:
  using CWarningDlg::CWarningDlg;
  // Counts WM_NCLBUTTONDOWN messages with HTCAPTION, which mark the start of a drag. The message
  // is still passed to the dialog.
  int captionClicks = 0;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_NCLBUTTONDOWN && wParam == HTCAPTION) ++captionClicks;
    return CWarningDlg::windowProc(msg, wParam, lParam);
  }
};

// A press on code 1's body at 60,200 gives one caption press. Code 8 uses section 2, and a press
// there at 650,560 gives none.
TEST_F(WarningDlgTest, BodyMovesTheDialogExceptForKeyQuestions) {
  for (const auto& [code, body, moves] :
       {std::tuple{1, QPoint(60, 200), 1}, std::tuple{8, QPoint(650, 560), 0}}) {
    SCOPED_TRACE(code);
    DraggedWarning dialog(&owner, code);
    // A structured binding cannot be captured directly before C++20, hence the init-capture.
    ModalUser player(CWarningDlg::kTitle, [&, at = body](Window& d) {
      QTest::mousePress(d.widget(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(d.widget(), Qt::LeftButton, Qt::NoModifier, at);
      ProcessPending();
      d.EndModal(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.captionClicks, moves);
  }
}

TEST_F(WarningDlgTest, EveryLanguageDrawsItsTexts) {
  // The loop covers every language value from English to Traditional Chinese. Each one must be
  // selectable and must have a LAYER_RESET text.
  for (int language = kLanguageEnglish; language <= kLanguageTraditionalChinese; ++language) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(LibraryResources().SelectLanguage(language));
    ASSERT_FALSE(WarnText(u"LAYER_RESET").empty());
    Run(5, [&](CWarningDlg& d) {
      EXPECT_EQ(d.OkButton().GetCaption(), WarnText(u"YES"));
      // Title and message are drawn over the background.
      const QImage shown = Shown(d);
      const QImage plain = Background(0).convertToFormat(shown.format());
      // Code 5 uses section 0, so these rectangles must differ from section 0's plain background
      // where the message and the title are drawn.
      const QRect message(150, 140, 436, 32);
      EXPECT_NE(shown.copy(message), plain.copy(message));
      const QRect title(130, 50, 250, 45);
      EXPECT_NE(shown.copy(title), plain.copy(title));
      d.EndModal(IDOK);
    });
  }
}

}  // namespace
}  // namespace qm::test

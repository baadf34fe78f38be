/*
 * Checks CreateSkinButton, which builds a CBitmapBtn from a StateImageSet and a SkinDocuments
 * pair. The rectangle document's section/key entry gives the geometry, tooltip and toggle flag,
 * and each state face is cut from its state image at that rectangle. The strings document gives
 * the caption under the same key, and the font face and size from its GLOBAL section. Every state
 * image is black with a 30x40 block at 10,20 in its own colour, so the pixel shown by a face tells
 * which image it was cut from. TearDown destroys the button before the base fixture tears down.
 */
#include "controls/skin_button.h"

#include <QPainter>
#include <cstdlib>

#include "controls_test_support.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

// The block matches the BUTTON_OK rectangle, so a face cut there is solid in the state colour.
QImage StateImage(QColor color) {
  QImage image = Solid(QSize(400, 300), Qt::black);
  QPainter(&image).fillRect(QRect(10, 20, 30, 40), color);
  return image;
}

XmlDocument Document(const char16_t* text) {
  XmlDocument document;
  document.SetText(text);
  return document;
}

class SkinButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    images.normal = StateImage(Qt::red);
    images.hover = StateImage(Qt::green);
    images.pressed = StateImage(Qt::blue);
    images.disabled = StateImage(Qt::gray);
    rects = Document(
        u"<ROOT><MAIN><BUTTON_OK>OK,10,20,30,40,Save and close,FALSE</BUTTON_OK>"
        u"<BUTTON_LOCK>LOCK,10,20,30,40,,TRUE</BUTTON_LOCK></MAIN></ROOT>");
    strings = Document(
        u"<ROOT><GLOBAL><LANG>UK</LANG><FONT>Liberation Sans</FONT><SIZE>13</SIZE></GLOBAL>"
        u"<MAIN><BUTTON_OK>Apply</BUTTON_OK></MAIN></ROOT>");
    // The library folder is left empty because the strings document already has content; the last
    // test shows the folder is read only when that document is empty.
    documents = SkinDocuments{&rects, &strings, ""};
  }
  void TearDown() override {
    button.DestroyWindow();
    ControlsTest::TearDown();
  }

  StateImageSet images;
  XmlDocument rects;
  XmlDocument strings;
  SkinDocuments documents;
  CBitmapBtn button;
};

TEST_F(SkinButtonTest, RectangleImagesTooltipCaptionAndFontComeFromTheEntries) {
  // After the owner come visibility, alignment, a text colour of 0x00FFFF and a font height of -1,
  // which leaves the SIZE entry of 13 in force.
  ASSERT_TRUE(CreateSkinButton(button, images, documents, u"MAIN", u"BUTTON_OK", &owner, true,
                               CBitmapBtn::kAlignCenter, 0x00FFFF, -1));
  // The entry "OK,10,20,30,40" is read as x, y, width and height, so the widget gets exactly that
  // rectangle and each face is 30x40.
  EXPECT_EQ(button.widget()->geometry(), QRect(10, 20, 30, 40));
  EXPECT_TRUE(button.IsWindowVisible());
  EXPECT_EQ(button.GetDlgCtrlID(), 0);
  EXPECT_EQ(button.PlainImage(CBitmapBtn::Face::Hover).size(), QSize(30, 40));
  EXPECT_EQ(button.PlainImage(CBitmapBtn::Face::Hover).pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(button.GetTooltip(), u"Save and close");
  EXPECT_FALSE(button.IsToggleStyle());
  EXPECT_EQ(button.GetCaption(), u"Apply");
  EXPECT_EQ(button.GetTextColor(), 0x00FFFFu);
  // The single colour argument sets both the normal and the hover text colour.
  EXPECT_EQ(button.GetHoverTextColor(), 0x00FFFFu);
  EXPECT_EQ(button.GetFontFace(), u"Liberation Sans");
  EXPECT_EQ(button.GetFontHeight(), 13);
}

TEST_F(SkinButtonTest, FlagGivesTheToggleStyleAndAFontHeightOverridesSize) {
  ASSERT_TRUE(CreateSkinButton(button, images, documents, u"MAIN", u"BUTTON_LOCK", &owner, false,
                               CBitmapBtn::kAlignLeft, 0, 16));
  EXPECT_TRUE(button.IsToggleStyle());
  EXPECT_EQ(button.GetTooltip(), u"");
  EXPECT_EQ(button.GetCaption(), u"");
  EXPECT_EQ(button.GetAlignment(), CBitmapBtn::kAlignLeft);
  EXPECT_EQ(button.GetFontHeight(), 16);
}

TEST_F(SkinButtonTest, OffsetMovesWindowAndSourceAndSeparateImagesAreCutAtTheOrigin) {
  XmlDocument keys = Document(u"<R><KEYBOARD><BUTTON_1>K,0,0,30,40,,</BUTTON_1></KEYBOARD></R>");
  // The image set reads its source rectangle from the keys document, and the offset 10,20 added to
  // the entry's 0,0 lands on the coloured block. That is why the window sits at 10,20 and the
  // normal face's corner is red.
  images.rects = &keys;
  images.offsetX = 10;
  images.offsetY = 20;
  ASSERT_TRUE(CreateSkinButton(button, images, documents, u"KEYBOARD", u"BUTTON_1", &owner, false,
                               1, 0, -1));
  EXPECT_EQ(button.widget()->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(button.PlainImage(CBitmapBtn::Face::Normal).pixelColor(0, 0), QColor(Qt::red));

  CBitmapBtn separate;
  StateImageSet own;
  own.normal = Solid(QSize(30, 40), Qt::yellow);
  own.separateImages = true;
  // With separateImages set, faces are cut at the origin of their own image, so the yellow 30x40
  // image shows up to its far corner 29,39.
  ASSERT_TRUE(
      CreateSkinButton(separate, own, documents, u"MAIN", u"BUTTON_OK", &owner, false, 1, 0, -1));
  EXPECT_EQ(separate.PlainImage(CBitmapBtn::Face::Normal).pixelColor(29, 39), QColor(Qt::yellow));
}

TEST_F(SkinButtonTest, MissingEntryGivesAnEmptyButtonAtTheOrigin) {
  ASSERT_TRUE(
      CreateSkinButton(button, images, documents, u"MAIN", u"BUTTON_NONE", &owner, true, 1, 0, -1));
  // A missing entry parses as an empty value, giving a zero rectangle at 0,0 and no caption, yet
  // creation still succeeds.
  EXPECT_EQ(button.widget()->geometry(), QRect(0, 0, 0, 0));
  EXPECT_EQ(button.GetCaption(), u"");
}

TEST_F(SkinButtonTest, EmptyStringDocumentIsFilledFromTheLibraryFolder) {
  TempDir dir;
  ASSERT_TRUE(Document(u"<ROOT><GLOBAL><FONT>DejaVu Sans</FONT><SIZE>15</SIZE></GLOBAL>"
                       u"<MAIN><BUTTON_OK>OK</BUTTON_OK></MAIN></ROOT>")
                  .SaveFile(dir.folder() + "Strings.xml"));
  XmlDocument empty;
  documents.strings = &empty;
  documents.libraryFolder = dir.folder();
  // The empty strings document is loaded from Strings.xml in libraryFolder, so the caption and
  // both font settings come from the saved file.
  ASSERT_TRUE(CreateSkinButton(button, images, documents, u"MAIN", u"BUTTON_OK", &owner, true, 1,
                               0xFFFFFF, -1));
  EXPECT_EQ(button.GetCaption(), u"OK");
  EXPECT_EQ(button.GetFontFace(), u"DejaVu Sans");
  EXPECT_EQ(button.GetFontHeight(), 15);
}

}  // namespace
}  // namespace qm::test

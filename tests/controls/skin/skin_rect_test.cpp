#include "controls/skin/skin_rect.h"

#include <gtest/gtest.h>

#include <climits>

namespace qm {
namespace {

struct RectCase {
  std::u16string_view value;
  SkinRect expected;
};

class ParseSkinRectTest : public testing::TestWithParam<RectCase> {};

TEST_P(ParseSkinRectTest, SplitsTheEntry) {
  const RectCase& c = GetParam();
  EXPECT_EQ(ParseSkinRect(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ParseSkinRectTest,
    testing::Values(RectCase{u"BTN,10,20,30,40,Apply the profile,FALSE",
                             {10, 20, 40, 60, u"Apply the profile", false}},
                    RectCase{u"BTN,10,20,30,40,,TRUE", {10, 20, 40, 60, u"", true}},
                    // "TRUE" anywhere after the name counts, also inside a tooltip.
                    RectCase{u"BTN,1,2,3,4,TRUEcolour,FALSE", {1, 2, 4, 6, u"TRUEcolour", true}},
                    // ... but not in the name, and not in another case.
                    RectCase{u"TRUE,1,2,3,4,tip,true", {1, 2, 4, 6, u"tip", false}},
                    // The tooltip is the field before the last one, so a comma in it cuts it.
                    RectCase{u"BTN,1,2,3,4,Save, then close,FALSE",
                             {1, 2, 4, 6, u" then close", false}},
                    RectCase{u"", {0, 0, 0, 0, u"", false}},
                    RectCase{u"BTN,-5,-6,10,10,tip,FALSE", {-5, -6, 5, 4, u"tip", false}},
                    // White space before a number is skipped, as "%d" does.
                    RectCase{u"BTN, 7,\t8, 9, 10,tip,FALSE", {7, 8, 16, 18, u"tip", false}},
                    // Reading stops at the first field that is not a number; the rest stay 0.
                    RectCase{u"BTN,5,x,7,8,tip,FALSE", {5, 0, 5, 0, u"tip", false}},
                    RectCase{u"BTN,5;6,7,8,tip,FALSE", {5, 0, 5, 0, u"tip", false}},
                    // A size that would run past the largest coordinate is held there.
                    RectCase{u"BTN,2147483647,0,10,99999999999,tip,FALSE",
                             {INT_MAX, 0, INT_MAX, INT_MAX, u"tip", false}}));

TEST(ParseSkinRect, ValueWithoutCommaGivesAnEmptyRectangleAtTheOrigin) {
  const SkinRect rect = ParseSkinRect(u"BUTTON_OK");
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_FALSE(rect.toggle);
}

}  // namespace
}  // namespace qm

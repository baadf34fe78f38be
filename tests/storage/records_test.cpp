/*
 * Checks ValidateProfile and ValidateConfig, which bring a record into range in place.
 * ValidateProfile takes the record, a reset flag and an index whose defaults fill lighting fields
 * on reset or when they are out of range. It also names colour sets that have no name: DEFAULT for
 * set 0 and NEW for the others. ValidateConfig replaces each out-of-range field with a fixed
 * fallback.
 */
#include "storage/records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "storage/text.h"

namespace qm {
namespace {

ProfileSettings Zeroed() {
  ProfileSettings p;
  std::memset(&p, 0, sizeof p);
  return p;
}

TEST(ValidateProfile, AllZeroWithoutResetKeepsValidZerosAndNamesSets) {
  ProfileSettings p = Zeroed();
  // Without reset, zero is in range for every lighting field, so nothing is replaced.
  ValidateProfile(p, false, 1);
  const LightingInfo& l = p.lighting;
  EXPECT_EQ(l.byLightEffect, 0);
  EXPECT_EQ(l.byLightEffectDirect, 0);
  EXPECT_EQ(l.byLightBright, 0);
  EXPECT_EQ(l.byLightSpeed, 0);
  EXPECT_EQ(l.byLightColorType, 0);
  EXPECT_EQ(l.byLightColor, 0u);
  EXPECT_EQ(l.bySingleKeyColor, 0u);
  EXPECT_EQ(l.byAllKeyColor, 0u);
  EXPECT_EQ(FieldText(p.colorSets[0].name), u"DEFAULT");
  for (int s = 1; s < kColorSetCount; ++s) EXPECT_EQ(FieldText(p.colorSets[s].name), u"NEW");
}

TEST(ValidateProfile, ResetTakesDefaultsOfTheIndexAndClearsEverything) {
  ProfileSettings p = Zeroed();
  p.buttons[7].bySelFunc = 0x52;
  CopyToField(p.links.LinkExe[2], u"/usr/bin/game");
  CopyToField(p.colorSets[3].name, u"Mine");
  p.colorSets[3].colours[4] = 0x123456;
  p.lighting.byLightBright = 4;
  // Reset clears keys, links and colour sets, names set 3 NEW again, and takes the lighting
  // defaults of index 2, such as effect 6 and colour 0xFF0000.
  ValidateProfile(p, true, 2);
  const LightingInfo& l = p.lighting;
  EXPECT_EQ(l.byLightEffect, 6);
  EXPECT_EQ(l.byLightEffectDirect, 0);
  EXPECT_EQ(l.byLightBright, 2);
  EXPECT_EQ(l.byLightSpeed, 2);
  EXPECT_EQ(l.byLightColorType, 2);
  EXPECT_EQ(l.byLightRGBNUM, 0);
  EXPECT_EQ(l.bKeyColorType, 0);
  EXPECT_EQ(l.byLightColor, 0xFF0000u);
  EXPECT_EQ(l.bySingleKeyColor, 0xFF0000u);
  EXPECT_EQ(l.byAllKeyColor, 0xFF0000u);
  EXPECT_EQ(p.buttons[7], ButtonInfo{});
  EXPECT_EQ(p.links, LinkedPrograms{});
  EXPECT_EQ(FieldText(p.colorSets[3].name), u"NEW");
  EXPECT_EQ(p.colorSets[3].colours[4], 0u);
}

TEST(ValidateProfile, OutOfRangeFieldsTakeTheirOwnFallback) {
  struct Case {
    int index;
    LightingInfo in;
    LightingInfo out;
  };
  // Across these cases the first five fields keep 20, 2, 4, 4 and 7 but not 21, 3, 5, 5 and 8; for
  // index 0 the first two fall back to 5 and 1, and the other three fall back to 2.
  const Case cases[] = {
      // Colours above 24 bits take the default colour of the index; 0xFFFFFF stays.
      {3, {0, 0, 0, 0, 0, 0, 0x01000000, 0, 0x00FFFFFF, 0x01000001},
       {0, 0, 0, 0, 0, 0, 0x00FF00, 0, 0x00FFFFFF, 0x00FF00}},
      // RGB set 5 becomes 0; key colour mode 2 becomes 0 while a valid RGB set stays.
      {1, {20, 2, 4, 4, 7, 5, 0, 2, 0, 0}, {20, 2, 4, 4, 7, 0, 0, 0, 0, 0}},
      {1, {1, 1, 1, 1, 1, 3, 0, 2, 0, 0}, {1, 1, 1, 1, 1, 3, 0, 0, 0, 0}},
      // Effect and direction out of range take the index's defaults; others 2.
      {0, {21, 3, 5, 5, 8, 0, 0, 0, 0, 0}, {5, 1, 2, 2, 2, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ProfileSettings p = Zeroed();
    p.lighting = c.in;
    ValidateProfile(p, false, c.index);
    EXPECT_EQ(p.lighting, c.out) << "index " << c.index;
  }
}

TEST(ValidateProfile, NamedColourSetKeepsItsColoursEvenWhenAllZero) {
  ProfileSettings p = Zeroed();
  CopyToField(p.colorSets[1].name, u"Night");
  CopyToField(p.colorSets[2].name, u"Day");
  p.colorSets[2].colours[110] = 0xABCDEF;
  p.buttons[0].byBtnFun = 465;
  // Sets 1 and 2 have names, so neither is renamed NEW, and set 2 keeps its colour even though set
  // 1 is all zero.
  ValidateProfile(p, false, 1);
  EXPECT_EQ(FieldText(p.colorSets[1].name), u"Night");
  EXPECT_EQ(FieldText(p.colorSets[2].name), u"Day");
  EXPECT_EQ(p.colorSets[2].colours[110], 0xABCDEFu);
  // Without reset, key settings such as byBtnFun 465 are left alone.
  EXPECT_EQ(p.buttons[0].byBtnFun, 465);
}

TEST(ValidateConfig, BringsEveryFieldIntoRange) {
  struct Case {
    ConfigSettings in, out;
  };
  // These cases bound the second field to 1 through 3 and the third to 101 through 107, with 1 and
  // 101 as fallbacks; the fourth keeps 0 and 1 and turns 5 into 1.
  const Case cases[] = {
      {{0, 0, 0, 5}, {0, 1, 101, 1}},
      {{1, 3, 107, 0}, {1, 3, 107, 0}},
      {{1, 4, 108, 1}, {1, 1, 101, 1}},
      {{0, 2, 100, 1}, {0, 2, 101, 1}},
  };
  for (const Case& c : cases) {
    ConfigSettings s = c.in;
    ValidateConfig(s);
    EXPECT_EQ(s, c.out);
  }
}

}  // namespace
}  // namespace qm

/*
 * Tests FunctionName, which turns a key's kind or function code into display text. Each code names
 * one entry of the FUNC_ADVANCE or FUNC_STRING section of a string document, and the text of that
 * entry is returned. kNames lists every code with its section and entry name, and a generated
 * document lets each answer show where it was found. Codes without an entry, or entries missing
 * from the document, give an empty string.
 */
#include <gtest/gtest.h>

#include "keypage/key_catalogue.h"

namespace qm {
namespace {

// One known code and the section and element whose text names it.
struct Expected {
  std::uint32_t code;
  const char16_t* section;
  const char16_t* key;
};

// Short aliases for the two section names; they keep the kNames rows readable.
constexpr const char16_t* A = u"FUNC_ADVANCE";
constexpr const char16_t* S = u"FUNC_STRING";

// Every kind and function code with the entry that names it.
constexpr Expected kNames[] = {
    {0, A, u"DEFAULT"},
    {81, A, u"DISABLE"},
    {82, A, u"MACRO"},
    {83, A, u"PROFILE_SWITCH"},
    {84, A, u"LAUNCH_PROGRAM"},
    {85, A, u"MOUSE_FUNC"},
    {86, A, u"KEYBOARD_FUNC"},
    {87, A, u"MEDIA_FUNC"},
    {88, A, u"WINDOWS_FUNC"},
    {257, S, u"MODE_SWITCH1"},
    {258, S, u"MODE_SWITCH2"},
    {259, S, u"MODE_SWITCH3"},
    {260, S, u"MODE_SWITCH_CYCLE"},
    {261, S, u"MODE_SWITCH_UP"},
    {262, S, u"MODE_SWITCH_DOWN"},
    {263, S, u"MODE_SWITCHEX1"},
    {264, S, u"MODE_SWITCHEX2"},
    {265, S, u"MODE_SWITCHEX3"},
    {384, S, u"LAUNCH_PROGRAM_FUNC"},
    {400, S, u"MODE_SNIPER1"},
    {401, S, u"MODE_DPISWITCH1"},
    {402, S, u"MODE_DPISWITCH2"},
    {403, S, u"MODE_DPISWITCH3"},
    {404, S, u"MODE_DPISWITCH4"},
    {405, S, u"MODE_DPISWITCH5"},
    {406, S, u"MODE_DPISWITCH6"},
    {407, S, u"MODE_DPISWITCH7"},
    {465, S, u"SINGLE_KEY"},
    {466, S, u"SINGLE_KEY"},
    {467, A, u"DISABLE"},
    {512, S, u"MACRO"},
    {417, S, u"LEFT_CLICK"},
    {418, S, u"RIGHT_CLICK"},
    {419, S, u"WHEEL_CLICK"},
    {420, S, u"DOUBLE_CLICK"},
    {421, S, u"BACKWRARD"},
    {423, S, u"SCROLL_UP"},
    {424, S, u"SCROLL_DOWN"},
    {488, S, u"FORWARD"},
    {448, S, u"MEDIAPLAYER"},
    {449, S, u"VOLUMN_UP"},
    {450, S, u"VOLUMN_DOWN"},
    {451, S, u"MUTE"},
    {452, S, u"PLAY_PAUSE"},
    {453, S, u"PREVIOUS_TRACK"},
    {454, S, u"NEXT_TRACK"},
    {455, S, u"STOP"},
    {481, S, u"WINDOWS_DESKTOP"},
    {482, S, u"WINDOWS_CALCULATOR"},
    {483, S, u"WINDOWS_ZOOM_IN"},
    {484, S, u"WINDOWS_ZOOM_OUT"},
    {485, S, u"WINDOWS_MYCOMPUTER"},
    {486, S, u"WINDOWS_MAIL"},
    {487, S, u"WINDOWS_WEBHOME"},
};

// A string document in which every entry of both sections exists, its text
// telling where it was found.
XmlDocument StringsNamingTheirEntries() {
  // Both sections hold every entry name, so an answer from the wrong section is caught: code 0
  // must give "FUNC_ADVANCE/DEFAULT", not "FUNC_STRING/DEFAULT".
  std::u16string text = u"<Strings>";
  for (const char16_t* section : {A, S}) {
    text += u"<" + std::u16string(section) + u">";
    for (const Expected& e : kNames) {
      // Each element's text is "section/key", the exact string the test expects back from
      // FunctionName.
      text += u"<" + std::u16string(e.key) + u">" + section + u"/" + e.key + u"</" + e.key + u">";
    }
    text += u"</" + std::u16string(section) + u">";
  }
  text += u"</Strings>";
  XmlDocument document;
  document.SetText(text);
  return document;
}

TEST(FunctionName, NamesEveryKindAndCodeFromItsSection) {
  XmlDocument strings = StringsNamingTheirEntries();
  for (const Expected& e : kNames) {
    EXPECT_EQ(FunctionName(strings, e.code), std::u16string(e.section) + u"/" + e.key) << e.code;
  }
  // The number of entries FunctionName knows must equal the size of kNames, so no code goes
  // untested.
  EXPECT_EQ(FunctionEntries().size(), std::size(kNames));
}

TEST(FunctionName, UnknownCodesHaveNoName) {
  XmlDocument strings = StringsNamingTheirEntries();
  // Most of these sit just beside known codes. 0x1A6 is 422 (between 421 and 423), 0x50 is 80 and
  // 0x59 is 89 (around 81 to 88), and 0x100 is 256 and 0x10A is 266 (around 257 to 265). 0x198 is
  // 408, one past 407, and 0x1D4 is 468, one past 467. 0x201 is 513, one past 512. 0xFFFFFFFF is
  // the largest code.
  for (std::uint32_t code :
       {0x1A6u, 0x1u, 0x50u, 0x59u, 0x100u, 0x10Au, 0x198u, 0x1D4u, 0x201u, 0xFFFFFFFFu}) {
    EXPECT_EQ(FunctionName(strings, code), u"") << code;
  }
}

TEST(FunctionName, FollowsTheLanguageOfTheStringDocument) {
  XmlDocument strings;
  // The root element's name does not matter; only the section and entry names are looked up.
  strings.SetText(
      u"<S><FUNC_STRING><SINGLE_KEY>Einzeltaste</SINGLE_KEY></FUNC_STRING>"
      u"<FUNC_ADVANCE><DEFAULT>Standard</DEFAULT></FUNC_ADVANCE></S>");
  EXPECT_EQ(FunctionName(strings, kFuncSingleKey), u"Einzeltaste");
  EXPECT_EQ(FunctionName(strings, kFuncSingleKeyAlt), u"Einzeltaste");
  EXPECT_EQ(FunctionName(strings, kKindDefault), u"Standard");
  // An entry missing from the document gives an empty string, even for a known code, and so does
  // an empty document.
  EXPECT_EQ(FunctionName(strings, kFuncMacro), u"");
  XmlDocument none;
  EXPECT_EQ(FunctionName(none, kFuncSingleKey), u"");
}

}  // namespace
}  // namespace qm

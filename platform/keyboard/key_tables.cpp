/*
 * Holds one constant table of physical keys, each with its prefixed scan code, evdev code, kind,
 * virtual key and Num-Lock-off virtual key, and answers lookups into it by scan or evdev code.
 * KeyboardLayout keeps a virtual key for each entry at the same index as in PhysicalKeys(), so
 * inserting or moving an entry shifts those indices together with the table. Lookups walk the
 * table from the start and return the first match, which is why the entry order decides which key
 * wins when two share a code, as the two Print Screen entries do.
 */
#include "platform/keyboard/key_tables.h"

#include <linux/input-event-codes.h>

#include <array>

#include "platform/keyboard/virtual_keys.h"

namespace qm::keyboard {
namespace {

// numLockOffVk defaults to 0, meaning the key gives the same virtual key whatever Num Lock is;
// ScanToVk prefers a nonzero one, so keypad 7 (0x47) maps to Home.
constexpr PhysicalKey Fixed(std::uint16_t scan, std::uint16_t evdev, std::uint8_t vk,
                            std::uint8_t numLockOffVk = 0) {
  return {scan, evdev, KeyKind::kFixed, vk, numLockOffVk};
}

// The US virtual key is only a fallback: Prepare claims it after the letter, digit and punctuation
// rules, and only if no key took it. A 0, as for KEY_YEN, is never claimed, so such a key gets a
// virtual key only from its characters or from the free OEM keys.
constexpr PhysicalKey Char(std::uint16_t scan, std::uint16_t evdev, std::uint8_t usVk) {
  return {scan, evdev, KeyKind::kCharacter, usVk, 0};
}

// Puts the 0xE0 prefix in the high byte: E0(0x48) is 0xE048, the Up arrow, distinct from 0x48,
// keypad 8. IsExtendedScan tests for exactly this prefix.
constexpr std::uint16_t E0(std::uint8_t code) {
  return kExtendedPrefix | code;
}

// The main block's evdev codes equal their set-1 make codes (1 to 88).
constexpr std::array kKeys = {
    Fixed(0x01, KEY_ESC, kVkEscape),
    Char(0x02, KEY_1, '1'),
    Char(0x03, KEY_2, '2'),
    Char(0x04, KEY_3, '3'),
    Char(0x05, KEY_4, '4'),
    Char(0x06, KEY_5, '5'),
    Char(0x07, KEY_6, '6'),
    Char(0x08, KEY_7, '7'),
    Char(0x09, KEY_8, '8'),
    Char(0x0A, KEY_9, '9'),
    Char(0x0B, KEY_0, '0'),
    Char(0x0C, KEY_MINUS, kVkOemMinus),
    Char(0x0D, KEY_EQUAL, kVkOemPlus),
    Fixed(0x0E, KEY_BACKSPACE, kVkBack),
    Fixed(0x0F, KEY_TAB, kVkTab),
    Char(0x10, KEY_Q, 'Q'),
    Char(0x11, KEY_W, 'W'),
    Char(0x12, KEY_E, 'E'),
    Char(0x13, KEY_R, 'R'),
    Char(0x14, KEY_T, 'T'),
    Char(0x15, KEY_Y, 'Y'),
    Char(0x16, KEY_U, 'U'),
    Char(0x17, KEY_I, 'I'),
    Char(0x18, KEY_O, 'O'),
    Char(0x19, KEY_P, 'P'),
    Char(0x1A, KEY_LEFTBRACE, kVkOem4),
    Char(0x1B, KEY_RIGHTBRACE, kVkOem6),
    Fixed(0x1C, KEY_ENTER, kVkReturn),
    Fixed(0x1D, KEY_LEFTCTRL, kVkLControl),
    Char(0x1E, KEY_A, 'A'),
    Char(0x1F, KEY_S, 'S'),
    Char(0x20, KEY_D, 'D'),
    Char(0x21, KEY_F, 'F'),
    Char(0x22, KEY_G, 'G'),
    Char(0x23, KEY_H, 'H'),
    Char(0x24, KEY_J, 'J'),
    Char(0x25, KEY_K, 'K'),
    Char(0x26, KEY_L, 'L'),
    Char(0x27, KEY_SEMICOLON, kVkOem1),
    Char(0x28, KEY_APOSTROPHE, kVkOem7),
    Char(0x29, KEY_GRAVE, kVkOem3),
    Fixed(0x2A, KEY_LEFTSHIFT, kVkLShift),
    Char(0x2B, KEY_BACKSLASH, kVkOem5),
    Char(0x2C, KEY_Z, 'Z'),
    Char(0x2D, KEY_X, 'X'),
    Char(0x2E, KEY_C, 'C'),
    Char(0x2F, KEY_V, 'V'),
    Char(0x30, KEY_B, 'B'),
    Char(0x31, KEY_N, 'N'),
    Char(0x32, KEY_M, 'M'),
    Char(0x33, KEY_COMMA, kVkOemComma),
    Char(0x34, KEY_DOT, kVkOemPeriod),
    Char(0x35, KEY_SLASH, kVkOem2),
    Fixed(0x36, KEY_RIGHTSHIFT, kVkRShift),
    Fixed(0x37, KEY_KPASTERISK, kVkMultiply),
    Fixed(0x38, KEY_LEFTALT, kVkLMenu),
    Fixed(0x39, KEY_SPACE, kVkSpace),
    Fixed(0x3A, KEY_CAPSLOCK, kVkCapital),
    Fixed(0x3B, KEY_F1, kVkF1 + 0),
    Fixed(0x3C, KEY_F2, kVkF1 + 1),
    Fixed(0x3D, KEY_F3, kVkF1 + 2),
    Fixed(0x3E, KEY_F4, kVkF1 + 3),
    Fixed(0x3F, KEY_F5, kVkF1 + 4),
    Fixed(0x40, KEY_F6, kVkF1 + 5),
    Fixed(0x41, KEY_F7, kVkF1 + 6),
    Fixed(0x42, KEY_F8, kVkF1 + 7),
    Fixed(0x43, KEY_F9, kVkF1 + 8),
    Fixed(0x44, KEY_F10, kVkF1 + 9),
    Fixed(0x45, KEY_NUMLOCK, kVkNumLock),
    Fixed(0x46, KEY_SCROLLLOCK, kVkScroll),
    Fixed(0x47, KEY_KP7, kVkNumpad0 + 7, kVkHome),
    Fixed(0x48, KEY_KP8, kVkNumpad0 + 8, kVkUp),
    Fixed(0x49, KEY_KP9, kVkNumpad0 + 9, kVkPrior),
    Fixed(0x4A, KEY_KPMINUS, kVkSubtract),
    Fixed(0x4B, KEY_KP4, kVkNumpad0 + 4, kVkLeft),
    Fixed(0x4C, KEY_KP5, kVkNumpad0 + 5, kVkClear),
    Fixed(0x4D, KEY_KP6, kVkNumpad0 + 6, kVkRight),
    Fixed(0x4E, KEY_KPPLUS, kVkAdd),
    Fixed(0x4F, KEY_KP1, kVkNumpad0 + 1, kVkEnd),
    Fixed(0x50, KEY_KP2, kVkNumpad0 + 2, kVkDown),
    Fixed(0x51, KEY_KP3, kVkNumpad0 + 3, kVkNext),
    Fixed(0x52, KEY_KP0, kVkNumpad0 + 0, kVkInsert),
    Fixed(0x53, KEY_KPDOT, kVkDecimal, kVkDelete),
    Char(0x56, KEY_102ND, kVkOem102),
    Fixed(0x57, KEY_F11, kVkF1 + 10),
    Fixed(0x58, KEY_F12, kVkF1 + 11),
    Fixed(0x64, KEY_F13, kVkF13 + 0),
    Fixed(0x65, KEY_F14, kVkF13 + 1),
    Fixed(0x66, KEY_F15, kVkF13 + 2),
    Fixed(0x67, KEY_F16, kVkF13 + 3),
    Fixed(0x68, KEY_F17, kVkF13 + 4),
    Fixed(0x69, KEY_F18, kVkF13 + 5),
    Fixed(0x6A, KEY_F19, kVkF13 + 6),
    Fixed(0x6B, KEY_F20, kVkF13 + 7),
    Fixed(0x6C, KEY_F21, kVkF13 + 8),
    Fixed(0x6D, KEY_F22, kVkF13 + 9),
    Fixed(0x6E, KEY_F23, kVkF13 + 10),
    Char(0x73, KEY_RO, kVkAbntC1),
    Fixed(0x76, KEY_F24, kVkF24),
    Fixed(0x79, KEY_HENKAN, kVkConvert),
    Fixed(0x7B, KEY_MUHENKAN, kVkNonConvert),
    Char(0x7D, KEY_YEN, 0),

    Fixed(E0(0x10), KEY_PREVIOUSSONG, kVkMediaPrevTrack),
    Fixed(E0(0x19), KEY_NEXTSONG, kVkMediaNextTrack),
    Fixed(E0(0x1C), KEY_KPENTER, kVkReturn),
    Fixed(E0(0x1D), KEY_RIGHTCTRL, kVkRControl),
    Fixed(E0(0x20), KEY_MUTE, kVkVolumeMute),
    Fixed(E0(0x21), KEY_CALC, kVkLaunchApp2),
    Fixed(E0(0x22), KEY_PLAYPAUSE, kVkMediaPlayPause),
    Fixed(E0(0x24), KEY_STOPCD, kVkMediaStop),
    Fixed(E0(0x2E), KEY_VOLUMEDOWN, kVkVolumeDown),
    Fixed(E0(0x30), KEY_VOLUMEUP, kVkVolumeUp),
    Fixed(E0(0x32), KEY_HOMEPAGE, kVkBrowserHome),
    Fixed(E0(0x35), KEY_KPSLASH, kVkDivide),
    Fixed(E0(0x37), KEY_SYSRQ, kVkSnapshot),
    Fixed(E0(0x38), KEY_RIGHTALT, kVkRMenu),
    Fixed(E0(0x47), KEY_HOME, kVkHome),
    Fixed(E0(0x48), KEY_UP, kVkUp),
    Fixed(E0(0x49), KEY_PAGEUP, kVkPrior),
    Fixed(E0(0x4B), KEY_LEFT, kVkLeft),
    Fixed(E0(0x4D), KEY_RIGHT, kVkRight),
    Fixed(E0(0x4F), KEY_END, kVkEnd),
    Fixed(E0(0x50), KEY_DOWN, kVkDown),
    Fixed(E0(0x51), KEY_PAGEDOWN, kVkNext),
    Fixed(E0(0x52), KEY_INSERT, kVkInsert),
    Fixed(E0(0x53), KEY_DELETE, kVkDelete),
    Fixed(E0(0x5B), KEY_LEFTMETA, kVkLWin),
    Fixed(E0(0x5C), KEY_RIGHTMETA, kVkRWin),
    Fixed(E0(0x5D), KEY_COMPOSE, kVkApps),
    Fixed(E0(0x5F), KEY_SLEEP, kVkSleep),
    Fixed(E0(0x65), KEY_SEARCH, kVkBrowserSearch),
    Fixed(E0(0x66), KEY_BOOKMARKS, kVkBrowserFavorites),
    Fixed(E0(0x67), KEY_REFRESH, kVkBrowserRefresh),
    Fixed(E0(0x68), KEY_STOP, kVkBrowserStop),
    Fixed(E0(0x69), KEY_FORWARD, kVkBrowserForward),
    Fixed(E0(0x6A), KEY_BACK, kVkBrowserBack),
    Fixed(E0(0x6B), KEY_COMPUTER, kVkLaunchApp1),
    Fixed(E0(0x6C), KEY_MAIL, kVkLaunchMail),
    Fixed(E0(0x6D), KEY_MEDIA, kVkLaunchMediaSelect),

    Fixed(kPausePrefix | 0x45, KEY_PAUSE, kVkPause),

    // Alt+Print Screen sends 54 instead of E0 37. It comes last so that the
    // evdev code finds E0 37, while mapping the virtual key to a scan code,
    // which looks at plain codes first, gives 54 as Windows layouts do.
    Fixed(0x54, KEY_SYSRQ, kVkSnapshot),
};

}  // namespace

// The span views the static table itself, so its element addresses stay fixed; VkOf relies on this
// to turn a PhysicalKey pointer back into an index.
std::span<const PhysicalKey> PhysicalKeys() {
  return kKeys;
}

// The prefix is part of the match, so 0x48 finds keypad 8 and 0xE048 finds Up; the first entry
// with the code wins.
const PhysicalKey* KeyByScan(std::uint16_t scan) {
  for (const PhysicalKey& key : kKeys) {
    if (key.scan == scan) return &key;
  }
  // An unknown code gives nullptr, which ScanToVk turns into virtual key 0.
  return nullptr;
}

const PhysicalKey* KeyByEvdev(std::uint16_t evdev) {
  // Code 0 is refused up front, as it never names a key here.
  if (evdev == 0) return nullptr;
  // For KEY_SYSRQ this reaches the E0 37 entry before the 0x54 one placed at the end.
  for (const PhysicalKey& key : kKeys) {
    if (key.evdev == evdev) return &key;
  }
  return nullptr;
}

}  // namespace qm::keyboard

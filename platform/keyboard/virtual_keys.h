// Windows virtual-key codes. The page library, its dialogs and the hook
// libraries speak about keys in these numbers, whatever the platform.
#pragma once

#include <cstdint>

namespace qm::keyboard {

// These are the exact Win32 values, so key numbers from the hook libraries and the page library
// compare with them without any translation.
inline constexpr std::uint8_t kVkCancel = 0x03;
inline constexpr std::uint8_t kVkBack = 0x08;
inline constexpr std::uint8_t kVkTab = 0x09;
inline constexpr std::uint8_t kVkClear = 0x0C;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
// kVkShift, kVkControl and kVkMenu (Alt) stand for either side of the key. The side-specific codes
// start at kVkLShift.
inline constexpr std::uint8_t kVkMenu = 0x12;
inline constexpr std::uint8_t kVkPause = 0x13;
inline constexpr std::uint8_t kVkCapital = 0x14;
// kVkKana, kVkConvert and kVkNonConvert are the input-method keys of Japanese keyboards.
inline constexpr std::uint8_t kVkKana = 0x15;
inline constexpr std::uint8_t kVkConvert = 0x1C;
inline constexpr std::uint8_t kVkNonConvert = 0x1D;
inline constexpr std::uint8_t kVkEscape = 0x1B;
inline constexpr std::uint8_t kVkSpace = 0x20;
// Prior and Next are Page Up and Page Down.
inline constexpr std::uint8_t kVkPrior = 0x21;
inline constexpr std::uint8_t kVkNext = 0x22;
inline constexpr std::uint8_t kVkEnd = 0x23;
inline constexpr std::uint8_t kVkHome = 0x24;
inline constexpr std::uint8_t kVkLeft = 0x25;
inline constexpr std::uint8_t kVkUp = 0x26;
inline constexpr std::uint8_t kVkRight = 0x27;
inline constexpr std::uint8_t kVkDown = 0x28;
// Snapshot is Print Screen.
inline constexpr std::uint8_t kVkSnapshot = 0x2C;
inline constexpr std::uint8_t kVkInsert = 0x2D;
inline constexpr std::uint8_t kVkDelete = 0x2E;
// '0' to '9' and 'A' to 'Z' are their ASCII codes.
inline constexpr std::uint8_t kVkLWin = 0x5B;
inline constexpr std::uint8_t kVkRWin = 0x5C;
inline constexpr std::uint8_t kVkApps = 0x5D;
inline constexpr std::uint8_t kVkSleep = 0x5F;
// Only the ends of the keypad digits are named. Digit n is kVkNumpad0 + n; for example, 5 gives
// 0x65 and 9 gives 0x69.
inline constexpr std::uint8_t kVkNumpad0 = 0x60;
inline constexpr std::uint8_t kVkNumpad9 = 0x69;
inline constexpr std::uint8_t kVkMultiply = 0x6A;
inline constexpr std::uint8_t kVkAdd = 0x6B;
inline constexpr std::uint8_t kVkSeparator = 0x6C;
inline constexpr std::uint8_t kVkSubtract = 0x6D;
inline constexpr std::uint8_t kVkDecimal = 0x6E;
inline constexpr std::uint8_t kVkDivide = 0x6F;
// The function keys are contiguous: Fn = kVkF1 + n - 1. So F13 = 0x70 + 12 = 0x7C and F24 = 0x70 +
// 23 = 0x87.
inline constexpr std::uint8_t kVkF1 = 0x70;
inline constexpr std::uint8_t kVkF13 = 0x7C;
inline constexpr std::uint8_t kVkF24 = 0x87;
inline constexpr std::uint8_t kVkNumLock = 0x90;
// Scroll is Scroll Lock.
inline constexpr std::uint8_t kVkScroll = 0x91;
// Two codes per modifier, left then right: Shift 0xA0/0xA1, Control 0xA2/0xA3, Alt 0xA4/0xA5.
inline constexpr std::uint8_t kVkLShift = 0xA0;
inline constexpr std::uint8_t kVkRShift = 0xA1;
inline constexpr std::uint8_t kVkLControl = 0xA2;
inline constexpr std::uint8_t kVkRControl = 0xA3;
inline constexpr std::uint8_t kVkLMenu = 0xA4;
inline constexpr std::uint8_t kVkRMenu = 0xA5;
// The browser, volume, media and launch keys of multimedia keyboards form one run, from 0xA6 to
// 0xB7.
inline constexpr std::uint8_t kVkBrowserBack = 0xA6;
inline constexpr std::uint8_t kVkBrowserForward = 0xA7;
inline constexpr std::uint8_t kVkBrowserRefresh = 0xA8;
inline constexpr std::uint8_t kVkBrowserStop = 0xA9;
inline constexpr std::uint8_t kVkBrowserSearch = 0xAA;
inline constexpr std::uint8_t kVkBrowserFavorites = 0xAB;
inline constexpr std::uint8_t kVkBrowserHome = 0xAC;
inline constexpr std::uint8_t kVkVolumeMute = 0xAD;
inline constexpr std::uint8_t kVkVolumeDown = 0xAE;
inline constexpr std::uint8_t kVkVolumeUp = 0xAF;
inline constexpr std::uint8_t kVkMediaNextTrack = 0xB0;
inline constexpr std::uint8_t kVkMediaPrevTrack = 0xB1;
inline constexpr std::uint8_t kVkMediaStop = 0xB2;
inline constexpr std::uint8_t kVkMediaPlayPause = 0xB3;
inline constexpr std::uint8_t kVkLaunchMail = 0xB4;
inline constexpr std::uint8_t kVkLaunchMediaSelect = 0xB5;
inline constexpr std::uint8_t kVkLaunchApp1 = 0xB6;
inline constexpr std::uint8_t kVkLaunchApp2 = 0xB7;
inline constexpr std::uint8_t kVkOem1 = 0xBA;       // US ";:"
inline constexpr std::uint8_t kVkOemPlus = 0xBB;    // the key giving '+' in any country
inline constexpr std::uint8_t kVkOemComma = 0xBC;   // ... ','
inline constexpr std::uint8_t kVkOemMinus = 0xBD;   // ... '-'
inline constexpr std::uint8_t kVkOemPeriod = 0xBE;  // ... '.'
inline constexpr std::uint8_t kVkOem2 = 0xBF;       // US "/?"
inline constexpr std::uint8_t kVkOem3 = 0xC0;       // US "`~"
// AbntC1 is the extra key of Brazilian ABNT keyboards.
inline constexpr std::uint8_t kVkAbntC1 = 0xC1;
inline constexpr std::uint8_t kVkOem4 = 0xDB;  // US "[{"
inline constexpr std::uint8_t kVkOem5 = 0xDC;  // US "\|"
inline constexpr std::uint8_t kVkOem6 = 0xDD;  // US "]}"
inline constexpr std::uint8_t kVkOem7 = 0xDE;  // US "'\""
inline constexpr std::uint8_t kVkOem8 = 0xDF;
inline constexpr std::uint8_t kVkOem102 = 0xE2;  // the extra key of ISO keyboards

}  // namespace qm::keyboard

// The messages, codes and colour values the skinned controls speak with
// their owners. The numbers are fixed: the page, its dialogs and the frame
// react to exactly these.
#pragma once

#include <QColor>
#include <cstdint>

#include "platform/window/messages.h"

namespace qm {

// A colour as 0x00BBGGRR: red in the low byte, then green, then blue.
using COLORREF = std::uint32_t;

inline constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
inline constexpr std::uint8_t GetRValue(COLORREF c) {
  return static_cast<std::uint8_t>(c & 0xFF);
}
inline constexpr std::uint8_t GetGValue(COLORREF c) {
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
inline constexpr std::uint8_t GetBValue(COLORREF c) {
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}
inline QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Button notifications (WM_COMMAND).
inline constexpr std::uint16_t BN_CLICKED = 0;
// wParam of WM_COMMAND sent by a toggle-style button after each click.
inline constexpr WPARAM kToggleNotice = 23;
// wParam of WM_COMMAND posted every repeat interval while a button is held.
inline constexpr WPARAM kRepeatNotice = 122;
// High word of the WM_COMMAND a button sends on a right-button press.
inline constexpr std::uint16_t kRightButtonNotice = 0xFF;
// The timer that drives repeat on hold.
inline constexpr std::uint64_t kRepeatTimer = 256;

// Drag and drop between buttons.
inline constexpr UINT UM_DRAG_HOVER = 0x04E3;  // a value over a drop target, or it left
inline constexpr UINT UM_DRAG_PRESS = 0x04E4;  // a press on a button; a drag's end
inline constexpr UINT UM_DROP_VALUE = 0x0591;  // a value in range was dropped

// The drag events a drop target forwards to its window; lParam points to a
// COleDropInfo.
inline constexpr UINT DROPM_DRAGENTER = 3000;
inline constexpr UINT DROPM_DRAGOVER = 3001;
inline constexpr UINT DROPM_DROP = 3002;
inline constexpr UINT DROPM_DROPEX = 3003;
inline constexpr UINT DROPM_DRAGLEAVE = 3004;

// Drop effects.
inline constexpr LRESULT DROPEFFECT_NONE = 0;
inline constexpr LRESULT DROPEFFECT_COPY = 1;

// Menus.
inline constexpr UINT UM_MENU_CHOICE = 0x0501;  // default choice message
inline constexpr UINT UM_MENU_SCROLL = 0x5403;  // a scroll button was used

// Slider, edit and list notifications.
inline constexpr UINT UM_SLIDER_POS = 0x0470;
inline constexpr UINT UM_EDIT_KEYUP = 0x1402;
inline constexpr UINT UM_LIST_RBUTTONUP = 0x3400;
inline constexpr UINT UM_LIST_DBLCLK = 0x0507;

// List and edit notifications of WM_COMMAND.
inline constexpr std::uint16_t LBN_SELCHANGE = 1;
inline constexpr std::uint16_t EN_CHANGE = 0x0300;

// Scroll codes of WM_HSCROLL and WM_VSCROLL (low word of wParam).
inline constexpr std::uint16_t SB_LINEUP = 0;
inline constexpr std::uint16_t SB_LINEDOWN = 1;
inline constexpr std::uint16_t SB_PAGEUP = 2;
inline constexpr std::uint16_t SB_PAGEDOWN = 3;
inline constexpr std::uint16_t SB_THUMBPOSITION = 4;
inline constexpr std::uint16_t SB_THUMBTRACK = 5;
inline constexpr std::uint16_t SB_TOP = 6;
inline constexpr std::uint16_t SB_BOTTOM = 7;
inline constexpr std::uint16_t SB_ENDSCROLL = 8;

// Which scroll bar of a control.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

// What a scroll bar shows: the range, the page and the position.
struct SCROLLINFO {
  int nMin = 0;
  int nMax = 0;
  int nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
  bool operator==(const SCROLLINFO&) const = default;
};

}  // namespace qm

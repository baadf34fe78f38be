// The messages and window titles the agent, the settings page, the frame and
// the tray helper exchange. Numbers are fixed: other programs post them too.
#pragma once

#include "platform/window/messages.h"

namespace qm {

inline constexpr UINT UM_DEVICE_TOGGLE = 0x0460;
inline constexpr UINT UM_APPLY_PROFILE = 0x0650;
inline constexpr UINT UM_RELOAD_SETTINGS = 0x0651;
inline constexpr UINT UM_DEVICE_EVENT = 0x0656;
inline constexpr UINT UM_SELECT_PROFILE = 0x0658;
inline constexpr UINT UM_EFFECT_CHANGED = 0x065A;
inline constexpr UINT UM_DIRECTION_CHANGED = 0x065C;
inline constexpr UINT UM_BRIGHTNESS_CHANGED = 0x065D;
inline constexpr UINT UM_LAUNCH_KEY = 0x0660;
inline constexpr UINT UM_APPLY_LIGHTING = 0x0668;
inline constexpr UINT UM_SHOW_PROGRESS = 0x0670;
inline constexpr UINT UM_FIRMWARE_VERSION = 0x0671;
inline constexpr UINT UM_RESET_LINK = 0x0900;
inline constexpr UINT UM_SHOW_DEVICE = 0x5400;
inline constexpr UINT UM_DEVICE_LINK = 0x5401;

inline constexpr char16_t kAgentTitle[] = u"Quillmark_Agent";
inline constexpr char16_t kTrayIconTitle[] = u"Quillmark_TrayIcon";
// The frame's main window; the settings page is its child with the same title.
inline constexpr char16_t kFrameTitle[] = u"Quillmark";
inline constexpr char16_t kPageTitle[] = u"Quillmark";
inline constexpr char16_t kLoadingTitle[] = u"DLGLoading";

}  // namespace qm

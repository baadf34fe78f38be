// The twelve media and system functions a key can be given, in menu order.
#pragma once

#include <array>
#include <cstdint>

#include "keypage/key_catalogue.h"

namespace qm::assign {

inline constexpr std::array<std::uint32_t, 12> kMediaFunctions = {
    kFuncMediaPlayer,       kFuncPreviousTrack,  kFuncNextTrack,
    kFuncPlayPause,         kFuncStop,           kFuncVolumeUp,
    kFuncVolumeDown,        kFuncMute,           kFuncWindowsCalculator,
    kFuncWindowsMyComputer, kFuncWindowsWebHome, kFuncForward};

}  // namespace qm::assign

// How the keyboard numbers its keys and which codes it understands.
//
// The keyboard addresses a key by its matrix position, row * 23 + column, with
// 6 rows of 23 columns. The settings know keys by key index 0..110; a fixed
// table maps one to the other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qm::device {

inline constexpr int kMatrixRows = 6;
inline constexpr int kMatrixColumns = 23;
inline constexpr int kMatrixSize = kMatrixRows * kMatrixColumns;  // 138 positions

// One byte per matrix position: the code the keyboard emits or the action it
// takes for that key.
using KeyCodeMap = std::array<std::uint8_t, kMatrixSize>;

// Device codes with meanings of the keyboard's own.
inline constexpr std::uint8_t kIgnoredKeyCode = 0xAC;  // row 5, column 10; its events are ignored
inline constexpr std::uint8_t kMacroKeyCode = 0xCD;
inline constexpr std::uint8_t kLaunchKeyCode = 0xFE;

// The matrix position of a key index 0..110; nullopt for any other index.
// Key index 110 sits at position 0.
std::optional<int> MatrixPosition(int keyIndex);

// The keyboard's standard layout.
const KeyCodeMap& DefaultKeyCodeMap();

// The device code that stands for a function value in the key code map and in
// key event reports; nullopt when the function has none.
std::optional<std::uint8_t> DeviceCodeForFunction(std::int32_t function);
// The function value of the last pair whose device code is code; 0 when none.
std::int32_t FunctionForDeviceCode(std::uint8_t code);

}  // namespace qm::device

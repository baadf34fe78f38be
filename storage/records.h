// The in-memory records of the user's keyboard settings. Agent and page
// library share these definitions. Every record is a plain fixed-size value
// without pointers: it is copied, cleared and compared as a whole.
#pragma once

#include <cstdint>
#include <type_traits>

namespace qm {

inline constexpr int kProfileCount = 4;  // index 0 is PC mode
inline constexpr int kKeyCount = 111;
inline constexpr int kLinkedProgramCount = 5;
inline constexpr int kColorSetCount = 5;
inline constexpr int kMacroEventCount = 80;
inline constexpr int kLanguageFirst = 101;
inline constexpr int kLanguageLast = 107;

inline constexpr int kProfileNameLength = 260;
inline constexpr int kLaunchLength = 520;
inline constexpr int kButtonMacroNameLength = 50;
inline constexpr int kLinkedProgramLength = 260;
inline constexpr int kColorSetNameLength = 50;
inline constexpr int kMacroNameLength = 520;

// The [Setting] values of config.ini.
struct ConfigSettings {
  std::uint8_t Plug;
  std::uint8_t Profile;
  std::uint8_t Language;
  std::uint32_t UI_Autorun;
  bool operator==(const ConfigSettings&) const = default;
};

// One entry of the profile list; the entry index is the profile index.
struct PROFILE_ICONINFO {
  std::int32_t ProfileID;
  char16_t ProfileName[kProfileNameLength];
  char16_t ProfileIconName[kProfileNameLength];
  std::int32_t ProfileColor;
  bool operator==(const PROFILE_ICONINFO&) const = default;
};

// One key's assignment. All zero is the default assignment.
struct ButtonInfo {
  std::uint8_t bySelFunc;
  std::int32_t byBtnFun;
  char16_t launch[kLaunchLength];
  char16_t MacroName[kButtonMacroNameLength];
  std::uint16_t repeatTime;
  std::uint8_t byKeyNumber;
  bool operator==(const ButtonInfo&) const = default;
};

struct LightingInfo {
  std::uint8_t byLightEffect;
  std::uint8_t byLightEffectDirect;
  std::uint8_t byLightBright;
  std::uint8_t byLightSpeed;
  std::uint8_t byLightColorType;
  std::uint8_t byLightRGBNUM;
  std::uint32_t byLightColor;
  std::uint8_t bKeyColorType;
  std::uint32_t bySingleKeyColor;
  std::uint32_t byAllKeyColor;
  bool operator==(const LightingInfo&) const = default;
};

struct LinkedPrograms {
  char16_t LinkExe[kLinkedProgramCount][kLinkedProgramLength];
  bool operator==(const LinkedPrograms&) const = default;
};

// A named set of per-key colours; colour 0 means the key has none of its own.
struct KeyColorSet {
  char16_t name[kColorSetNameLength];
  std::uint32_t colours[kKeyCount];
  bool operator==(const KeyColorSet&) const = default;
};

struct ProfileSettings {
  ButtonInfo buttons[kKeyCount];
  LightingInfo lighting;
  LinkedPrograms links;
  KeyColorSet colorSets[kColorSetCount];  // set 0 is the one stored and sent to the keyboard
  bool operator==(const ProfileSettings&) const = default;
};

struct MacroEvent {
  std::uint8_t attributeH;  // bit 7: press or release; with attributeL a delay or distance
  std::uint8_t attributeL;
  std::uint8_t map;         // key code or mouse code
  bool operator==(const MacroEvent&) const = default;
};

struct MacroInfo {
  std::uint16_t repeat;
  char16_t name[kMacroNameLength];
  MacroEvent events[kMacroEventCount];
  bool operator==(const MacroInfo&) const = default;
};

static_assert(std::is_trivially_copyable_v<ProfileSettings>);
static_assert(std::is_trivially_copyable_v<MacroInfo>);
static_assert(std::is_trivially_copyable_v<PROFILE_ICONINFO>);

// Lighting defaults by profile index (0..5).
struct LightingDefaults {
  std::uint8_t effect;
  std::uint8_t direction;
  std::uint32_t colour;
};
LightingDefaults DefaultLighting(int index);

// Brings a profile into its valid ranges; with reset every field takes its
// default. index selects the defaults (0..5).
void ValidateProfile(ProfileSettings& profile, bool reset, int index);

// Language outside 101..107 becomes 101, UI_Autorun above 1 becomes 1,
// Profile outside 1..3 becomes 1.
void ValidateConfig(ConfigSettings& config);

}  // namespace qm

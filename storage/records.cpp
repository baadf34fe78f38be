/*
 * Holds the lighting defaults for each profile index and the range checks applied to loaded
 * records. ValidateProfile clamps every lighting value into its range, or resets all of them when
 * reset is set; reset also zeroes the buttons and linked programs. Colour sets with an empty name
 * are named and cleared. ValidateConfig replaces out-of-range config values with fixed defaults.
 */
#include "storage/records.h"

#include <cstring>

#include "storage/text.h"

namespace qm {

namespace {

// Six entries, one for each index DefaultLighting accepts: effect, direction, then colour.
constexpr LightingDefaults kDefaults[] = {
    {5, 1, 0xFFFFFF}, {6, 1, 0x0000FF}, {6, 0, 0xFF0000},
    {6, 1, 0x00FF00}, {6, 1, 0x00FFFF}, {6, 1, 0xFF00FF},
};

// Only an upper bound is checked, because every field passed here is unsigned; for example,
// byLightBright 7 exceeds 4 and becomes 2.
template <typename T>
void Fix(T& value, bool reset, T max, T fallback) {
  if (reset || value > max) value = fallback;
}

void ValidateLighting(LightingInfo& l, bool reset, const LightingDefaults& d) {
  Fix<std::uint8_t>(l.byLightEffect, reset, 20, d.effect);
  Fix<std::uint8_t>(l.byLightEffectDirect, reset, 2, d.direction);
  Fix<std::uint8_t>(l.byLightBright, reset, 4, 2);
  Fix<std::uint8_t>(l.byLightSpeed, reset, 4, 2);
  Fix<std::uint8_t>(l.byLightColorType, reset, 7, 2);
  Fix<std::uint8_t>(l.byLightRGBNUM, reset, 4, 0);
  Fix<std::uint32_t>(l.byLightColor, reset, 0xFFFFFF, d.colour);
  Fix<std::uint8_t>(l.bKeyColorType, reset, 1, 0);
  Fix<std::uint32_t>(l.bySingleKeyColor, reset, 0xFFFFFF, d.colour);
  Fix<std::uint32_t>(l.byAllKeyColor, reset, 0xFFFFFF, d.colour);
}

}  // namespace

LightingDefaults DefaultLighting(int index) {
  // Any index outside 0..5 falls back to entry 0.
  if (index < 0 || index > 5) index = 0;
  return kDefaults[index];
}

void ValidateProfile(ProfileSettings& profile, bool reset, int index) {
  if (reset) {
    std::memset(profile.buttons, 0, sizeof profile.buttons);
    std::memset(&profile.links, 0, sizeof profile.links);
  }
  ValidateLighting(profile.lighting, reset, DefaultLighting(index));
  for (int set = 0; set < kColorSetCount; ++set) {
    KeyColorSet& colours = profile.colorSets[set];
    // A set with an empty name counts as never set up, so even without reset it is renamed,
    // DEFAULT for set 0 and NEW for the rest, and all its colours are cleared.
    if (reset || colours.name[0] == 0) {
      CopyToField(colours.name, set == 0 ? u"DEFAULT" : u"NEW");
      std::memset(colours.colours, 0, sizeof colours.colours);
    }
  }
}

void ValidateConfig(ConfigSettings& config) {
  if (config.Language < kLanguageFirst || config.Language > kLanguageLast) {
    config.Language = kLanguageFirst;
  }
  if (config.UI_Autorun > 1) config.UI_Autorun = 1;
  if (config.Profile < 1 || config.Profile > 3) config.Profile = 1;
}

}  // namespace qm

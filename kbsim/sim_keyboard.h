// What the simulated keyboard keeps, and how it takes the output reports: the
// key code map after 0A 04 and its 23 chunks, each macro key's block after
// 0A 05 and its 41 chunks, the lighting, the colour of effect 16, the per-key
// colours and the reset. Anything else is noted, never trusted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agent/protocol/device_reports.h"

namespace qm::sim {

using Rgb = std::array<std::uint8_t, 3>;

struct SimLighting {
  std::uint8_t effect = 0;
  std::uint8_t brightness = 0;
  std::uint8_t speed = 0;
  std::uint8_t colorType = 0;
};

class SimKeyboard {
 public:
  SimKeyboard();

  // Takes one output report written to the interface of that usage. Returns
  // the notes for the log: empty when the report was understood in order.
  std::vector<std::string> TakeOutputReport(std::uint16_t usage, const std::uint8_t* bytes,
                                            std::size_t length);
  // Follows what the keyboard itself reports (its own profile key).
  void TakeInputReport(const std::vector<std::uint8_t>& bytes);

  // Everything the keyboard holds, one fact a line.
  std::string StateText(bool plugged, std::uint16_t firmware) const;

  const device::KeyCodeMap& keyCodeMap() const { return keyCodeMap_; }
  const std::map<int, device::MacroBlock>& macros() const { return macros_; }
  const std::optional<SimLighting>& lighting() const { return lighting_; }
  const std::map<int, Rgb>& effectColours() const { return effectColours_; }
  // By profile index, then matrix position.
  const std::map<int, std::map<int, Rgb>>& keyColours() const { return keyColours_; }
  int resets() const { return resets_; }
  int profile() const { return profile_; }

 private:
  // A key code map or macro block arriving chunk by chunk.
  struct Transfer {
    device::ReportKind dataKind;
    int position;  // the macro key's matrix position
    int chunkCount;
    int nextChunk = 1;
    std::vector<std::uint8_t> bytes;
  };

  void Begin(device::ReportKind dataKind, int position, std::vector<std::string>& notes);
  void TakeChunk(const device::ParsedReport& report, std::vector<std::string>& notes);
  void Abandon(std::vector<std::string>& notes);
  void Apply(const device::ParsedReport& report);
  void ResetToDefaults();

  device::KeyCodeMap keyCodeMap_;
  std::map<int, device::MacroBlock> macros_;
  std::optional<SimLighting> lighting_;
  std::map<int, Rgb> effectColours_;
  std::map<int, std::map<int, Rgb>> keyColours_;
  int resets_ = 0;
  int profile_ = 1;
  std::optional<Transfer> transfer_;
};

}  // namespace qm::sim

// The commands and data transfers the agent sends to the keyboard, each with
// the pause the keyboard needs after it.
//
// Every command except 0A 03 first makes sure the link is up (and reopens it
// when it is not); a command skipped because the link cannot be made active
// writes nothing, waits nothing and returns false. 0A 03 only checks that the
// link is active. Which commands report a rejected write:
//   0A 03, 0A 0C            false when the write is rejected
//   0A 04, 0A 05, 0A 0A,
//   0A 0B, 0A 0F            true once sent, whatever the write returned
// A rejected write is never retried; a transfer goes on with its next chunk.
#pragma once

#include <cstdint>

#include "agent/protocol/clock.h"
#include "agent/protocol/device_reports.h"

namespace qm::device {

// Pauses after each report, in milliseconds.
inline constexpr int kCommandPauseMs = 200;
inline constexpr int kDataPauseMs = 60;
inline constexpr int kKeyColorPauseMs = 20;
inline constexpr int kDefaultWritePauseMs = 20;  // the link's pause after 0A 03

// The device link as the commands see it.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  // Whether the link is usable now (the active flag).
  virtual bool IsLinkActive() const = 0;
  // True when the link is active or could be opened now.
  virtual bool EnsureLink() = 0;
  // The pause after 0A 03.
  virtual int WritePauseMs() const = 0;
  // Writes one report to the keyboard's interface of that usage; true when
  // the report was accepted.
  virtual bool WriteReport(std::uint16_t usage, const Report& report) = 0;
};

class DeviceCommands {
 public:
  DeviceCommands(ReportWriter& writer, Clock& clock) : writer_(writer), clock_(clock) {}

  bool PrepareLighting();                                                  // 0A 03
  bool AnnounceKeyCodeMap();                                               // 0A 04
  bool AnnounceMacro(int position);                                        // 0A 05
  bool SetLightingEffect(const LightingInfo& lighting);                    // 0A 0A
  bool SetEffectColor(int profileIndex, std::uint32_t colour);             // 0A 0B
  bool SetKeyColor(int profileIndex, int position, std::uint32_t colour);  // 0A 0C
  bool Reset();                                                            // 0A 0F

  // The 23 data reports of a key code map, 60 ms after each; true when every
  // one was accepted.
  bool WriteKeyCodeMapData(const KeyCodeMap& map);
  // The 41 data reports of a macro block, 60 ms after each.
  bool WriteMacroData(const MacroBlock& block);

  // 0A 04 and the map's data reports; nothing when the command is skipped.
  bool WriteKeyCodeMap(const KeyCodeMap& map);
  // 0A 05 for the key at position and the block's data reports.
  bool WriteMacro(int position, const MacroBlock& block);

 private:
  enum class Result { OnceSent, OfWrite };
  bool SendCommand(const Report& report, int pauseMs, Result result);
  bool Send(std::uint16_t usage, const Report& report, int pauseMs);

  ReportWriter& writer_;
  Clock& clock_;
};

}  // namespace qm::device

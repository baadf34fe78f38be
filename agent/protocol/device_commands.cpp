/*
 * Turns each keyboard command into one report written through the writer and followed by a fixed
 * pause on the clock. SendCommand gates commands on the link and decides whether the result
 * reflects the write. The transfer methods announce a block with a command, then send its data
 * chunks.
 */
#include "agent/protocol/device_commands.h"

namespace qm::device {

bool DeviceCommands::Send(std::uint16_t usage, const Report& report, int pauseMs) {
  const bool accepted = writer_.WriteReport(usage, report);
  // The pause is taken even when the write is rejected, so the keyboard gets its time after every
  // report.
  clock_.Sleep(pauseMs);
  return accepted;
}

bool DeviceCommands::SendCommand(const Report& report, int pauseMs, Result result) {
  if (!writer_.EnsureLink()) return false;
  const bool accepted = Send(kCommandUsage, report, pauseMs);
  return result == Result::OnceSent || accepted;
}

bool DeviceCommands::PrepareLighting() {
  // Unlike SendCommand, this never reopens the link. An inactive link returns false with no write
  // and no pause, and the pause comes from the writer.
  if (!writer_.IsLinkActive()) return false;
  return Send(kCommandUsage, LightingPrepareCommand(), writer_.WritePauseMs());
}

bool DeviceCommands::AnnounceKeyCodeMap() {
  return SendCommand(KeyCodeMapCommand(), kCommandPauseMs, Result::OnceSent);
}

bool DeviceCommands::AnnounceMacro(int position) {
  return SendCommand(MacroCommand(position), kCommandPauseMs, Result::OnceSent);
}

bool DeviceCommands::SetLightingEffect(const LightingInfo& lighting) {
  return SendCommand(LightingEffectCommand(lighting), kCommandPauseMs, Result::OnceSent);
}

bool DeviceCommands::SetEffectColor(int profileIndex, std::uint32_t colour) {
  return SendCommand(EffectColorCommand(profileIndex, colour), kCommandPauseMs, Result::OnceSent);
}

bool DeviceCommands::SetKeyColor(int profileIndex, int position, std::uint32_t colour) {
  return SendCommand(KeyColorCommand(profileIndex, position, colour), kKeyColorPauseMs,
                     Result::OfWrite);
}

bool DeviceCommands::Reset() {
  return SendCommand(ResetCommand(), kCommandPauseMs, Result::OnceSent);
}

bool DeviceCommands::WriteKeyCodeMapData(const KeyCodeMap& map) {
  bool all = true;
  for (const Report& report : KeyCodeMapReports(map)) {
    // Send comes first in the expression, so every chunk is written even after a rejected one;
    // e.g. a rejected chunk 5 still sends chunks 6 to 23 and returns false.
    all = Send(kKeyCodeUsage, report, kDataPauseMs) && all;
  }
  return all;
}

bool DeviceCommands::WriteMacroData(const MacroBlock& block) {
  bool all = true;
  for (const Report& report : MacroBlockReports(block)) {
    all = Send(kMacroUsage, report, kDataPauseMs) && all;
  }
  return all;
}

bool DeviceCommands::WriteKeyCodeMap(const KeyCodeMap& map) {
  // The announce returns true once sent, so the data is skipped only when the link could not be
  // brought up.
  if (!AnnounceKeyCodeMap()) return false;
  return WriteKeyCodeMapData(map);
}

bool DeviceCommands::WriteMacro(int position, const MacroBlock& block) {
  if (!AnnounceMacro(position)) return false;
  return WriteMacroData(block);
}

}  // namespace qm::device

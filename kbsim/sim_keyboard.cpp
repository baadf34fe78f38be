/*
 * Models the settings a keyboard holds, fed by the output reports a host writes. Each report must
 * be exactly one device::Report long and is parsed by ParseOutputReport. A start command opens a
 * chunked transfer in transfer_, data chunks must then follow numbered from 1 up to its chunk
 * count, and any other recognised report first drops an open transfer and is then applied.
 * Problems never stop the stream: they come back as note strings for the caller's log. StateText
 * renders everything held, and input reports only move the profile.
 */
#include "kbsim/sim_keyboard.h"

#include <algorithm>
#include <cstdio>

namespace qm::sim {

namespace {

using device::ReportKind;

std::string Hex(const std::uint8_t* bytes, std::size_t length) {
  return device::HexText(bytes, length);
}

// The position matters only for macro blocks; the key code map is named without one.
std::string TransferName(ReportKind dataKind, int position) {
  if (dataKind == ReportKind::KeyCodeMapData) return "key code map";
  return "macro block of position " + std::to_string(position);
}

}  // namespace

SimKeyboard::SimKeyboard() : keyCodeMap_(device::DefaultKeyCodeMap()) {}

std::vector<std::string> SimKeyboard::TakeOutputReport(std::uint16_t usage,
                                                       const std::uint8_t* bytes,
                                                       std::size_t length) {
  std::vector<std::string> notes;
  // A report of any other length is only noted; it leaves even an open transfer untouched.
  if (length != std::tuple_size_v<device::Report>) {
    notes.push_back("unknown report: " + std::to_string(length) + " bytes instead of 8");
    return notes;
  }
  device::Report report;
  std::copy_n(bytes, report.size(), report.begin());
  const device::ParsedReport parsed = device::ParseOutputReport(usage, report);
  // Unknown reports leave an open transfer running, while the default case below ends it.
  switch (parsed.kind) {
    case ReportKind::Unknown:
      notes.push_back("unknown report on u" + std::to_string(usage));
      break;
    case ReportKind::KeyCodeMapStart:
      Begin(ReportKind::KeyCodeMapData, 0, notes);
      break;
    case ReportKind::MacroStart:
      Begin(ReportKind::MacroData, parsed.position, notes);
      break;
    case ReportKind::KeyCodeMapData:
    case ReportKind::MacroData:
      TakeChunk(parsed, notes);
      break;
    // Every other kind lands here, including kinds Apply ignores, so any of them drops an
    // unfinished transfer.
    default:
      Abandon(notes);
      Apply(parsed);
      break;
  }
  return notes;
}

void SimKeyboard::Begin(ReportKind dataKind, int position, std::vector<std::string>& notes) {
  // A new start command drops an unfinished transfer with a note, so one map or block never mixes
  // the chunks of two transfers.
  Abandon(notes);
  const int count = dataKind == ReportKind::KeyCodeMapData ? device::kKeyCodeChunkCount
                                                           : device::kMacroChunkCount;
  transfer_ = Transfer{dataKind, position, count, 1, {}};
}

void SimKeyboard::TakeChunk(const device::ParsedReport& report, std::vector<std::string>& notes) {
  const char* what = report.kind == ReportKind::KeyCodeMapData ? "key code" : "macro";
  // A chunk with no matching transfer is noted; a transfer of the other kind stays open.
  if (!transfer_ || transfer_->dataKind != report.kind) {
    notes.push_back(std::string("out of order: ") + what + " chunk " +
                    std::to_string(report.chunk) + " without its command");
    return;
  }
  // An out-of-sequence chunk drops the whole transfer, so its later chunks are then noted as
  // arriving without their command.
  if (report.chunk != transfer_->nextChunk) {
    notes.push_back(std::string("out of order: ") + what + " chunk " +
                    std::to_string(report.chunk) + " where " +
                    std::to_string(transfer_->nextChunk) + " was due; " +
                    TransferName(transfer_->dataKind, transfer_->position) + " dropped");
    transfer_.reset();
    return;
  }
  transfer_->bytes.insert(transfer_->bytes.end(), report.data.begin(), report.data.end());
  // Post-increment: with a chunk count of 3, chunks 1 and 2 return early and chunk 3 fails the
  // test (3 < 3), so the bytes are stored. Until then the old map or block stays as it was.
  if (transfer_->nextChunk++ < transfer_->chunkCount) return;
  if (transfer_->dataKind == ReportKind::KeyCodeMapData) {
    std::copy(transfer_->bytes.begin(), transfer_->bytes.end(), keyCodeMap_.begin());
  } else {
    // operator[] creates the block the first time a position gets a macro.
    device::MacroBlock& block = macros_[transfer_->position];
    std::copy(transfer_->bytes.begin(), transfer_->bytes.end(), block.begin());
  }
  transfer_.reset();
}

void SimKeyboard::Abandon(std::vector<std::string>& notes) {
  if (!transfer_) return;
  // nextChunk - 1 is the number of chunks already taken: with nextChunk at 5, four were in.
  notes.push_back("incomplete: " + TransferName(transfer_->dataKind, transfer_->position) +
                  " dropped after " + std::to_string(transfer_->nextChunk - 1) + " of " +
                  std::to_string(transfer_->chunkCount) + " chunks");
  transfer_.reset();
}

void SimKeyboard::Apply(const device::ParsedReport& report) {
  switch (report.kind) {
    case ReportKind::LightingEffect:
      lighting_ = SimLighting{report.effect, report.brightness, report.speed, report.colorType};
      break;
    case ReportKind::EffectColor:
      effectColours_[report.profileIndex] = report.rgb;
      break;
    case ReportKind::KeyColor:
      // Kept by profile index, then matrix position; a colour sent again for the same key replaces
      // the old one.
      keyColours_[report.profileIndex][report.position] = report.rgb;
      break;
    case ReportKind::Reset:
      ResetToDefaults();
      // The counter and profile_ survive the reset; only the stored settings go back to their
      // defaults.
      ++resets_;
      break;
    default:
      break;  // 0A 03 prepares the keyboard for what follows and keeps nothing
  }
}

void SimKeyboard::ResetToDefaults() {
  keyCodeMap_ = device::DefaultKeyCodeMap();
  macros_.clear();
  lighting_.reset();
  effectColours_.clear();
  keyColours_.clear();
}

void SimKeyboard::TakeInputReport(const std::vector<std::uint8_t>& bytes) {
  // 0D 03 p: the keyboard switched itself to profile p.
  if (bytes.size() >= 3 && bytes[0] == 0x0D && bytes[1] == 0x03) profile_ = bytes[2];
}

std::string SimKeyboard::StateText(bool plugged, std::uint16_t firmware) const {
  char line[64];
  std::string text = std::string("plugged ") + (plugged ? "yes" : "no") + "\n";
  std::snprintf(line, sizeof line, "firmware 0x%04x\n", firmware);
  text += line;
  text += "profile " + std::to_string(profile_) + "\n";
  text += "resets " + std::to_string(resets_) + "\n";
  if (lighting_) {
    text += "lighting effect " + std::to_string(lighting_->effect) + " brightness " +
            std::to_string(lighting_->brightness) + " speed " + std::to_string(lighting_->speed) +
            " colour-type " + std::to_string(lighting_->colorType) + "\n";
  } else {
    text += "lighting none\n";
  }
  // Each row is a slice of kMatrixColumns bytes of the flat map, starting at row * kMatrixColumns.
  for (int row = 0; row < device::kMatrixRows; ++row) {
    text += "keymap row " + std::to_string(row) + ": " +
            Hex(keyCodeMap_.data() + row * device::kMatrixColumns, device::kMatrixColumns) + "\n";
  }
  // The maps iterate in ascending key order, so the same state always renders the same text.
  for (const auto& [position, block] : macros_) {
    text += "macro position " + std::to_string(position) + ": " + Hex(block.data(), block.size()) +
            "\n";
  }
  for (const auto& [profile, rgb] : effectColours_) {
    text += "effect-colour profile " + std::to_string(profile) + ": " + Hex(rgb.data(), 3) + "\n";
  }
  for (const auto& [profile, colours] : keyColours_) {
    for (const auto& [position, rgb] : colours) {
      text += "key-colour profile " + std::to_string(profile) + " position " +
              std::to_string(position) + ": " + Hex(rgb.data(), 3) + "\n";
    }
  }
  return text;
}

}  // namespace qm::sim

// Whole-file reads and atomic whole-file writes for the settings files.
//
// A write goes to a temporary file in the same folder, is flushed to disk and
// then renamed over the target, so readers in other processes see either the
// old or the new contents and a crash never leaves a half-written file.
#pragma once

#include <string>
#include <string_view>

namespace qm {

enum class FileRead {
  kOk,
  kMissing,  // the file (or a folder on its path) does not exist
  kFailed,   // it exists but cannot be read: no write may replace it blindly
};

// Reads the whole regular file into bytes (cleared first). Anything else at
// the path (a folder, a pipe, a device) fails. error, when given, receives the
// errno of a failure (0 on success).
FileRead ReadFileBytes(const std::string& path, std::string& bytes, int* error = nullptr);

// Replaces the file at path with bytes. A new file gets mode 0600; an
// existing file keeps its permission bits. A symbolic link stays a link: the
// file it points to is replaced. Returns false and leaves the target
// untouched when the folder is missing or any step fails; error, when given,
// receives the errno of the failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, int* error = nullptr);

}  // namespace qm

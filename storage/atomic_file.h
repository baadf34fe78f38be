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

// Replaces the file at path with bytes. The bytes go to a temporary file
// ".<name>.XXXXXX" beside it, which the writer holds locked (flock) from its
// creation until it has been renamed over the target, so that a cleanup can
// tell the temporary file of a live writer from one whose writer was killed.
// A new file gets mode 0600; an existing file keeps its permission bits. A
// symbolic link stays a link: the file it points to is replaced. Returns
// false and leaves the target untouched when the folder is missing or any
// step fails; error, when given, receives the errno of the failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, int* error = nullptr);

// True when name (without folder) has the form of such a temporary file.
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary file at path when no writer holds it any more (its
// writer was killed or crashed). A file its writer still holds, in this or any
// other process, is left alone. True when the file was removed.
bool RemoveAbandonedTemporaryFile(const std::string& path);

}  // namespace qm

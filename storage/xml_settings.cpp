/*
 * Loads an XML settings file into an XmlDocument and provides the find-or-add writes and typed
 * reads that run over the document's positions. When the file is missing, does not load or holds
 * no element, OpenSettingsDocument copies any old bytes beside it and starts a new UTF-16LE
 * document with a root element. The writers move the main position with NextElement and append
 * when the name is absent. The readers move the child position with NextChild.
 */
#include "storage/xml_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "storage/atomic_file.h"
#include "storage/text.h"

namespace qm {

namespace {

// Writes a copy of bytes to a new file (never over an existing one), mode
// 0600, flushed to disk.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  // O_EXCL makes the open fail with EEXIST when the name is already taken, which SetAside uses to
  // try the next suffix.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // A failed copy is removed so no partial file stays under that name.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool SetAside(const std::string& path, std::string_view bytes) {
  constexpr int kMostCopies = 1000;
  for (int n = 1; n <= kMostCopies; ++n) {
    // For example, n = 1 gives path + ".malformed" and n = 3 gives path + ".malformed-3".
    const std::string aside = path + ".malformed" + (n == 1 ? "" : "-" + std::to_string(n));
    if (WriteNewFile(aside, bytes)) return true;
    // Only a taken name moves on to the next suffix; any other failure gives up.
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool OpenSettingsDocument(XmlDocument& doc, const std::string& path) {
  doc.Rewind();
  std::string bytes;
  const FileRead read = ReadFileBytes(path, bytes);
  if (read == FileRead::kFailed) {
    doc.SetText({});
    return false;
  }
  if (read == FileRead::kMissing || !doc.LoadBytes(bytes) || !doc.NextElement()) {
    // Empty bytes have nothing worth keeping, so no copy is made.
    if (!bytes.empty() && !SetAside(path, bytes)) {
      doc.SetText({});
      return false;
    }
    doc.SetText(kUtf16Declaration);
    doc.SetFileFlags(XmlDocument::kUtf16LE);
    doc.Rewind();
    doc.AppendElement(u"root");
  }
  doc.Enter();
  return true;
}

void FindOrAppend(XmlDocument& doc, std::u16string_view name) {
  if (!doc.NextElement(name)) doc.AppendElement(name);
}

void WriteValue(XmlDocument& doc, std::u16string_view name, std::u16string_view text) {
  if (doc.NextElement(name)) {
    doc.SetElementText(text);
  } else {
    doc.AppendElement(name, text);
  }
}

void WriteNumber(XmlDocument& doc, std::u16string_view name, long long value) {
  WriteValue(doc, name, DecimalText(value));
}

bool ReadValue(XmlDocument& doc, std::u16string_view name, std::u16string& text) {
  // On a miss nothing is assigned, so the caller's text keeps its earlier value.
  if (!doc.NextChild(name)) return false;
  text = doc.ElementText(XmlDocument::Position::Child);
  return true;
}

bool ReadNumber(XmlDocument& doc, std::u16string_view name, long long& value) {
  std::u16string text;
  if (!ReadValue(doc, name, text)) return false;
  value = ParseDecimal(text);
  return true;
}

}  // namespace qm

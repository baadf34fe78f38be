/*
 * Turns the words after the program name into an Arguments value, or into a one-line error.
 * ParseArguments takes the command from the first word and checks the word count for that command.
 * It then reads the title path through ParsePath. For post it also reads the message and the
 * optional wParam and lParam through ParseInto, which refuses anything ParseNumber cannot read or
 * that is above a ceiling. Any user text quoted in an error passes through Printable first.
 */
#include "tools/quillmarkctl/ctl_arguments.h"

#include <QString>
#include <limits>

namespace qm::ctl {
namespace {

std::u16string FromUtf8(const std::string& text) {
  QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(converted.utf16()),
                        static_cast<std::size_t>(converted.size()));
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base ParseNumber uses, so any character that is not a digit fails its digit
  // >= base test.
  return 99;
}

// The user's text as it may appear in the one-line error: control characters,
// a line break above all, are shown as '?'.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

bool ParsePath(const std::string& text, TitlePath& path, std::string& error) {
  path = ParseTitlePath(FromUtf8(text));
  if (path.top.empty()) {
    error = "the window title is empty";
    return false;
  }
  // A '/' anywhere in the text that leaves no child after parsing counts as an empty child title.
  // A trailing slash is refused, not read as a top-level title on its own.
  if (text.find('/') != std::string::npos && path.child.empty()) {
    error = "the child title after '/' is empty";
    return false;
  }
  return true;
}

bool ParseInto(const std::string& text, const char* what, std::uint64_t max, std::uint64_t& out,
               std::string& error) {
  std::optional<std::uint64_t> value = ParseNumber(text);
  if (!value || *value > max) {
    error = std::string("bad ") + what + ": " + Printable(text);
    return false;
  }
  out = *value;
  return true;
}

}  // namespace

std::optional<std::uint64_t> ParseNumber(const std::string& text) {
  int base = 10;
  std::size_t start = 0;
  // Only a prefix followed by at least one more character switches to hexadecimal. A bare "0x"
  // stays in base 10 and fails on the 'x'; empty text fails at the next check.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  if (start == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t i = start; i < text.size(); ++i) {
    int digit = DigitValue(text[i]);
    if (digit >= base) return std::nullopt;
    auto d = static_cast<std::uint64_t>(digit);
    // Tests value * base + d <= kMax before computing it. For base 10 and d = 5 the bound is
    // 1844674407370955161, so 18446744073709551615 is accepted and ...616 is rejected.
    if (value > (kMax - d) / static_cast<std::uint64_t>(base)) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + d;
  }
  return value;
}

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  if (args.empty()) {
    error = "usage: quillmarkctl post|find|listen TITLE[/CHILD] ...";
    return std::nullopt;
  }
  Arguments parsed;
  const std::string& verb = args[0];
  // find and listen take exactly the verb and the path. post takes the verb, the path and a
  // message, plus up to two more numbers.
  std::size_t maxCount = 2;
  std::size_t minCount = 2;
  if (verb == "post") {
    parsed.command = Command::kPost;
    minCount = 3;
    maxCount = 5;
  } else if (verb == "find") {
    parsed.command = Command::kFind;
  } else if (verb == "listen") {
    parsed.command = Command::kListen;
  } else {
    error = "unknown command: " + Printable(verb);
    return std::nullopt;
  }
  if (args.size() < minCount || args.size() > maxCount) {
    error = "wrong number of arguments for " + verb;
    return std::nullopt;
  }
  if (!ParsePath(args[1], parsed.path, error)) return std::nullopt;
  if (parsed.command != Command::kPost) return parsed;

  std::uint64_t msg = 0;
  std::uint64_t lParam = 0;
  if (!ParseInto(args[2], "message", std::numeric_limits<UINT>::max(), msg, error)) {
    return std::nullopt;
  }
  parsed.msg = static_cast<UINT>(msg);
  constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
  if (args.size() > 3 && !ParseInto(args[3], "wParam", kAny, parsed.wParam, error)) {
    return std::nullopt;
  }
  if (args.size() > 4 && !ParseInto(args[4], "lParam", kAny, lParam, error)) return std::nullopt;
  parsed.lParam = static_cast<LPARAM>(lParam);  // the 64 bits as given
  return parsed;
}

}  // namespace qm::ctl

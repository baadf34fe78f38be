/*
 * Turns bus requests into fixed-header packets and back, and derives the socket and lock file
 * paths of a top-level title. EncodeRequest and DecodeRequest share one layout through Put and
 * Get, which copy values in the machine's byte order. SocketPath and LockPath share BaseName, so a
 * title's socket and lock differ only in their suffix.
 */
#include "platform/bus/bus_protocol.h"

#include <sys/un.h>

#include <QString>
#include <cstdio>
#include <cstring>

namespace qm::bus {
namespace {

constexpr std::uint32_t kMagic = 0x31424D51;  // "QMB1"

std::string ToUtf8(std::u16string_view text) {
  QByteArray bytes =
      QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
          .toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::u16string FromUtf8(std::string_view bytes) {
  QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

template <typename T>
T Get(std::string_view bytes, std::size_t offset) {
  T value;
  // The caller must have checked that offset plus sizeof(T) lies inside bytes; memcpy reads at any
  // alignment.
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

std::string EscapedName(std::u16string_view title) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : ToUtf8(title)) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-' || (c == '.' && !name.empty());
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      // Example: a space (0x20) becomes "%20", so "A B" gives "A%20B".
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name;
}

std::string HashedName(std::u16string_view title) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
  for (char16_t c : title) {
    // Each UTF-16 unit is hashed low byte first, then high byte.
    hash = (hash ^ (c & 0xFF)) * 0x100000001b3ULL;
    hash = (hash ^ (c >> 8)) * 0x100000001b3ULL;
  }
  char text[24];
  // A '#' followed by 16 hex digits. EscapedName writes '#' as "%23", so a hashed name cannot
  // equal an escaped one.
  std::snprintf(text, sizeof text, "#%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string BaseName(const std::string& folder, std::u16string_view title) {
  constexpr std::size_t kLongestSuffix = 5;  // ".sock"
  std::string name = EscapedName(title);
  // Room is kept for the longest suffix and the terminating NUL (hence < and not <=), so the
  // socket and the lock always get the same base name.
  if (folder.size() + name.size() + kLongestSuffix < sizeof(sockaddr_un::sun_path)) return name;
  return HashedName(title);
}

}  // namespace

std::string EncodeRequest(const Request& request) {
  std::string top = ToUtf8(request.top);
  std::string child = ToUtf8(request.child);
  std::string out;
  // Offsets: magic 0, kind 4, msg 8, title lengths 12 and 14, wParam 16, lParam 24; 32 bytes in
  // all.
  Put(out, kMagic);
  Put(out, static_cast<std::uint32_t>(request.kind));
  Put(out, request.msg);
  Put(out, static_cast<std::uint16_t>(top.size()));
  Put(out, static_cast<std::uint16_t>(child.size()));
  Put(out, request.wParam);
  Put(out, request.lParam);
  return out + top + child;
}

std::optional<Request> DecodeRequest(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || Get<std::uint32_t>(bytes, 0) != kMagic) return std::nullopt;
  auto kind = Get<std::uint32_t>(bytes, 4);
  if (kind != 1 && kind != 2) return std::nullopt;
  std::size_t topLength = Get<std::uint16_t>(bytes, 12);
  std::size_t childLength = Get<std::uint16_t>(bytes, 14);
  // A packet must hold exactly the header and both titles, with a non-empty top title; for
  // example, top "Ab" and no child make 34 bytes.
  if (topLength == 0 || topLength > kMaxTitleBytes || childLength > kMaxTitleBytes ||
      bytes.size() != kHeaderSize + topLength + childLength) {
    return std::nullopt;
  }
  Request request;
  request.kind = static_cast<RequestKind>(kind);
  request.msg = Get<std::uint32_t>(bytes, 8);
  request.wParam = Get<std::uint64_t>(bytes, 16);
  request.lParam = Get<std::int64_t>(bytes, 24);
  request.top = FromUtf8(bytes.substr(kHeaderSize, topLength));
  request.child = FromUtf8(bytes.substr(kHeaderSize + topLength, childLength));
  return request;
}

std::string SocketPath(const std::string& folder, std::u16string_view title) {
  return folder + BaseName(folder, title) + ".sock";
}

std::string LockPath(const std::string& folder, std::u16string_view title) {
  return folder + BaseName(folder, title) + ".lock";
}

}  // namespace qm::bus

// Byte encodings of XML files: UTF-8, UTF-16, UTF-32 and the legacy code
// pages (through iconv). Used by the XML document to read and write files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm::xml {

// The code page a document without a known encoding is read and written in:
// the Western European Windows code page, which is what files called "ANSI"
// by the system's Windows tools are written in.
inline constexpr const char* kDefaultCodePage = "CP1252";

enum class Codec { kUtf8, kUtf16LE, kUtf16BE, kUtf32LE, kUtf32BE, kCodePage };

struct Encoding {
  Codec codec = Codec::kCodePage;
  std::string code_page;  // iconv name, for kCodePage only
};

// Maps an encoding name (as XML and HTML files declare it, Windows names
// included) to an encoding, without regard to letter case. An empty or
// unknown name gives the default code page.
Encoding ResolveEncoding(std::u16string_view name);

// The encoding named by the XML declaration at the start of the text, or by
// an HTML "meta" element (http-equiv Content-Type with a charset in its
// content, or a charset attribute). Empty when there is none.
std::u16string DeclaredEncoding(std::u16string_view text);

// Appends the UTF-16 form of UTF-8 bytes. Invalid sequences become U+FFFD.
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out);
// Appends the UTF-8 form of UTF-16 text; returns the number of unpaired
// surrogates, which are written as U+FFFD.
std::size_t AppendUtf16AsUtf8(std::u16string_view text, std::string& out);

// True when every byte with the top bit set starts a valid UTF-8 sequence,
// up to the end or up to the first zero byte.
bool LooksLikeUtf8(std::string_view bytes);

// Appends the UTF-16 form of bytes in a legacy code page; bytes the code page
// does not define become U+FFFD. False when iconv does not know the code page.
bool AppendCodePageAsUtf16(std::string_view bytes, const std::string& code_page,
                           std::u16string& out);
// Appends the text in a legacy code page; characters it cannot represent are
// written as '?'. Returns the number of such characters, or -1 when iconv
// does not know the code page.
long AppendUtf16AsCodePage(std::u16string_view text, const std::string& code_page,
                           std::string& out);

}  // namespace qm::xml

/*
 * Turns the firmware version bytes from the agent into a number and compares it with MAIN USVER of
 * the library's Update/info.xml. When that is newer, the announced update program is started, and
 * ShowNotice later shows the non-blocking "Tip" box. A starter set for tests replaces ShellOpen.
 * notice_ follows the box and goes null once the box is closed and deleted.
 */
#include "keypage/page/update_check.h"

#include <sys/stat.h>

#include <QMessageBox>
#include <QWidget>
#include <cstdio>

#include "controls/skin/skin_value.h"
#include "platform/system/shell_open.h"
#include "platform/window/window.h"
#include "storage/text.h"
#include "storage/xml_document.h"

namespace qm {
namespace {

UpdateCheck::Starter& StarterSlot() {
  static UpdateCheck::Starter starter;
  return starter;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::u16string FirmwareVersionText(WPARAM high, LPARAM low) {
  char text[16];
  // Each byte is masked to 8 bits and printed as two lowercase hex digits: 0x1A and 0x05 give
  // "1a05".
  std::snprintf(text, sizeof text, "%.2x%.2x", static_cast<unsigned>(high & 0xFF),
                static_cast<unsigned>(low & 0xFF));
  return Utf8ToWide(text);
}

std::uint16_t HexVersion(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  // Leading blanks are skipped, and "0x" only when a hex digit follows it: "0x1F" is 0x1F, while
  // "0x" alone reads the 0 and stops at the x.
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
      i + 2 < text.size() && HexDigit(text[i + 2]) >= 0) {
    i += 2;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    // Digits past the eighth shift out of the 32-bit value; the low 16 bits are returned.
    value = (value << 4) | static_cast<std::uint32_t>(HexDigit(text[i]));
  }
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

std::optional<std::string> OfferedUpdate(const std::string& libraryFolder, WPARAM high,
                                         LPARAM low) {
  const std::uint16_t keyboard = HexVersion(FirmwareVersionText(high, low));
  XmlDocument info;
  info.LoadFile(libraryFolder + "Update/info.xml");
  const std::uint16_t offered = HexVersion(SkinValue(info, u"MAIN", u"USVER"));
  // Keyboard "0105" against USVER "0106" offers the program; an equal or lower USVER offers
  // nothing.
  if (keyboard == 0 || keyboard >= offered) return std::nullopt;
  const std::u16string program = SkinValue(info, u"MAIN", u"UPDATE");
  if (program.empty()) return std::nullopt;
  return libraryFolder + "Update/" + WideToUtf8(program);
}

bool UpdateCheck::Run(const std::string& libraryFolder, WPARAM high, LPARAM low) {
  const std::optional<std::string> program = OfferedUpdate(libraryFolder, high, low);
  // A missing program is not opened: xdg-open would start, report an error of
  // its own, and the user would be told that an update is under way.
  struct stat info;
  if (!program || stat(program->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const Starter& starter = StarterSlot();
  return starter ? starter(*program) : ShellOpen(*program);
}

void UpdateCheck::ShowNotice(Window& page, std::u16string_view text) {
  // One notice at a time: an open one is closed first.
  if (notice_ != nullptr) notice_->close();
  QWidget* owner = page.widget() != nullptr ? page.widget()->window() : nullptr;
  auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tip"),
                              QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())),
                              QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  // The box takes its final size when it is shown; it is placed then, before
  // it is drawn for the first time.
  box->show();
  QRect place = box->frameGeometry();
  // Centred over the page's top-level window, then moved down by kNoticeDrop.
  if (owner != nullptr) place.moveCenter(owner->frameGeometry().center());
  box->move(place.topLeft() + QPoint(0, kNoticeDrop));
  notice_ = box;
}

QMessageBox* UpdateCheck::Notice() const {
  return notice_.data();
}

void UpdateCheck::SetStarter(Starter starter) {
  StarterSlot() = std::move(starter);
}

}  // namespace qm

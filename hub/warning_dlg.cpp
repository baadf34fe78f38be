#include "hub/warning_dlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "storage/text.h"

namespace qm {
namespace {

// The dialog template's size, for a skin without a background image.
const QSize kTemplateSize(300, 140);

}  // namespace

CWarningDlg::CWarningDlg(Window* owner, int number, std::u16string title, std::u16string text,
                         XmlDocument& frameSkins, XmlDocument& frameButtons,
                         std::string libraryFolder)
    : owner_(owner),
      number_(number),
      title_(std::move(title)),
      text_(std::move(text)),
      frameSkins_(frameSkins),
      frameButtons_(frameButtons),
      libraryFolder_(std::move(libraryFolder)) {}

CWarningDlg::~CWarningDlg() {
  DestroyWindow();
}

std::pair<std::u16string, std::u16string> CWarningDlg::ButtonKeys(int number) {
  switch (number) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
      return {u"BUTTON_OK", u"BUTTON_CANCEL"};
    case 5:
      return {u"BUTTON_OK_2", u"BUTTON_CANCEL_2"};
    default:
      return {u"BUTTON_OK_3", u""};
  }
}

int CWarningDlg::DoModal() {
  if (!Create(u"", WS_POPUP, 0, QRect(QPoint(0, 0), kTemplateSize), owner_)) return IDCANCEL;
  if (!OnInitDialog()) {
    DestroyWindow();
    return IDCANCEL;
  }
  const int result = RunModal();
  DestroyWindow();
  return result;
}

bool CWarningDlg::OnInitDialog() {
  const std::u16string section = u"WARN_" + DecimalText(number_);
  const std::string folder = libraryFolder_ + "FrameSkins/Warn/";
  auto load = [&](std::u16string_view key, QImage& image, int* width, int* height) {
    const std::u16string name = SkinValue(frameSkins_, section, key);
    if (!name.empty()) LoadSkinImage(folder + WideToUtf8(name), image, width, height);
  };
  int width = kTemplateSize.width();
  int height = kTemplateSize.height();
  load(u"MAIN_NORMAL", normal_, &width, &height);
  load(u"MAIN_OVER", hover_, nullptr, nullptr);
  load(u"MAIN_DOWN", pressed_, nullptr, nullptr);

  // Centred over the frame when it is on screen, else on the screen.
  QRect around = owner_ != nullptr && owner_->IsWindowVisible() ? owner_->GetWindowRect() : QRect();
  if (around.isEmpty()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) around = screen->geometry();
  }
  const QPoint topLeft(around.left() + (around.width() - width) / 2,
                       around.top() + (around.height() - height) / 2);
  MoveWindow(QRect(topLeft, QSize(width, height)));

  StateImageSet images{normal_, hover_, pressed_, normal_};
  const SkinDocuments documents{&frameButtons_, nullptr, {}};
  auto makeButton = [&](CBitmapBtn& button, std::u16string_view key) {
    button.SetFontFace(u"Tahoma");
    button.SetFontHeight(16);
    button.SetFontWeight(500);
    return CreateSkinButton(button, images, documents, u"WARN_DLG", key, this, false,
                            CBitmapBtn::kAlignCenter, 0, -1);
  };
  const auto [okKey, cancelKey] = ButtonKeys(number_);
  if (!makeButton(ok_, okKey)) return false;
  if (!cancelKey.empty() && !makeButton(cancel_, cancelKey)) return false;
  if (!makeButton(titleLabel_, u"TEXT_TITLE")) return false;
  titleLabel_.SetCaption(title_);
  SetWindowText(kFrameWarningTitle);
  return true;
}

LRESULT CWarningDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (QPainter* painter = this->painter(); painter != nullptr && !normal_.isNull()) {
        painter->drawImage(QPoint(0, 0), normal_);
      }
      return 0;
    case WM_COMMAND:
      OnCommand(lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == kVkEnter) EndModal(IDOK);
      if (wParam == kVkEscape) EndModal(IDCANCEL);
      return 0;
    case WM_CLOSE:
      EndModal(IDCANCEL);
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

void CWarningDlg::OnCommand(LPARAM sender) {
  const HWND from = HandleFromLParam(sender);
  if (ok_.exists() && from == ok_.handle()) EndModal(IDOK);
  if (cancel_.exists() && from == cancel_.handle()) EndModal(IDCANCEL);
}

}  // namespace qm

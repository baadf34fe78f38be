/*
 * Shows a modal, skinned warning whose look, message and buttons all follow from one code. Build
 * loads the code's images, centres a popup over the owner, creates the buttons and, for key
 * questions, shapes the window by a mask; Paint then draws the background and two strings from the
 * WARN_STRING section. DoModal runs the loop until a button, Enter, Escape or a close ends it,
 * then destroys the window, so the next DoModal builds it again.
 */
#include "keypage/warning/warning_dlg.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "controls/error_box.h"
#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/page_globals.h"
#include "platform/keyboard/virtual_keys.h"
#include "storage/text.h"

namespace qm {
namespace {

constexpr std::u16string_view kStrings = u"WARN_STRING";
constexpr std::u16string_view kButtons = u"WARN_DLG";
constexpr std::u16string_view kKeyButtons = u"DISABLE_DLG";
constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF keeps red in the low byte, so 0x0000FF is pure red, and Colour reads the bytes back in
// that order.
constexpr COLORREF kRed = 0x0000FF;

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QColor Colour(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont Tahoma(int height, int weight) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(height);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

// Rectangles given by their corners, right and bottom exclusive.
QRect Corners(int left, int top, int right, int bottom) {
  // Example: Corners(130, 50, 380, 95) is a 250 by 45 rectangle at (130, 50).
  return QRect(left, top, right - left, bottom - top);
}

std::u16string Text(std::u16string_view key) {
  return SkinValue(LibraryResources().Strings(), kStrings, key);
}

}  // namespace

CWarningDlg::CWarningDlg(Window* owner, int code, std::u16string_view, std::u16string_view)
    : owner_(owner), code_(code) {}

CWarningDlg::~CWarningDlg() {
  DestroyWindow();
}

int CWarningDlg::SkinSection(int code) {
  // Codes up to 5 use WARN_0, codes 8 and 9 use WARN_2, and every other code, such as 6 or 7, uses
  // WARN_1.
  if (code <= 5) return 0;
  if (IsKeyQuestion(code)) return 2;
  return 1;
}

std::u16string_view CWarningDlg::MessageKey(int code) {
  switch (code) {
    case 2:
      return u"DEL_MACRO";
    case 3:
      return u"DEL_SPECTRUM";
    case 5:
      return u"LAYER_RESET";
    case 6:
      return u"MAXWARN";
    case 7:
      return u"RECORD_OUTOFRANGE";
    case 8:
      return u"DISABLE";
    case 9:
      return u"DEFAULT1";
    // Code 1, code 4 and any code not listed ask about saving changes.
    default:
      return u"SAVE_CHANGE";
  }
}

int CWarningDlg::DoModal() {
  // A window left from an earlier build is reused; a failed build counts as a refusal.
  if (!exists() && !Build()) return IDCANCEL;
  SetFocus();
  const int result = RunModal();
  DestroyWindow();
  // Any other result of the loop is reported as IDCANCEL.
  return result == IDOK ? IDOK : IDCANCEL;
}

bool CWarningDlg::Build() {
  // Text() and the skinned buttons read the string document, so it must not be empty here.
  LibraryResources().EnsureStrings();
  LoadImages();
  // Without a background image the window gets a fixed 400 by 200 size.
  const QSize size = normal_.isNull() ? QSize(400, 200) : normal_.size();
  // Centred over the owner's window (or the screen), where the user looks.
  QRect area =
      owner_ != nullptr && owner_->exists() ? owner_->widget()->window()->geometry() : QRect();
  if (area.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
    area = QGuiApplication::primaryScreen()->availableGeometry();
  }
  QRect rect(QPoint(0, 0), size);
  rect.moveCenter(area.center());
  if (!Create(kTitle, WS_POPUP, WS_EX_TOPMOST, rect, owner_)) return false;
  CreateButtons();
  // Only key questions load a mask; when it yields no region the user sees an error box, the
  // window stays rectangular and the dialog still opens.
  if (!mask_.isNull()) {
    const std::optional<QRegion> region = MaskRegion(mask_);
    if (region && !region->isEmpty()) {
      SetWindowRgn(*region);
    } else {
      ShowErrorBox();
    }
  }
  return true;
}

void CWarningDlg::LoadImages() {
  PageResources& res = LibraryResources();
  const std::u16string section = u"WARN_" + DecimalText(SkinSection(code_));
  const std::string folder = res.LibraryFolder() + "Skins/Warn/";
  auto load = [&](std::u16string_view key, QImage& image) {
    LoadSkinImage(folder + WideToUtf8(SkinValue(res.Skins(), section, key)), image);
  };
  load(u"MAIN_NORMAL", normal_);
  load(u"MAIN_OVER", hover_);
  load(u"MAIN_DOWN", pressed_);
  if (IsKeyQuestion(code_)) load(u"MAIN_MASK", mask_);
}

void CWarningDlg::CreateButtons() {
  SkinDocuments documents = LibraryResources().ButtonDocuments();
  // Every button takes its states from the dialog's own images; the normal image fills the fourth
  // state as well.
  const StateImageSet images{normal_, hover_, pressed_, normal_};
  auto make = [&](CBitmapBtn& button, std::u16string_view section, std::u16string_view key,
                  std::u16string_view caption) {
    CreateSkinButton(button, images, documents, section, key, this, false, CBitmapBtn::kAlignCenter,
                     0, -1);
    if (!caption.empty()) button.SetCaption(Text(caption));
  };
  if (HasTwoButtons(code_)) {
    // Key questions place YES and NO by the DISABLE_DLG rectangles, the other two-button codes by
    // WARN_DLG.
    const std::u16string_view section = IsKeyQuestion(code_) ? kKeyButtons : kButtons;
    make(ok_, section, u"BUTTON_OK", u"YES");
    make(cancel_, section, u"BUTTON_CANCEL", u"NO");
  } else {
    // One-button codes show a single OK whose text is white in both colours set below.
    make(ok_, kButtons, u"BUTTON_OK_3", u"OK");
    ok_.SetTextColors(kWhite, kWhite);
  }
  make(exit_, kButtons, u"BUTTON_EXIT", {});
}

void CWarningDlg::Paint() {
  QPainter* p = painter();
  if (p == nullptr) return;
  if (!normal_.isNull()) p->drawImage(QPoint(0, 0), normal_);
  const bool key = IsKeyQuestion(code_);
  // Key questions draw a 20-pixel red title and the others a 40-pixel white one, each at fixed
  // coordinates of its skin.
  p->setFont(Tahoma(key ? 20 : 40, 700));
  p->setPen(Colour(key ? kRed : kWhite));
  p->drawText(key ? Corners(635, 503, 709, 529) : Corners(130, 50, 380, 95),
              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQString(Text(u"WARNING")));
  p->setFont(Tahoma(18, 500));
  p->setPen(Colour(kWhite));
  p->drawText(key ? Corners(734, 497, 954, 534) : Corners(150, 140, 586, 172),
              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQString(Text(MessageKey(code_))));
}

void CWarningDlg::OnCommand(LPARAM sender) {
  const HWND from = HandleFromLParam(sender);
  if (from == ok_.handle()) {
    EndModal(IDOK);
  } else if (from == cancel_.handle() || from == exit_.handle()) {
    EndModal(IDCANCEL);
  }
}

LRESULT CWarningDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_COMMAND:
      OnCommand(lParam);
      return 0;
    case WM_KEYDOWN:
      // Enter answers like YES or OK, and Escape like NO.
      if (wParam == keyboard::kVkReturn) EndModal(IDOK);
      if (wParam == keyboard::kVkEscape) EndModal(IDCANCEL);
      return 0;
    case WM_LBUTTONDOWN:
      // The body is a handle to move the dialog by, except for the shaped key questions.
      if (!IsKeyQuestion(code_)) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return 0;
    case WM_CLOSE:
      EndModal(IDCANCEL);
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm

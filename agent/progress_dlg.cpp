/*
 * Builds and shows the skinned progress window. ShowProgress creates the window, whose WM_CREATE
 * runs OnCreate to load the mask, background and fill images and the loading text and to create
 * the marker. It then sends WM_INITDIALOG, sizes and centres the window, and shows it at position
 * 0. OnPaint draws the background image, or a dark fill without one.
 */
#include "agent/progress_dlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "controls/skin/skin_image.h"
#include "storage/xml_document.h"

namespace qm {
namespace {

// The dialog's own size, 316 x 183 dialog units of an 8-point dialog font.
const QSize kDialogSize(474, 297);
constexpr char16_t kCreationTitle[] = u"Tessel_PROCESSBAR";
constexpr char16_t kShownTitle[] = u"ZandrelProgressbar";

}  // namespace

// Each step must succeed: a missing file, a missing TRAYICON element or a missing LOADING child
// under it yields an empty string.
std::u16string LoadingText(const std::string& resourceFolder) {
  XmlDocument strings;
  if (!strings.LoadFile(resourceFolder + "Strings.xml")) return {};
  strings.Rewind();
  if (!strings.NextChild(u"TRAYICON")) return {};
  strings.Enter();
  if (!strings.NextChild(u"LOADING")) return {};
  return strings.ElementText(XmlDocument::Position::Child);
}

bool CProgressDlg::ShowProgress(Window* parent) {
  if (!Create(u"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, QRect(QPoint(0, 0), kDialogSize),
              parent)) {
    return false;
  }
  // WM_INITDIALOG sets the marker's range to 0..100, replacing the 0..10 that OnCreate gave it, so
  // SetPos takes percentages.
  SendMessage(WM_INITDIALOG);
  // The window takes the background image's size, so that the whole bar of
  // the skin shows (the dialog's own size fits only small skins); without the
  // image it keeps its own size. Either way it is centred by that size.
  const QSize size =
      background_.isNull() ? kDialogSize : QSize(backgroundWidth_, backgroundHeight_);
  QRect screen(0, 0, size.width(), size.height());
  // Without a primary screen the rectangle is the window's own size, so the window lands at 0, 0.
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
  // Example: a 600 x 40 background on a 1920 x 1080 screen at the origin gives a top-left corner
  // of (660, 520).
  const QPoint topLeft(screen.left() + (screen.width() - size.width()) / 2,
                       screen.top() + (screen.height() - size.height()) / 2);
  MoveWindow(QRect(topLeft, size));
  SetWindowText(kShownTitle);
  SetPos(0);
  ShowWindow(true);
  return true;
}

LRESULT CProgressDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate();
    case WM_INITDIALOG:
      marker_.SetRange(0, 100);
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

LRESULT CProgressDlg::OnCreate() {
  const std::string skins = folder_ + "skins/";
  LoadSkinImage(skins + "updatebar_Mask.bmp", mask_);
  LoadSkinImage(skins + "updatebar_n.jpg", background_, &backgroundWidth_, &backgroundHeight_);
  QImage fill;
  int fillWidth = 0, fillHeight = 0;
  LoadSkinImage(skins + "updatebar_o.jpg", fill, &fillWidth, &fillHeight);
  text_ = LoadingText(folder_);

  marker_.SetRange(0, 10);
  marker_.SetDraggable(true);
  marker_.SetText(text_);
  // The marker is sized to the fill image and placed at 0, 0; if it cannot be created, WM_CREATE
  // answers -1.
  if (!marker_.CreateMarker(this, QRect(0, 0, fillWidth, fillHeight), background_, fill)) {
    return -1;
  }
  marker_.SetPos(0);
  // Only a mask that yields a region clips the window; otherwise outline_ stays empty and the
  // window keeps its rectangle.
  if (const auto region = MaskRegion(mask_)) {
    outline_ = *region;
    SetWindowRgn(outline_);
  }
  SetWindowText(kCreationTitle);
  return 0;
}

void CProgressDlg::OnPaint() {
  QPainter* painter = this->painter();
  if (painter == nullptr) return;
  if (background_.isNull()) {
    painter->fillRect(GetClientRect(), QColor(0x20, 0x20, 0x20));
  } else {
    painter->drawImage(QPoint(0, 0), background_);
  }
}

}  // namespace qm

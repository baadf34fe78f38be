// Dragging a number from one button onto another. The value travels as
// decimal text (text/plain); the drag shows a small picture with a label.
#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <optional>
#include <string>

#include "controls/control_messages.h"
#include "platform/window/window.h"

class QMimeData;
class QWidget;

namespace qm {

// What a drop target's window gets with each drag event (lParam points to it).
struct COleDropInfo {
  const QMimeData* data = nullptr;
  WPARAM keyState = 0;  // MK_ flags
  QPoint point;         // in the window's client coordinates
};

// The value a drag carries, when the data holds one: decimal text, with an
// optional sign and surrounding blanks, and nothing else.
std::optional<int> DroppedValue(const QMimeData* data);

// Forwards the drag events of one window as DROPM_ messages to it:
// DROPM_DRAGENTER and DROPM_DRAGOVER answer the drop effect (DROPEFFECT_COPY
// accepts), DROPM_DROPEX answers -1 to leave the drop to DROPM_DROP, which
// answers non-zero when it took the value.
class COleDropTargetEx : public QObject {
 public:
  // The target lives as long as the window's widget.
  static COleDropTargetEx* Register(Window& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit COleDropTargetEx(Window& window);
  HWND hwnd_;
};

class COleDropSourceEx {
 public:
  // The drag image: the picture of imagePath scaled down to at most 60 x 60
  // (keeping its proportions) and, when a label is given, the label 5 pixels
  // after it in the window text colour. Without a readable picture the label
  // alone is shown; without both the image is empty.
  static QPixmap BuildDragImage(const std::string& imagePath, std::u16string_view label,
                                const std::optional<QFont>& font = std::nullopt);

  // Runs a copy drag of value from source until the button is released;
  // true when a target took it.
  static bool DoDragDrop(QWidget* source, int value, const QPixmap& image);
};

// The data a drag of value carries: the decimal text.
QMimeData* MakeDragData(int value);

// Runs one drag and tells whether it was dropped. Qt's offscreen platform
// ends every drag at once, so tests put their own in; null restores Qt's.
using DragRunner = bool (*)(QWidget* source, const QMimeData& data, const QPixmap& image);
void SetDragRunner(DragRunner runner);

}  // namespace qm

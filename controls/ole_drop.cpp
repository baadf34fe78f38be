/*
 * Moves an integer between widgets by drag and drop, carried as decimal text. A target is an event
 * filter on a window's widget that turns each Qt drag event into a DROPM_ message sent
 * synchronously to that window, with a COleDropInfo on the stack as lParam; the window's answers
 * decide whether Qt accepts. On the source side, BuildDragImage composes the picture shown under
 * the cursor and DoDragDrop runs the drag, through QDrag or through a runner installed with
 * SetDragRunner.
 */
#include "controls/ole_drop.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace qm {
namespace {

// Null until SetDragRunner installs one; while null, DoDragDrop runs a real QDrag.
DragRunner dragRunner = nullptr;

constexpr int kDragImageLimit = 60;
constexpr int kLabelGap = 5;

// The UTF-16 code units are reinterpreted as QChar without conversion; the length is counted in
// code units.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Translates Qt's button and modifier state into the MK_ flags the DROPM_ handlers read from
// keyState.
WPARAM KeyState(const QDropEvent* event) {
  WPARAM flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

}  // namespace

std::optional<int> DroppedValue(const QMimeData* data) {
  if (data == nullptr || !data->hasText()) return std::nullopt;
  bool ok = false;
  // toInt also fails when the number does not fit in int; " 42 " gives 42, "4x" gives nothing.
  const int value = data->text().trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

COleDropTargetEx* COleDropTargetEx::Register(Window& window) {
  QWidget* widget = window.widget();
  // A window without a widget gets no target and nothing is changed.
  if (widget == nullptr) return nullptr;
  widget->setAcceptDrops(true);
  auto* target = new COleDropTargetEx(window);
  // As a child of the widget the target is deleted by Qt together with it.
  target->setParent(widget);
  widget->installEventFilter(target);
  return target;
}

COleDropTargetEx::COleDropTargetEx(Window& window) : hwnd_(window.handle()) {}

bool COleDropTargetEx::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragLeave) {
    SendMessage(hwnd_, DROPM_DRAGLEAVE, 0, 0);
    // The leave is consumed here and never reaches the widget.
    return true;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* drop = static_cast<QDropEvent*>(event);
  // info lives in this frame, so a handler must not keep the pointer after its SendMessage
  // returns.
  COleDropInfo info{drop->mimeData(), KeyState(drop), drop->position().toPoint()};
  const auto lParam = reinterpret_cast<LPARAM>(&info);
  bool accept = false;
  if (type == QEvent::Drop) {
    LRESULT handled = SendMessage(hwnd_, DROPM_DROPEX, 0, lParam);
    if (handled == -1) handled = SendMessage(hwnd_, DROPM_DROP, 0, lParam);
    // Only a positive answer accepts; zero and any negative answer from DROPM_DROP reject.
    accept = handled > 0;
  } else {
    // Qt sends moves only after an accepted enter, so the enter asks for the
    // effect of a move as well.
    LRESULT effect = DROPEFFECT_NONE;
    if (type == QEvent::DragEnter) effect = SendMessage(hwnd_, DROPM_DRAGENTER, 0, lParam);
    // On a move, effect is still none here, so only DROPM_DRAGOVER is asked; any answer other than
    // DROPEFFECT_COPY rejects.
    if (effect == DROPEFFECT_NONE) effect = SendMessage(hwnd_, DROPM_DRAGOVER, 0, lParam);
    accept = effect == DROPEFFECT_COPY;
  }
  if (accept) {
    // The action is set to copy whatever the source proposed.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
  } else {
    drop->ignore();
  }
  // Handled drag events are always consumed, so the widget's own drag handlers never see them.
  return true;
}

QPixmap COleDropSourceEx::BuildDragImage(const std::string& imagePath, std::u16string_view label,
                                         const std::optional<QFont>& font) {
  QImage picture;
  if (!imagePath.empty()) picture.load(QString::fromStdString(imagePath));
  // Only larger pictures are scaled; a 120 x 30 picture becomes 60 x 15, a 40 x 40 one stays as it
  // is.
  if (picture.width() > kDragImageLimit || picture.height() > kDragImageLimit) {
    picture = picture.scaled(kDragImageLimit, kDragImageLimit, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
  }
  const QString text = ToQString(label);
  const QFont textFont = font.value_or(QApplication::font());
  const QFontMetrics metrics(textFont);
  const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
  // With a 40 x 40 picture, a 70-pixel label and a font height of 16, the canvas is 115 x 40 and
  // the label starts at x 45.
  const int gap = (!picture.isNull() && textWidth > 0) ? kLabelGap : 0;
  const int width = picture.width() + gap + textWidth;
  const int height = std::max(picture.height(), text.isEmpty() ? 0 : metrics.height());
  if (width <= 0 || height <= 0) return QPixmap();

  QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  // The picture and the text are both centred vertically in the canvas height.
  if (!picture.isNull()) painter.drawImage(QPoint(0, (height - picture.height()) / 2), picture);
  if (!text.isEmpty()) {
    painter.setFont(textFont);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    const QRect textRect(picture.width() + gap, 0, textWidth, height);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  painter.end();
  return QPixmap::fromImage(canvas);
}

// The caller owns the returned object.
QMimeData* MakeDragData(int value) {
  auto* data = new QMimeData;
  data->setText(QString::number(value));
  return data;
}

void SetDragRunner(DragRunner runner) {
  dragRunner = runner;
}

bool COleDropSourceEx::DoDragDrop(QWidget* source, int value, const QPixmap& image) {
  QMimeData* data = MakeDragData(value);
  if (dragRunner != nullptr) {
    // The runner gets the data by reference and it is deleted right after, so the runner must not
    // keep it.
    const bool dropped = dragRunner(source, *data, image);
    delete data;
    return dropped;
  }
  // Qt's drag manager may still refer to the drag object after exec, so it
  // belongs to the source widget rather than to this frame.
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  if (!image.isNull()) {
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
  }
  // exec blocks until the drag ends; only a copy result counts as a drop.
  return drag->exec(Qt::CopyAction) == Qt::CopyAction;
}

}  // namespace qm

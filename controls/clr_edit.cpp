/*
 * Wraps a Qt line edit in a Window so it can act as a skinned edit control. Create builds the
 * window, lays the line edit over the whole client area and installs KeyFilter. The filter drops
 * refused characters before the edit sees them and posts each real key release to the parent. Text
 * changes reach the parent as EN_CHANGE. The colours are kept in fields, so they can be set before
 * or after Create.
 */
#include "controls/clr_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "platform/window/window_widget.h"

namespace qm {
namespace {

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Sees the keys of the line edit before it does.
class CClrEdit::KeyFilter : public QObject {
 public:
  explicit KeyFilter(CClrEdit* edit) : edit_(edit) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Returning true swallows the key press, so the character never reaches the line edit.
      if (edit_->Refuses(key->text())) return true;
    } else if (event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      // A held key reports one release, not one per repeat.
      if (!key->isAutoRepeat()) {
        if (Window* parent = edit_->GetParent()) {
          parent->PostMessage(UM_EDIT_KEYUP, static_cast<WPARAM>(VirtualKeyFromQtKey(key->key())),
                              0);
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CClrEdit* edit_;
};

CClrEdit::CClrEdit() = default;

CClrEdit::~CClrEdit() {
  DestroyWindow();
}

bool CClrEdit::Create(std::uint32_t style, const QRect& rect, Window* parent, int id) {
  style_ = style;
  if (!Window::Create(u"", style | WS_CHILD, 0, rect, parent)) return false;
  SetDlgCtrlID(id);
  edit_ = new QLineEdit(widget());
  edit_->setFrame(false);
  edit_->setGeometry(GetClientRect());
  Qt::Alignment alignment = Qt::AlignLeft;
  if (style & ES_CENTER) alignment = Qt::AlignHCenter;
  // This is checked after ES_CENTER, so ES_RIGHT wins when both are set.
  if (style & ES_RIGHT) alignment = Qt::AlignRight;
  edit_->setAlignment(alignment | Qt::AlignVCenter);
  filter_ = new KeyFilter(this);
  // Because it is parented to the line edit, the filter is deleted along with it.
  filter_->setParent(edit_);
  edit_->installEventFilter(filter_);
  widget()->setFocusProxy(edit_);
  // With the filter as context, the connection ends when the filter is deleted. It fires for typed
  // and programmatic changes alike.
  QObject::connect(edit_, &QLineEdit::textChanged, filter_, [this] { NotifyParent(EN_CHANGE); });
  edit_->show();
  ApplyColors();
  return true;
}

bool CClrEdit::Refuses(const QString& typed) const {
  // Only single-character key text is judged; empty text and longer text pass. With ES_NUMBER, "-"
  // and any printable non-digit are refused. Without it, a minus is refused only when the text
  // already has one.
  if (typed.size() != 1) return false;
  const QChar c = typed.at(0);
  if (c == u'.' || c == u'/') return true;
  if (c == u'-') return edit_->text().contains(u'-') || (style_ & ES_NUMBER) != 0;
  if ((style_ & ES_NUMBER) != 0 && c.isPrint() && !c.isDigit()) return true;
  return false;
}

void CClrEdit::ApplyColors() {
  if (edit_ == nullptr) return;
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Text, ToQColor(text_));
  palette.setColor(QPalette::Base, ToQColor(back_));
  palette.setColor(QPalette::Window, ToQColor(back_));
  edit_->setPalette(palette);
  widget()->setPalette(palette);
  widget()->setAutoFillBackground(true);
}

void CClrEdit::SetTextColor(COLORREF color) {
  text_ = color;
  ApplyColors();
}

void CClrEdit::SetBackColor(COLORREF color) {
  back_ = color;
  ApplyColors();
}

void CClrEdit::SetLimitText(int characters) {
  // Zero or a negative count sets the limit to 32767 characters.
  if (edit_ != nullptr) edit_->setMaxLength(characters > 0 ? characters : 32767);
}

void CClrEdit::SetFont(std::u16string_view face, int pixelHeight) {
  if (edit_ == nullptr) return;
  QFont font(ToQString(face));
  font.setPixelSize(std::max(1, pixelHeight));
  edit_->setFont(font);
}

void CClrEdit::SetText(std::u16string_view text) {
  if (edit_ != nullptr) edit_->setText(ToQString(text));
}

std::u16string CClrEdit::GetText() const {
  return edit_ != nullptr ? edit_->text().toStdU16String() : std::u16string();
}

LRESULT CClrEdit::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE && edit_ != nullptr) edit_->setGeometry(GetClientRect());
  if (msg == WM_DESTROY && edit_ != nullptr) {
    // The line edit may outlive this object by a turn of the event loop.
    edit_->removeEventFilter(filter_);
    QObject::disconnect(edit_, nullptr, filter_, nullptr);
    // From here on, the setters see no line edit and do nothing, and GetText returns empty text.
    edit_ = nullptr;
  }
  return Window::windowProc(msg, wParam, lParam);
}

}  // namespace qm

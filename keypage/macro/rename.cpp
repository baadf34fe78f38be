/*
 * Implements an in-place line edit. StartEdit lays a QLineEdit over the window, and an event
 * filter turns Enter, Escape and the focus leaving into Commit or Cancel. In key mode the hook
 * library delivers kHookMessage to windowProc, and OnKeyCaptured replaces the key code and the
 * shown name. Commit clamps a number-mode value to the bounds and posts UM_RENAME_DONE to the
 * parent. A file-wide pointer tracks the instance that last started editing and is cleared on
 * WM_DESTROY or destruction.
 */
#include "keypage/macro/rename.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QRegularExpressionValidator>
#include <QWidget>
#include <algorithm>

#include "kbhook/kbhook.h"
#include "keypage/key_catalogue.h"
#include "keypage/macro/hook_paths.h"
#include "keypage/page_globals.h"
#include "storage/text.h"

namespace qm {
namespace {

CRename* current = nullptr;

QString ToQString(std::u16string_view text) {
  // QChar and char16_t are both single UTF-16 units, so the buffer is reinterpreted rather than
  // converted.
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Enter commits, Escape cancels, the focus leaving commits. In key mode the
// edit takes no typing: its text is the name of the captured key.
class CRename::InputFilter : public QObject {
 public:
  explicit InputFilter(CRename* owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the press. In key mode every press is swallowed, so typing never
        // changes the shown name. In number mode only Enter and Escape are swallowed, and digits
        // still reach the validator.
        return !owner_->numberMode_ || IsEnter(key->key()) || key->key() == Qt::Key_Escape;
      }
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are ignored, and so are releases that arrive after the editing
        // has ended; the release is still passed on to the edit.
        if (key->isAutoRepeat() || !owner_->editing_) return false;
        if (IsEnter(key->key())) owner_->Commit();
        if (key->key() == Qt::Key_Escape) owner_->Cancel();
        return false;
      }
      case QEvent::FocusOut:
        // Commit clears editing_ before it hides the edit. Any focus loss that the hiding causes
        // therefore finds editing_ false and does not commit a second time.
        if (owner_->editing_) owner_->Commit();
        return false;
      default:
        return false;
    }
  }

 private:
  CRename* owner_;
};

CRename::CRename() = default;

CRename::~CRename() {
  DestroyWindow();
  if (current == this) current = nullptr;
}

CRename* CRename::Current() {
  return current;
}

bool CRename::Create(Window* parent, const QRect& rect) {
  if (!Window::Create(u"", WS_CHILD, 0, rect, parent)) return false;
  hook_.Load(KBHookBPath());
  return true;
}

void CRename::SetFont(std::u16string_view face, int height, int weight) {
  face_ = face;
  fontHeight_ = height;
  fontWeight_ = weight;
}

void CRename::StartEdit() {
  current = this;
  // The filter and the validator are children of the edit, so deleting a previous edit deletes
  // them with it.
  delete edit_;
  edit_ = new QLineEdit(widget());
  edit_->setGeometry(widget()->rect());
  edit_->setFrame(true);
  if (numberMode_) {
    // The pattern also accepts an empty text, which Commit treats as 0.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
  }
  QFont font(ToQString(face_));
  font.setPixelSize(fontHeight_);
  font.setWeight(QFont::Weight(std::clamp(fontWeight_, 100, 900)));
  edit_->setFont(font);
  if (!numberMode_) {
    // Only key mode captures keys through the hook; number mode takes its input from the keyboard
    // focus.
    hook_.InstallHook(handle());
    hook_.EnableHook(true);
  }
  filter_ = new InputFilter(this);
  filter_->setParent(edit_);
  edit_->installEventFilter(filter_);
  edit_->setText(ToQString(caption_));
  edit_->selectAll();
  edit_->show();
  // A limit of 0 or less leaves QLineEdit's own maximum length in place.
  if (textLimit_ > 0) edit_->setMaxLength(textLimit_);
  editing_ = true;
  edit_->setFocus();
}

void CRename::StopCapture() {
  editing_ = false;
  hook_.EnableHook(false);
  if (edit_ != nullptr) edit_->hide();
  Invalidate();
}

void CRename::Commit() {
  if (!editing_) return;
  // The text is read before StopCapture hides the edit.
  std::u16string text = edit_ != nullptr ? FromQString(edit_->text()) : caption_;
  StopCapture();
  if (numberMode_) {
    // An empty or non-numeric text counts as 0 for the bounds.
    const long long number = QString::fromStdU16String(text).toLongLong();
    // Example with bounds 1..32767: "40000" becomes the text "32767" and the value 32767, and ""
    // becomes "1" and the value 1.
    if (number > maximum_) text = Utf8ToWide(std::to_string(maximum_));
    if (number < minimum_) text = Utf8ToWide(std::to_string(minimum_));
    value_ = static_cast<int>(std::clamp<long long>(number, minimum_, maximum_));
  }
  caption_ = text;
  if (Window* parent = GetParent()) {
    // The parent tells which editor finished from wParam; Cancel posts nothing, so the parent only
    // ever hears of commits.
    parent->PostMessage(UM_RENAME_DONE, reinterpret_cast<WPARAM>(this), 0);
  }
}

void CRename::Cancel() {
  if (!editing_) return;
  StopCapture();
}

void CRename::OnKeyCaptured(WPARAM vk, LPARAM flags) {
  if (!editing_ || numberMode_ || (flags & 0x80) != 0) return;
  // Enter and Escape end the editing; they are not captured.
  if (vk == 0x0D || vk == 0x1B) return;
  // Each accepted key overwrites keyCode_ and the shown name, so the last key pressed before the
  // commit is the one kept; a virtual key whose key code is 0 is skipped.
  const std::uint8_t code = VkToKeyCode(static_cast<std::uint32_t>(vk & 0xFF));
  if (code == 0) return;
  keyCode_ = code;
  const auto& names = LibraryKeyNames(LibraryResources().LibraryFolder());
  if (edit_ != nullptr) edit_->setText(ToQString(KeyDisplayName(names, KeyCodeToVk(code))));
}

LRESULT CRename::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kbhook::kHookMessage:
      OnKeyCaptured(wParam, lParam);
      return 0;
    case WM_SIZE:
      if (edit_ != nullptr) edit_->setGeometry(widget()->rect());
      break;
    case WM_DESTROY:
      hook_.EnableHook(false);
      // The mouse hook is removed as well, even though this class never installs it.
      hook_.RemoveMouseHook();
      // The key hook goes too: no key of the desktop is watched for a closed editor.
      hook_.RemoveHook();
      editing_ = false;
      if (current == this) current = nullptr;
      break;
    default:
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

}  // namespace qm

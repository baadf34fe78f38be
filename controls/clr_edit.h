// A one-line edit in the skin's colours. It refuses a second minus sign, full
// stops and slashes, and tells its parent about every key release. A Qt line
// edit does the editing inside.
#pragma once

#include <QObject>
#include <QRect>
#include <string>

#include "controls/control_messages.h"
#include "platform/window/window.h"

class QLineEdit;

namespace qm {

// Edit styles understood by CClrEdit::Create.
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_NUMBER = 0x2000;

class CClrEdit : public Window {
 public:
  CClrEdit();
  ~CClrEdit() override;

  // style: window styles with ES_CENTER, ES_RIGHT (alignment) and ES_NUMBER
  // (digits only).
  bool Create(std::uint32_t style, const QRect& rect, Window* parent, int id);

  void SetTextColor(COLORREF color);
  void SetBackColor(COLORREF color);
  COLORREF GetTextColor() const { return text_; }
  COLORREF GetBackColor() const { return back_; }
  void SetLimitText(int characters);
  void SetFont(std::u16string_view face, int pixelHeight);

  void SetText(std::u16string_view text);
  std::u16string GetText() const;
  QLineEdit* lineEdit() const { return edit_; }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class KeyFilter;
  bool Refuses(const QString& typed) const;
  void ApplyColors();

  QLineEdit* edit_ = nullptr;
  KeyFilter* filter_ = nullptr;
  std::uint32_t style_ = 0;
  COLORREF text_ = 0x000000;
  COLORREF back_ = 0xFFFFFF;
};

}  // namespace qm

// The skinned drop-down menu: a pop-up window of image rows, a number of
// them visible at a time, scrolled by a bar, two buttons and the wheel. A
// choice is posted to the owner.
#pragma once

#include <QImage>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_btn.h"
#include "controls/bitmap_list_btn.h"
#include "controls/skin_scroll_bar.h"
#include "platform/window/window.h"

namespace qm {

struct BMPMENUINFO {
  char16_t szText[260] = {};
  // A sub-menu item is not chosen by a click; it shows the sub-menu mark.
  std::uint8_t bSubMenu = 0;
  // 1: black caption, 0: silver caption.
  std::uint8_t bColor = 0;
  std::uint32_t dwValue = 0;
  // Number of an icon image drawn at the left of the row; 0 = none.
  std::uint32_t dwIcon = 0;
  std::vector<BMPMENUINFO> children;
};

class CBtnMenu : public Window {
 public:
  static constexpr COLORREF kBlackCaption = 0x000000;
  static constexpr COLORREF kSilverCaption = 0xC0C0C0;
  static constexpr int kScrollColumn = 16;

  CBtnMenu();
  ~CBtnMenu() override;

  // The window that receives the choice.
  void SetOwner(Window* owner) { owner_ = owner; }
  void AddItem(std::u16string_view text, std::uint32_t value, std::uint32_t icon = 0,
               std::uint8_t colorFlag = 0);
  void SetItemImages(const QImage& normal, const QImage& hover);
  void SetFontFace(std::u16string_view face) { fontFace_ = face; }
  void SetFontHeight(int height) { fontHeight_ = height; }
  void SetItemHeight(int height) { itemHeight_ = height; }
  // -1 shows every item.
  void SetVisibleRows(int rows) { rows_ = rows; }
  // Top-left corner in screen coordinates.
  void SetPosition(QPoint topLeft) { position_ = topLeft; }
  void SetChoiceMessage(UINT msg) { choiceMessage_ = msg; }
  // The images of the icons items name by number, and of the scroll bar.
  void SetIconImage(std::uint32_t number, const QImage& image);
  void SetSubMenuMark(const QImage& image) { subMenuMark_ = image; }
  void SetScrollBarImage(const QImage& image) { scrollImage_ = image; }

  // Creates the pop-up with its rows and shows it.
  bool CreateAndShow();

  const std::vector<BMPMENUINFO>& Items() const { return items_; }
  int VisibleRows() const { return rows_; }
  int FirstVisible() const { return first_; }
  int ItemHeight() const { return itemHeight_; }
  // One row button; rows are counted from the top of the window.
  CBitmapListBtn* Row(int row);
  CBitmapBtn* UpButton() { return up_.get(); }
  CBitmapBtn* DownButton() { return down_.get(); }
  CSkinScrollBar* ScrollBar() { return bar_.get(); }

  // Moves the first visible item as a scroll code asks (position for the
  // thumb codes) and refills the rows.
  void Scroll(std::uint16_t code, int position = 0);

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int ItemCount() const { return static_cast<int>(items_.size()); }
  int ScrollLimit() const;
  bool CreateRows(int width);
  void CreateScrollControls(int width, int height);
  void FillRows();
  void UpdateScrollBar(int position);
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void Choose(int row);

  Window* owner_ = nullptr;
  std::vector<BMPMENUINFO> items_;
  QImage normal_;
  QImage hover_;
  std::u16string fontFace_ = u"Arial";
  int fontHeight_ = 12;
  int itemHeight_ = -1;
  int rows_ = -1;
  int first_ = 0;
  QPoint position_;
  UINT choiceMessage_ = UM_MENU_CHOICE;
  std::vector<std::pair<std::uint32_t, QImage>> icons_;
  QImage subMenuMark_;
  QImage scrollImage_;
  std::vector<std::unique_ptr<CBitmapListBtn>> rowButtons_;
  std::unique_ptr<CBitmapBtn> up_;
  std::unique_ptr<CBitmapBtn> down_;
  std::unique_ptr<CSkinScrollBar> bar_;
};

}  // namespace qm

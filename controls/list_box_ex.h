// The owner-drawn list of the macro editor and the key assignment dialog:
// rows with an icon and a text, the row under the mouse and the selected row
// in the highlight colours, a tooltip with the text under the mouse, and
// notices for right clicks and double clicks.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "controls/scrollable_window.h"

class QPainter;

namespace qm {

class CListBoxEx : public ScrollableWindow {
 public:
  // Draws one row; the default draws the icon and the text.
  using DrawItemFunction =
      std::function<void(QPainter& painter, const QRect& rect, int index, bool highlighted)>;

  CListBoxEx();
  ~CListBoxEx() override;

  bool Create(const QRect& rect, Window* parent, int id, bool verticalScrollBar = true);

  int AddString(std::u16string_view text, std::int64_t data = 0);
  // Inserts before index; -1 appends.
  int InsertString(int index, std::u16string_view text, std::int64_t data = 0);
  bool DeleteString(int index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  std::u16string GetText(int index) const;
  void SetText(int index, std::u16string_view text);
  std::int64_t GetItemData(int index) const;
  void SetItemData(int index, std::int64_t data);
  void SetItemIcon(int index, const QImage& icon);

  int GetCurSel() const { return selected_; }
  // -1 clears the selection.
  void SetCurSel(int index);
  int GetTopIndex() const { return top_; }
  void SetTopIndex(int index);
  void SetItemHeight(int height);
  int GetItemHeight() const { return itemHeight_; }
  QRect GetItemRect(int index) const;
  int ItemFromPoint(QPoint point) const;
  int HoverItem() const { return hover_; }

  // The window that gets the notices instead of the parent.
  void SetNotifyWindow(Window* window) { notify_ = window; }
  // Keys are swallowed unless enabled; then up and down move the selection.
  void EnableKeys(bool on) { keys_ = on; }
  void SetColors(COLORREF background, COLORREF text, COLORREF highlight, COLORREF highlightText);
  void SetFont(std::u16string_view face, int pixelHeight);
  void SetDrawItem(DrawItemFunction draw) { drawItem_ = std::move(draw); }

  bool HasScrollBar(int bar) const override;
  SCROLLINFO GetScrollInfo(int bar) const override;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::u16string text;
    std::int64_t data = 0;
    QImage icon;
  };
  int VisibleRows() const;
  int TopLimit() const;
  void Paint();
  void DrawDefault(QPainter& painter, const QRect& rect, int index, bool highlighted) const;
  void OnMouseMove(QPoint point);
  void OnScroll(std::uint16_t code, int position);
  void OnKey(WPARAM key);
  void Select(int index, bool notify);
  Window* NoticeWindow() const;

  std::vector<Item> items_;
  int selected_ = -1;
  int hover_ = -1;
  int top_ = 0;
  int itemHeight_ = 18;
  bool verticalBar_ = true;
  bool keys_ = false;
  Window* notify_ = nullptr;
  COLORREF background_;
  COLORREF text_;
  COLORREF highlight_;
  COLORREF highlightText_;
  std::u16string fontFace_ = u"Arial";
  int fontHeight_ = 12;
  DrawItemFunction drawItem_;
};

}  // namespace qm

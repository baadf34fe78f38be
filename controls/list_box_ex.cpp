/*
 * Implements an owner-painted list box as a scrollable Window. Each item holds text, 64-bit data
 * and an optional icon. Three indexes drive the behaviour: selected_, hover_, and top_, the first
 * row shown. Any change to the item count, row height or size clamps top_ to TopLimit and reports
 * the scroll info changed. Paint draws the rows from top_ with either the owner's draw callback or
 * DrawDefault. Mouse, wheel, key and scroll messages all end in Select or SetTopIndex. Notices go
 * to the notify window if one is set, otherwise to the parent.
 */
#include "controls/list_box_ex.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace qm {
namespace {

constexpr int kTextMargin = 4;
constexpr int kWheelLines = 3;
constexpr WPARAM kVkUp = 0x26;
constexpr WPARAM kVkDown = 0x28;

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

COLORREF ToColorRef(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}

}  // namespace

CListBoxEx::CListBoxEx() {
  // The system's colours until the owner sets its own.
  const QPalette palette = QGuiApplication::palette();
  background_ = ToColorRef(palette.color(QPalette::Base));
  text_ = ToColorRef(palette.color(QPalette::WindowText));
  highlight_ = ToColorRef(palette.color(QPalette::Highlight));
  highlightText_ = ToColorRef(palette.color(QPalette::HighlightedText));
}

CListBoxEx::~CListBoxEx() {
  DestroyWindow();
}

bool CListBoxEx::Create(const QRect& rect, Window* parent, int id, bool verticalScrollBar) {
  verticalBar_ = verticalScrollBar;
  if (!Window::Create(u"", WS_CHILD | WS_VISIBLE, 0, rect, parent)) return false;
  SetDlgCtrlID(id);
  return true;
}

int CListBoxEx::AddString(std::u16string_view text, std::int64_t data) {
  return InsertString(-1, text, data);
}

int CListBoxEx::InsertString(int index, std::u16string_view text, std::int64_t data) {
  // An index below zero or past the end appends. The selection moves down with its item, so
  // selection 2 becomes 3 after an insert at 2, while -1 stays -1.
  if (index < 0 || index > GetCount()) index = GetCount();
  items_.insert(items_.begin() + index, Item{std::u16string(text), data, QImage()});
  if (selected_ >= index) ++selected_;
  Invalidate();
  ScrollInfoChanged();
  return index;
}

bool CListBoxEx::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return false;
  items_.erase(items_.begin() + index);
  // Deleting the selected item clears the selection, and deleting one above it shifts the
  // selection up by one. Hover is always reset, since the rows under the mouse have moved.
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
  hover_ = -1;
  top_ = std::clamp(top_, 0, TopLimit());
  Invalidate();
  ScrollInfoChanged();
  return true;
}

void CListBoxEx::ResetContent() {
  items_.clear();
  selected_ = hover_ = -1;
  top_ = 0;
  Invalidate();
  ScrollInfoChanged();
}

std::u16string CListBoxEx::GetText(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].text
                                          : std::u16string();
}

void CListBoxEx::SetText(int index, std::u16string_view text) {
  if (index < 0 || index >= GetCount()) return;
  items_[static_cast<std::size_t>(index)].text = text;
  Invalidate();
}

std::int64_t CListBoxEx::GetItemData(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].data : 0;
}

void CListBoxEx::SetItemData(int index, std::int64_t data) {
  if (index >= 0 && index < GetCount()) items_[static_cast<std::size_t>(index)].data = data;
}

void CListBoxEx::SetItemIcon(int index, const QImage& icon) {
  if (index < 0 || index >= GetCount()) return;
  items_[static_cast<std::size_t>(index)].icon = icon;
  Invalidate();
}

void CListBoxEx::SetCurSel(int index) {
  // An out-of-range index clears the selection. Unlike a click, this sends no LBN_SELCHANGE.
  Select(index >= 0 && index < GetCount() ? index : -1, false);
}

void CListBoxEx::Select(int index, bool notify) {
  if (index == selected_) return;
  selected_ = index;
  Invalidate();
  if (notify) NotifyParent(LBN_SELCHANGE);
}

int CListBoxEx::VisibleRows() const {
  // A 100-pixel client with 18-pixel rows shows 5 whole rows. The result is never below 1, even
  // for an empty or tiny client.
  return std::max(1, GetClientRect().height() / std::max(1, itemHeight_));
}

int CListBoxEx::TopLimit() const {
  return std::max(0, GetCount() - VisibleRows());
}

void CListBoxEx::SetTopIndex(int index) {
  const int top = std::clamp(index, 0, TopLimit());
  if (top == top_) return;
  top_ = top;
  Invalidate();
  ScrollInfoChanged();
}

void CListBoxEx::SetItemHeight(int height) {
  itemHeight_ = std::max(1, height);
  top_ = std::clamp(top_, 0, TopLimit());
  Invalidate();
  ScrollInfoChanged();
}

QRect CListBoxEx::GetItemRect(int index) const {
  // Rows above top_ get a negative y, and rows after the visible ones lie past the bottom; the
  // index is not checked.
  return QRect(0, (index - top_) * itemHeight_, GetClientRect().width(), itemHeight_);
}

int CListBoxEx::ItemFromPoint(QPoint point) const {
  if (!GetClientRect().contains(point)) return -1;
  // With top_ 3 and 18-pixel rows, y 40 lands on row 3 + 2 = 5. Points below the last item give
  // -1.
  const int index = top_ + point.y() / itemHeight_;
  return index < GetCount() ? index : -1;
}

void CListBoxEx::SetColors(COLORREF background, COLORREF text, COLORREF highlight,
                           COLORREF highlightText) {
  background_ = background;
  text_ = text;
  highlight_ = highlight;
  highlightText_ = highlightText;
  Invalidate();
}

void CListBoxEx::SetFont(std::u16string_view face, int pixelHeight) {
  fontFace_ = face;
  fontHeight_ = pixelHeight;
  Invalidate();
}

bool CListBoxEx::HasScrollBar(int bar) const {
  return bar == SB_VERT && verticalBar_;
}

SCROLLINFO CListBoxEx::GetScrollInfo(int bar) const {
  SCROLLINFO info;
  if (bar != SB_VERT) return info;
  info.nMin = 0;
  // An empty list gives nMax -1. nPage is the number of whole visible rows.
  info.nMax = GetCount() - 1;
  info.nPage = VisibleRows();
  info.nPos = top_;
  info.nTrackPos = top_;
  return info;
}

void CListBoxEx::DrawDefault(QPainter& painter, const QRect& rect, int index,
                             bool highlighted) const {
  const Item& item = items_[static_cast<std::size_t>(index)];
  int left = rect.left() + kTextMargin;
  if (!item.icon.isNull()) {
    painter.drawImage(QPoint(left, rect.top() + (rect.height() - item.icon.height()) / 2),
                      item.icon);
    left += item.icon.width() + kTextMargin;
  }
  QFont font(ToQString(fontFace_));
  font.setPixelSize(std::max(1, fontHeight_));
  painter.setFont(font);
  painter.setPen(ToQColor(highlighted ? highlightText_ : text_));
  const QRect textRect(left, rect.top(), rect.right() - left, rect.height());
  // Text wider than the space after the icon ends in an ellipsis instead of running past the row.
  const QString text =
      QFontMetrics(font).elidedText(ToQString(item.text), Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CListBoxEx::Paint() {
  QPainter* p = painter();
  if (p == nullptr) return;
  p->fillRect(GetClientRect(), ToQColor(background_));
  // One row past the whole rows is also drawn, so a partly visible last row is not left blank.
  const int last = std::min(GetCount(), top_ + VisibleRows() + 1);
  for (int i = top_; i < last; ++i) {
    const QRect rect = GetItemRect(i);
    const bool highlighted = i == selected_ || i == hover_;
    if (highlighted) p->fillRect(rect, ToQColor(highlight_));
    // save and restore stop font, pen and other changes made by the draw callback from reaching
    // the next row.
    p->save();
    if (drawItem_) {
      drawItem_(*p, rect, i, highlighted);
    } else {
      DrawDefault(*p, rect, i, highlighted);
    }
    p->restore();
  }
}

void CListBoxEx::OnMouseMove(QPoint point) {
  const int index = ItemFromPoint(point);
  if (index == hover_) return;
  hover_ = index;
  Invalidate();
  // The tooltip follows the hovered item's text; off any item it is set empty.
  widget()->setToolTip(ToQString(GetText(index)));
}

void CListBoxEx::OnScroll(std::uint16_t code, int position) {
  const int page = VisibleRows();
  int top = top_;
  switch (code) {
    case SB_LINEUP:
      --top;
      break;
    case SB_LINEDOWN:
      ++top;
      break;
    case SB_PAGEUP:
      top -= page;
      break;
    case SB_PAGEDOWN:
      top += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      top = position;
      break;
    case SB_TOP:
      top = 0;
      break;
    case SB_BOTTOM:
      top = GetCount();
      break;
    default:
      return;
  }
  // Every code goes through SetTopIndex, which clamps to 0..TopLimit(). So SB_BOTTOM's item count
  // becomes the start of the last full page.
  SetTopIndex(top);
}

void CListBoxEx::OnKey(WPARAM key) {
  if (!keys_ || GetCount() == 0) return;
  int index = selected_;
  // From no selection (-1), both keys select item 0. Other keys leave the index unchanged and
  // return.
  if (key == kVkUp) index = std::max(0, selected_ - 1);
  if (key == kVkDown) index = std::min(GetCount() - 1, selected_ + 1);
  if (index == selected_) return;
  Select(index, true);
  // The list then scrolls just enough to keep the new selection among the visible rows.
  if (index < top_) SetTopIndex(index);
  if (index >= top_ + VisibleRows()) SetTopIndex(index - VisibleRows() + 1);
}

Window* CListBoxEx::NoticeWindow() const {
  return notify_ != nullptr ? notify_ : GetParent();
}

LRESULT CListBoxEx::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const QPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(point);
      return 0;
    case WM_MOUSELEAVE:
      if (hover_ != -1) {
        hover_ = -1;
        Invalidate();
      }
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus();
      const int index = ItemFromPoint(point);
      if (index >= 0) Select(index, true);
      return 0;
    }
    case WM_RBUTTONUP: {
      const int index = ItemFromPoint(point);
      if (index < 0) return 0;
      Select(index, true);
      if (Window* target = NoticeWindow()) {
        target->PostMessage(UM_LIST_RBUTTONUP, static_cast<WPARAM>(index),
                            notify_ != nullptr ? GetItemData(index) : 0);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (Window* target = NoticeWindow()) {
        // This sends the current selection, not the row under the point, with the click point in
        // lParam.
        target->SendMessage(UM_LIST_DBLCLK,
                            static_cast<WPARAM>(static_cast<std::int64_t>(selected_)),
                            PointToLParam(point.x(), point.y()));
      }
      return 0;
    case WM_MOUSEWHEEL:
      OnScroll(SB_THUMBPOSITION,
               top_ - kWheelLines * static_cast<std::int16_t>(HIWORD(wParam)) / 120);
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKey(wParam);
      return 0;
    case WM_SIZE:
      // A resize changes VisibleRows, so top_ is pulled back into the new range.
      top_ = std::clamp(top_, 0, TopLimit());
      ScrollInfoChanged();
      return 0;
    default:
      return ScrollableWindow::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm

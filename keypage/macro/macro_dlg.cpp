// The macro dialog's making: its skins, controls, captions and painting.
#include "keypage/macro/macro_dlg.h"

#include <QFont>
#include <QPainter>
#include <chrono>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/key_catalogue.h"
#include "keypage/macro/hook_paths.h"
#include "keypage/macro/macro_list.h"
#include "keypage/macro/macro_warning.h"
#include "keypage/macro/row_icons.h"
#include "keypage/page_globals.h"
#include "storage/macro_file.h"
#include "storage/text.h"

namespace qm {
namespace {

// The section for this dialog's skin pictures, button names and control rectangles.
constexpr char16_t kSection[] = u"MACRO";
constexpr COLORREF kCaptionInk = 0xC2C2C2;
// Fills the selected list row. It is also the highlight colour passed to the list's SetColors.
constexpr COLORREF kHighlight = 0x0B01C6;

// The buttons of the dialog with the string of their caption (section, key).
struct ButtonSpec {
  // The skin key of the button. It is also the name by which Button() finds it.
  const char16_t* name;
  // A null section means ReloadTexts never sets a caption on the button.
  const char16_t* captionSection;
  const char16_t* captionKey;
  int alignment;
};

// Sets the creation order of buttons_. Button() searches by name, so the order does not affect
// lookups. While recording, ReloadTexts shows STOP instead of the RECORD caption.
constexpr ButtonSpec kButtons[] = {
    {u"BUTTON_TITLE", u"MAIN", u"MACRO", CBitmapBtn::kAlignLeft},
    {u"BUTTON_MACROMENU", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_MACRONEW", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_MACRODELETE", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_OK", u"MAIN", u"OK", CBitmapBtn::kAlignCenter},
    {u"BUTTON_CANCEL", u"MAIN", u"CANCEL", CBitmapBtn::kAlignCenter},
    {u"BUTTON_EXIT", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_RECORD", u"MACRO_STRING", u"RECORD", CBitmapBtn::kAlignCenter},
    {u"BUTTON_CLEAR", u"MACRO_STRING", u"CLEAR", CBitmapBtn::kAlignCenter},
    {u"BUTTON_UP", u"MACRO_STRING", u"UP", CBitmapBtn::kAlignCenter},
    {u"BUTTON_DOWN", u"MACRO_STRING", u"DOWN", CBitmapBtn::kAlignCenter},
    {u"BUTTON_TOP", u"MACRO_STRING", u"TOP", CBitmapBtn::kAlignCenter},
    {u"BUTTON_BOTTOM", u"MACRO_STRING", u"BOTTOM", CBitmapBtn::kAlignCenter},
    {u"BUTTON_DELETE", u"MACRO_STRING", u"DELETE", CBitmapBtn::kAlignCenter},
    {u"BUTTON_RECORDDELAY", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_TXDELAY", u"MACRO_STRING", u"DELAYS", CBitmapBtn::kAlignLeft},
    {u"BUTTON_TXREPEAT", u"MACRO_STRING", u"REPEAT", CBitmapBtn::kAlignLeft},
};

// The captions drawn on the background, with their client rectangles.
struct DrawnCaption {
  const char16_t* key;
  QRect rect;
};

// Each rectangle is given by its two corners, both included. For example, (613,189) to (794,207)
// is 182 pixels wide and 19 high. Key "MS" is drawn at two places.
const DrawnCaption kDrawnCaptions[] = {
    {u"DELAY_SETTING", QRect(QPoint(613, 189), QPoint(794, 207))},
    {u"RECORD_DELAY", QRect(QPoint(636, 212), QPoint(817, 230))},
    {u"DEFAULT_DELAY", QRect(QPoint(636, 237), QPoint(817, 255))},
    {u"MS", QRect(QPoint(763, 237), QPoint(803, 255))},
    {u"NO_DELAY", QRect(QPoint(636, 261), QPoint(817, 279))},
    {u"INSERT_EVENT", QRect(QPoint(840, 146), QPoint(1021, 164))},
    {u"KEY_STROKE", QRect(QPoint(860, 170), QPoint(1041, 188))},
    {u"MOUSE_BUTTON", QRect(QPoint(860, 194), QPoint(1041, 212))},
    {u"DELAY_TIME", QRect(QPoint(860, 218), QPoint(1041, 236))},
    {u"MS", QRect(QPoint(978, 218), QPoint(1159, 236))},
    {u"MOUSE_MOVEMENT", QRect(QPoint(860, 241), QPoint(1041, 259))},
    {u"X", QRect(QPoint(860, 262), QPoint(872, 280))},
    {u"Y", QRect(QPoint(916, 262), QPoint(928, 280))},
};

QString ToQString(std::u16string_view text) {
  // Reads the char16_t units as QChar units (both are 16-bit UTF-16) and copies them into the
  // QString.
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string SkinImagePath(std::u16string_view key) {
  PageResources& r = LibraryResources();
  // When the key has no value, the result is only the Skins/ folder path.
  return r.LibraryFolder() + "Skins/" + WideToUtf8(SkinValue(r.Skins(), kSection, key));
}

// The default clock of the event recorder. steady_clock's epoch is unspecified, so only the
// difference between two readings means anything.
std::uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Turns a stored key code into a virtual key and looks up its display name in the library's key
// name table. EventKeyCode does the opposite conversion.
std::u16string EventKeyName(std::uint8_t keyCode) {
  return KeyDisplayName(LibraryKeyNames(LibraryResources().LibraryFolder()), KeyCodeToVk(keyCode));
}

std::uint8_t EventKeyCode(std::uint32_t vk) {
  return VkToKeyCode(vk);
}

}  // namespace

// spec points into kButtons, which has static storage, so the pointer stays valid for the button's
// lifetime.
struct CMacroDlg::NamedButton {
  std::u16string name;
  const ButtonSpec* spec;
  CBitmapBtn button;
};

CMacroDlg::CMacroDlg()
    : events_(EventKeyName, EventKeyCode, SteadyMilliseconds), warning_(ShowMacroWarning) {}

// The menu is closed first so that g_libraryMenu stops pointing at it. The in-place editors go
// before the dialog window.
CMacroDlg::~CMacroDlg() {
  CloseMacroMenu();
  delayEditor_.reset();
  keyEditor_.reset();
  DestroyWindow();
}

void CMacroDlg::SetClock(std::function<std::uint64_t()> clock) {
  events_ = MacroEvents(EventKeyName, EventKeyCode, std::move(clock));
}

bool CMacroDlg::Create(Window* parent) {
  PageResources& r = LibraryResources();
  r.EnsureStrings();
  int width = 0, height = 0;
  // The width and height of MAIN_NORMAL size the window. If the picture cannot be loaded, they
  // stay 0.
  LoadSkinImage(SkinImagePath(u"MAIN_NORMAL"), plainBackground_, &width, &height);
  LoadSkinImage(SkinImagePath(u"MAIN_OVER"), over_);
  LoadSkinImage(SkinImagePath(u"MAIN_DOWN"), down_);
  // The plain picture stands in until DrawCaptions paints the captions onto a copy of it.
  background_ = plainBackground_;
  if (!Window::Create(kMacroDlgTitle, WS_POPUP, 0, QRect(0, 0, width, height), parent)) {
    return false;
  }
  SetWindowText(kMacroDlgTitle);
  // Controls are built before the hook library is loaded. On failure, false is returned with the
  // window already created.
  if (!BuildControls()) return false;
  hook_.Load(KBHookPath());
  DrawCaptions();
  ReloadTexts();
  return true;
}

bool CMacroDlg::BuildControls() {
  PageResources& r = LibraryResources();
  // Each button picture is cut from images the size of the whole window. The fourth state reuses
  // the plain picture.
  const StateImageSet images{plainBackground_, over_, down_, plainBackground_};
  const SkinDocuments documents = r.ButtonDocuments();
  for (const ButtonSpec& spec : kButtons) {
    auto named = std::make_unique<NamedButton>();
    named->name = spec.name;
    named->spec = &spec;
    CreateSkinButton(named->button, images, documents, kSection, spec.name, this, false,
                     spec.alignment, 0xFFFFFF, -1);
    buttons_.push_back(std::move(named));
  }

  const auto rectOf = [&](std::u16string_view key) {
    const SkinRect rect = ParseSkinRect(SkinValue(r.Rects(), kSection, key));
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
  };
  nameEdit_.Create(WS_CHILD | WS_VISIBLE, rectOf(u"EDIT_MACRONAME"), this, kMacroNameEditId);
  nameEdit_.SetTextColor(0x000000);
  nameEdit_.SetBackColor(0xB4B4B4);
  nameEdit_.SetLimitText(kMacroNameLimit);
  nameEdit_.SetFont(u"Tahoma", 15);
  repeatEdit_.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER, rectOf(u"EDIT_REPEAT"), this,
                     kMacroNameEditId);
  repeatEdit_.SetTextColor(0xFFFFFF);
  repeatEdit_.SetBackColor(0x1D1B1A);
  repeatEdit_.SetLimitText(kRepeatLimit);
  repeatEdit_.SetFont(u"Tahoma", 15);
  // Starts at 1, the smallest count that CheckRepeat and SaveCurrentMacro accept.
  repeatEdit_.SetText(u"1");

  if (!list_.Create(rectOf(u"MACRO_DISPLAY"), this, kMacroListId)) return false;
  list_.SetColors(0x000000, 0xFFFFFF, kHighlight, 0xFFFFFF);
  const std::u16string face = GlobalFontFace(r.Strings());
  list_.SetFont(face.empty() ? u"Tahoma" : face, 13);
  list_.SetItemHeight(20);
  // Row index is used directly in both events_.Rows() and events_.Events(), so the list must hold
  // the same rows in the same order. ShowRows and OnHook keep them aligned.
  list_.SetDrawItem([this](QPainter& painter, const QRect& rect, int index, bool highlighted) {
    painter.fillRect(rect, ToQColor(highlighted ? kHighlight : 0x000000));
    const QImage icon = IconImage(events_.Rows()[static_cast<std::size_t>(index)].icon);
    painter.drawImage(rect.left() + 6, rect.top() + (rect.height() - icon.height()) / 2, icon);
    // The row text is the event's name followed by its delay: the name is
    // drawn at the left, the delay at the right.
    const std::u16string text = list_.GetText(index);
    const MacroEvent& event = events_.Events()[static_cast<std::size_t>(index)];
    std::u16string name = events_.NameOf(event.map);
    // If the row text does not start with the event's name, the name is dropped and the whole text
    // is drawn at the right. For text "A  120" with name "A", "A" goes left and "120" goes right
    // after trimming.
    if (text.compare(0, name.size(), name) != 0) name.clear();
    QString delay = ToQString(std::u16string_view(text).substr(name.size())).trimmed();
    QFont font(painter.font());
    painter.setPen(QColor(0xF0, 0xF0, 0xF0));
    // The 38-pixel left inset keeps the text clear of the icon, which is drawn 6 pixels in.
    const QRect textRect = rect.adjusted(38, 0, -10, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, ToQString(name));
    painter.setPen(QColor(0xB8, 0xB8, 0xB8));
    painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, delay);
  });
  QImage bar;
  LoadSkinImage(r.LibraryFolder() + "Skins/ScrollBar.bmp", bar);
  listFrame_.Attach(list_, bar);
  return true;
}

QImage CMacroDlg::IconImage(RowIcon icon) {
  return RowIconImage(icon);
}

void CMacroDlg::DrawCaptions() {
  // Always repaints from plainBackground_, so calling this again does not draw captions over old
  // ones.
  background_ = plainBackground_.convertToFormat(QImage::Format_RGB32);
  XmlDocument& strings = LibraryResources().Strings();
  QPainter painter(&background_);
  const std::u16string face = GlobalFontFace(strings);
  QFont font(ToQString(face.empty() ? u"Tahoma" : face));
  font.setPixelSize(15);
  font.setWeight(QFont::Black);
  painter.setFont(font);
  painter.setPen(ToQColor(kCaptionInk));
  for (const DrawnCaption& caption : kDrawnCaptions) {
    painter.drawText(caption.rect, Qt::AlignLeft | Qt::AlignTop,
                     ToQString(SkinValue(strings, u"MACRO_STRING", caption.key)));
  }
}

void CMacroDlg::ReloadTexts() {
  XmlDocument& strings = LibraryResources().Strings();
  for (auto& named : buttons_) {
    const ButtonSpec& spec = *named->spec;
    if (spec.captionSection == nullptr) continue;
    const char16_t* key = spec.captionKey;
    // While recording, the record button shows STOP instead of its usual RECORD caption.
    if (named->name == u"BUTTON_RECORD" && events_.Recording()) key = u"STOP";
    named->button.SetCaption(SkinValue(strings, spec.captionSection, key));
  }
  // The captions on the background are redrawn too, and the window is repainted to show them.
  DrawCaptions();
  Invalidate();
}

// A linear search over buttons_ by skin name. Returns null when no button has that name.
CBitmapBtn* CMacroDlg::Button(std::u16string_view skinName) {
  for (auto& named : buttons_) {
    if (named->name == skinName) return &named->button;
  }
  return nullptr;
}

// Rebuilds every row from events_ but restores the previous scroll position. select is passed
// straight to SetCurSel; the callers pass -1 when no row is to be chosen.
void CMacroDlg::ShowRows(int select) {
  const int top = list_.GetTopIndex();
  list_.ResetContent();
  for (const EventRow& row : events_.Rows()) {
    const int index = list_.AddString(row.text);
    list_.SetItemIcon(index, IconImage(row.icon));
  }
  list_.SetTopIndex(top);
  list_.SetCurSel(select);
}

void CMacroDlg::PrepareMacroList() {
  qm::PrepareMacroList();
}

void CMacroDlg::LoadCurrentMacro() {
  const auto& list = MacroList();
  // Another window may have deleted macros since the index was taken.
  if (currentMacro_ >= static_cast<int>(list.size())) {
    currentMacro_ = static_cast<int>(list.size()) - 1;
  }
  if (currentMacro_ < 0) currentMacro_ = 0;
  const std::u16string name = MacroNameAt(currentMacro_);
  MacroInfo macro{};
  // With no name, macro stays value-initialised: no events, and a repeat of 0, which the repeat
  // edit then shows.
  if (!name.empty()) ReadMacroFile(name, macro);
  events_.Load(macro.events);
  ShowRows(-1);
  repeatEdit_.SetText(Utf8ToWide(std::to_string(macro.repeat)));
  nameEdit_.SetText(name);
}

LRESULT CMacroDlg::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      // Paints only the prepared background image, captions included.
      if (painter() != nullptr) painter()->drawImage(0, 0, background_);
      return 0;
    case WM_COMMAND:
      OnCommand(HandleFromLParam(lParam));
      return 0;
    case kbhook::kHookMessage:
      OnHook(wParam, lParam);
      return 0;
    case UM_LIST_DBLCLK:
      // wParam is the row. The x position decides which in-place editor opens.
      OpenInPlaceEditor(static_cast<int>(wParam), GET_X_LPARAM(lParam));
      return 0;
    case UM_RENAME_DONE:
      OnEditDone();
      return 0;
    case UM_MENU_CHOICE:
      OnMacroChosen(lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatCheckTimer) {
        CheckRepeat();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      // Closes the macro menu, then lets the default handling see the click.
      CloseMacroMenu();
      break;
    case WM_KEYDOWN:
      // Escape and Enter never close the dialog.
      if (wParam == 0x1B || wParam == 0x0D) return 0;
      break;
    case WM_KEYUP:
    case UM_EDIT_KEYUP:
      // Each key release (re)sets the repeat check timer for kRepeatCheckDelayMs. CheckRepeat
      // kills it when it fires, so each time it fires there is one check.
      SetTimer(kRepeatCheckTimer, kRepeatCheckDelayMs);
      return 0;
    default:
      break;
  }
  return Window::windowProc(msg, wParam, lParam);
}

}  // namespace qm

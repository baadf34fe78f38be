// The macro editor's making: its skins, controls, captions and event rows.
#include "keypage/macro/macro_editor.h"

#include <QFont>
#include <QPainter>
#include <chrono>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "keypage/key_catalogue.h"
#include "keypage/macro/macro_list.h"
#include "keypage/macro/macro_warning.h"
#include "keypage/macro/row_icons.h"
#include "keypage/page_globals.h"
#include "storage/macro_file.h"
#include "storage/text.h"

namespace qm {
namespace {

// This is the section under which the editor's skin images, rectangles and buttons are looked up
// in the skin documents.
constexpr char16_t kSection[] = u"MACRO";
constexpr COLORREF kCaptionInk = 0xC2C2C2;
// It is used both as the list's selection colour in SetColors and as the fill of a highlighted row
// in the draw callback, so the two stay equal.
constexpr COLORREF kHighlight = 0x0B01C6;

// The editor's buttons with the string of their caption (section, key).
struct ButtonSpec {
  const char16_t* name;
  const char16_t* captionSection;
  const char16_t* captionKey;
  // This is passed to CreateSkinButton. A null captionSection means ReloadTexts never sets this
  // button's caption.
  int alignment;
};

// The four entries with null caption fields keep whatever caption their skin gives. Button()
// searches this order and returns the first name that matches.
constexpr ButtonSpec kButtons[] = {
    {u"BUTTON_MACROMENU", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_MACRONEW", nullptr, nullptr, CBitmapBtn::kAlignCenter},
    {u"BUTTON_MACRODELETE", nullptr, nullptr, CBitmapBtn::kAlignCenter},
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

// Corners are inclusive client coordinates on the host background. For example, the first
// rectangle is 794-613+1 = 182 pixels wide and 207-189+1 = 19 tall. Each key is read from the
// MACRO_STRING section, and "MS" is drawn at two places.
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

// QChar has the same 16-bit layout as char16_t, so the code units are reused as they are. The size
// counts code units, so surrogate pairs pass through.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Only differences between two calls are used as delays, so the clock's starting point does not
// matter.
std::uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint8_t EventKeyCode(std::uint32_t vk) {
  return VkToKeyCode(vk);
}

}  // namespace

// The name is copied from the spec for lookups. Each entry is heap-allocated, so the button
// pointers returned by Button stay valid while buttons_ grows.
struct CMacroEditor::NamedButton {
  std::u16string name;
  const ButtonSpec* spec;
  CBitmapBtn button;
};

CMacroEditor::CMacroEditor()
    : events_([this](std::uint8_t keyCode) { return EventKeyName(keyCode); }, EventKeyCode,
              SteadyMilliseconds),
      warning_(ShowMacroWarning) {}

CMacroEditor::~CMacroEditor() {
  // The in-place editors and the macro menu are closed before the members they use are destroyed.
  CloseEditors();
}

void CMacroEditor::SetClock(std::function<std::uint64_t()> clock) {
  // The whole MacroEvents object is replaced, so events loaded or recorded before this call are
  // not kept.
  events_ = MacroEvents([this](std::uint8_t keyCode) { return EventKeyName(keyCode); },
                        EventKeyCode, std::move(clock));
}

PageResources& CMacroEditor::Resources() const {
  // host_ is empty until Create runs, so earlier calls use the library's resources.
  return host_.resources != nullptr ? *host_.resources : LibraryResources();
}

std::string CMacroEditor::SkinImagePath(std::u16string_view key) const {
  PageResources& r = Resources();
  // Builds LibraryFolder() + "Skins/" + the value stored under MACRO for key, converted to UTF-8.
  return r.LibraryFolder() + "Skins/" + WideToUtf8(SkinValue(r.Skins(), kSection, key));
}

std::u16string CMacroEditor::EventKeyName(std::uint8_t keyCode) const {
  // The key code goes back to a virtual key and is named from the library's key-name list.
  return KeyDisplayName(LibraryKeyNames(Resources().LibraryFolder()), KeyCodeToVk(keyCode));
}

bool CMacroEditor::Create(Host host) {
  // host_ is stored first so that Resources() and the image paths below already use the host's
  // resources. The images must be loaded before BuildControls hands them to the buttons.
  host_ = std::move(host);
  if (host_.window == nullptr) return false;
  Resources().EnsureStrings();
  LoadSkinImage(SkinImagePath(u"MAIN_NORMAL"), normal_);
  LoadSkinImage(SkinImagePath(u"MAIN_OVER"), over_);
  LoadSkinImage(SkinImagePath(u"MAIN_DOWN"), down_);
  // Only a missing window or a failed list creation makes Create fail. Image loads are not
  // checked.
  if (!BuildControls()) return false;
  ReloadTexts();
  return true;
}

bool CMacroEditor::BuildControls() {
  PageResources& r = Resources();
  Window* parent = host_.window;
  // The fourth state reuses normal_.
  const StateImageSet images{normal_, over_, down_, normal_};
  const SkinDocuments documents = r.ButtonDocuments();
  for (const ButtonSpec& spec : kButtons) {
    auto named = std::make_unique<NamedButton>();
    named->name = spec.name;
    named->spec = &spec;
    CreateSkinButton(named->button, images, documents, kSection, spec.name, parent, false,
                     spec.alignment, 0xFFFFFF, -1);
    buttons_.push_back(std::move(named));
  }

  const auto rectOf = [&](std::u16string_view key) {
    const SkinRect rect = ParseSkinRect(SkinValue(r.Rects(), kSection, key));
    // The skin gives edges, and the width and height come from SkinRect.
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
  };
  nameEdit_.Create(WS_CHILD | WS_VISIBLE, rectOf(u"EDIT_MACRONAME"), parent, kMacroNameEditId);
  nameEdit_.SetTextColor(0x000000);
  nameEdit_.SetBackColor(0xB4B4B4);
  nameEdit_.SetLimitText(kMacroNameLimit);
  nameEdit_.SetFont(u"Tahoma", 15);
  // The repeat edit accepts digits only, at most kRepeatLimit (5) of them, and starts at "1".
  repeatEdit_.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER, rectOf(u"EDIT_REPEAT"), parent,
                     kMacroNameEditId);
  repeatEdit_.SetTextColor(0xFFFFFF);
  repeatEdit_.SetBackColor(0x1D1B1A);
  repeatEdit_.SetLimitText(kRepeatLimit);
  repeatEdit_.SetFont(u"Tahoma", 15);
  repeatEdit_.SetText(u"1");

  if (!list_.Create(rectOf(u"MACRO_DISPLAY"), parent, kMacroListId)) return false;
  list_.SetColors(0x000000, 0xFFFFFF, kHighlight, 0xFFFFFF);
  const std::u16string face = GlobalFontFace(r.Strings());
  list_.SetFont(face.empty() ? u"Tahoma" : face, 13);
  list_.SetItemHeight(20);
  // The list index is used directly in Rows() and Events(). This relies on ShowRows filling the
  // list from Rows() so the list rows match the events one to one.
  list_.SetDrawItem([this](QPainter& painter, const QRect& rect, int index, bool highlighted) {
    painter.fillRect(rect, ToQColor(highlighted ? kHighlight : 0x000000));
    const QImage icon = RowIconImage(events_.Rows()[static_cast<std::size_t>(index)].icon);
    painter.drawImage(rect.left() + 6, rect.top() + (rect.height() - icon.height()) / 2, icon);
    // The row text is the event's name followed by its delay: the name is
    // drawn at the left, the delay at the right.
    const std::u16string text = list_.GetText(index);
    const MacroEvent& event = events_.Events()[static_cast<std::size_t>(index)];
    std::u16string name = events_.NameOf(event.map);
    // Rows are built as name + delay. For example, "A" followed by padded "120ms" draws "A" at the
    // left and "120ms" at the right. If the text does not start with the name, the whole text is
    // drawn at the right.
    if (text.compare(0, name.size(), name) != 0) name.clear();
    QString delay = ToQString(std::u16string_view(text).substr(name.size())).trimmed();
    painter.setPen(QColor(0xF0, 0xF0, 0xF0));
    // The text starts 38 px from the left to clear the icon drawn at +6, and stops 10 px before
    // the right edge.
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

void CMacroEditor::DrawCaptions(QImage& background) {
  // Converting gives QPainter a format it can draw on. A null image stays null and is returned
  // without drawing.
  background = background.convertToFormat(QImage::Format_RGB32);
  if (background.isNull()) return;
  XmlDocument& strings = Resources().Strings();
  QPainter painter(&background);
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

void CMacroEditor::ReloadTexts() {
  XmlDocument& strings = Resources().Strings();
  for (auto& named : buttons_) {
    const ButtonSpec& spec = *named->spec;
    if (spec.captionSection == nullptr) continue;
    const char16_t* key = spec.captionKey;
    // The record button reads STOP while recording, so this must be called again whenever
    // recording starts or stops.
    if (named->name == u"BUTTON_RECORD" && events_.Recording()) key = u"STOP";
    named->button.SetCaption(SkinValue(strings, spec.captionSection, key));
  }
}

void CMacroEditor::ShowControls(bool show) {
  for (auto& named : buttons_) named->button.ShowWindow(show);
  nameEdit_.ShowWindow(show);
  repeatEdit_.ShowWindow(show);
  list_.ShowWindow(show);
  // Hiding also closes the in-place editors and the menu, dropping their unsaved value.
  if (!show) CloseEditors();
}

// A linear search by skin name, returning the first match.
CBitmapBtn* CMacroEditor::Button(std::u16string_view skinName) {
  for (auto& named : buttons_) {
    if (named->name == skinName) return &named->button;
  }
  return nullptr;
}

void CMacroEditor::ShowRows(int select) {
  // The top index is read before ResetContent and set again afterwards, so refilling keeps the
  // scroll position.
  const int top = list_.GetTopIndex();
  list_.ResetContent();
  for (const EventRow& row : events_.Rows()) {
    const int index = list_.AddString(row.text);
    list_.SetItemIcon(index, RowIconImage(row.icon));
  }
  list_.SetTopIndex(top);
  list_.SetCurSel(select);
}

void CMacroEditor::PrepareMacroList() {
  // The call is qualified so that it reaches the free function rather than this member.
  qm::PrepareMacroList();
}

std::u16string CMacroEditor::CurrentMacroName() const {
  return MacroNameAt(currentMacro_);
}

void CMacroEditor::LoadCurrentMacro() {
  const auto& list = MacroList();
  // Another window may have deleted macros since the index was taken.
  if (currentMacro_ >= static_cast<int>(list.size())) {
    currentMacro_ = static_cast<int>(list.size()) - 1;
  }
  if (currentMacro_ < 0) currentMacro_ = 0;
  const std::u16string name = MacroNameAt(currentMacro_);
  // With no name, no file is read and the default-constructed MacroInfo is shown.
  MacroInfo macro{};
  if (!name.empty()) ReadMacroFile(name, macro);
  events_.Load(macro.events);
  ShowRows(-1);
  repeatEdit_.SetText(Utf8ToWide(std::to_string(macro.repeat)));
  nameEdit_.SetText(name);
}

bool CMacroEditor::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The menu message is a value the host chooses at runtime, so it cannot be a case label and is
  // checked first.
  if (msg == host_.menuChoiceMessage) {
    OnMacroChosen(lParam);
    return true;
  }
  switch (msg) {
    case UM_LIST_DBLCLK:
      // wParam carries the row and lParam the click's x position.
      OpenInPlaceEditor(static_cast<int>(wParam), GET_X_LPARAM(lParam));
      return true;
    case UM_RENAME_DONE:
      OnEditDone();
      return true;
    case WM_TIMER:
      // Timers with other ids are left to the host.
      if (wParam != kRepeatCheckTimer) return false;
      CheckRepeat();
      return true;
    case WM_LBUTTONDOWN:
      CloseMacroMenu();
      // Returning false lets the host still handle the click.
      return false;
    case WM_KEYUP:
    case UM_EDIT_KEYUP:
      // Each key release starts the repeat timer for kRepeatCheckDelayMs (500 ms). CheckRepeat
      // runs when WM_TIMER arrives with that id.
      host_.window->SetTimer(kRepeatCheckTimer, kRepeatCheckDelayMs);
      return true;
    default:
      return false;
  }
}

}  // namespace qm

/*
 * Builds each skinned control on a Backdrop that paints a skin background, puts the control into a
 * series of states, and captures a small area around it. Gallery::Take runs the groups in a fixed
 * order and then appends the macro editor shots. TakeShots then appends the settings page shots
 * from page_shots. ShootStates builds a fresh control for every state and calls Apply to drive it
 * with synthetic mouse messages, enabling or checking. Capture always processes pending events
 * first, so the grab shows the finished paint.
 */
#include "shots.h"

#include "page_shots.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "controls/bitmap_btn_ex.h"
#include "controls/btn_menu.h"
#include "controls/clr_edit.h"
#include "controls/list_box_ex.h"
#include "controls/png_slider.h"
#include "controls/skin/skin_rect.h"
#include "controls/skin/skin_value.h"
#include "controls/skin_button.h"
#include "controls/skin_scroll_wnd.h"
#include "macro_shots.h"

namespace qm::gallery {
namespace {

// A dialog stand-in that shows a skin background, so every control is seen
// on what it will be seen on.
class Backdrop : public Window {
 public:
  explicit Backdrop(const QImage& background) : background_(background) {
    // With no background image, the backdrop falls back to 1340 by 600.
    const QSize size = background.isNull() ? QSize(1340, 600) : background.size();
    // Untitled, so no other program can find it on the message bus.
    Create(u"", WS_VISIBLE, 0, QRect(QPoint(0, 0), size), nullptr);
  }
  ~Backdrop() override { DestroyWindow(); }
  QImage Capture(const QRect& rect) {
    // Settle runs first so that paints queued by state changes land before the grab. The rectangle
    // is given in the backdrop's own coordinates.
    Settle();
    return widget()->grab(rect).toImage();
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Paints the background at the origin and skips the default paint. When there is no painter or
    // no background, the default paint runs instead.
    if (msg == WM_PAINT && painter() != nullptr && !background_.isNull()) {
      painter()->drawImage(QPoint(0, 0), background_);
      return 0;
    }
    return Window::windowProc(msg, wParam, lParam);
  }

 private:
  QImage background_;
};

enum class State { Normal, Hover, Pressed, Disabled, Selected };

const char* StateName(State state) {
  switch (state) {
    case State::Normal:
      return "normal";
    case State::Hover:
      return "hover";
    case State::Pressed:
      return "pressed";
    case State::Disabled:
      return "disabled";
    case State::Selected:
      return "selected";
  }
  // This is reached only for a value outside the enum.
  return "";
}

// Puts a button into a state the way the user would: the mouse over it, the
// left button down on it.
void Apply(CBitmapBtn& button, State state) {
  // The centre of the client rectangle is in the button's own coordinates, which is where its
  // mouse messages expect the point.
  const QPoint centre = button.GetClientRect().center();
  const LPARAM at = PointToLParam(centre.x(), centre.y());
  switch (state) {
    case State::Normal:
      break;
    case State::Hover:
      button.SendMessage(WM_MOUSEMOVE, 0, at);
      break;
    case State::Pressed:
      // The mouse move comes first so the button is already hovered when the button-down arrives,
      // as with a real click.
      button.SendMessage(WM_MOUSEMOVE, 0, at);
      button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
      break;
    case State::Disabled:
      button.EnableWindow(false);
      break;
    case State::Selected:
      button.SetCheck(true);
      break;
  }
}

// Grows the rectangle by margin on every side and clips it to bounds. For example, (0,0) 50x20
// with margin 2 becomes (-2,-2) 54x24, which is clipped to (0,0) 52x22.
QRect Around(const QRect& rect, int margin, const QSize& bounds) {
  return rect.adjusted(-margin, -margin, margin, margin).intersected(QRect(QPoint(0, 0), bounds));
}

class Gallery {
 public:
  explicit Gallery(SkinPack& pack)
      : pack_(pack), documents_{&pack.rects, &pack.strings, pack.folder} {}

  // Take moves shots_ out when it returns, so it is meant to be called once per Gallery.
  std::vector<Shot> Take() {
    MainPageButtons();
    KeyButtons();
    LightingButtons();
    Menus();
    Sliders();
    Edits();
    ListAndScrollBar();
    AddMacroShots(pack_, shots_);
    return std::move(shots_);
  }

 private:
  using Make = std::function<bool(CBitmapBtn&, Backdrop&)>;

  void Add(std::string name, QImage image) {
    shots_.push_back({std::move(name), std::move(image)});
  }

  // A new control is made for each state, so no state carries over to the next. If make fails, the
  // rest of the series is skipped, and any shots already taken are kept. Names join the series and
  // state, for example button-apply-hover.
  template <typename Button = CBitmapBtn>
  void ShootStates(Backdrop& host, const std::string& name, std::initializer_list<State> states,
                   const std::function<bool(Button&)>& make) {
    for (State state : states) {
      Button button;
      if (!make(button)) return;
      Apply(button, state);
      Add(name + "-" + StateName(state),
          host.Capture(Around(button.widget()->geometry(), 2, host.GetClientRect().size())));
      // Releases any mouse capture the state left behind before the button is destroyed at the end
      // of the iteration.
      Window::ReleaseCapture();
    }
  }

  StateImageSet MainImages() {
    StateImageSet set;
    // Passing true reads these images from the language's state folder rather than the skin
    // folder.
    set.normal = pack_.Image(u"MAIN", u"MAIN_NORMAL", true);
    set.hover = pack_.Image(u"MAIN", u"MAIN_OVER", true);
    set.pressed = pack_.Image(u"MAIN", u"MAIN_DOWN", true);
    set.disabled = pack_.Image(u"MAIN", u"MAIN_DISABLE", true);
    return set;
  }

  void MainPageButtons() {
    const StateImageSet images = MainImages();
    // The normal state image also serves as the backdrop, so buttons are seen over the picture
    // their faces come from.
    Backdrop host(images.normal);
    const auto all = {State::Normal, State::Hover, State::Pressed, State::Disabled,
                      State::Selected};
    ShootStates<CBitmapBtn>(host, "button-apply", all, [&](CBitmapBtn& b) {
      if (!CreateSkinButton(b, images, documents_, u"MAIN", u"BUTTON_APPLY", &host, false,
                            CBitmapBtn::kAlignCenter, 0xFFFFFF, 16)) {
        return false;
      }
      b.SetCaption(pack_.Text(u"MAIN", u"APPLY"));
      return true;
    });
    ShootStates<CBitmapBtn>(host, "button-profile", all, [&](CBitmapBtn& b) {
      if (!CreateSkinButton(b, images, documents_, u"MAIN", u"BUTTON_PROFILE_1", &host, false,
                            CBitmapBtn::kAlignCenter, 0xFFFFFF, -1)) {
        return false;
      }
      b.SetCaption(pack_.Text(u"MAIN", u"PROFILE") + u"1");
      return true;
    });
    // This series has no Pressed state but does have Selected, so the checked look of the toggle
    // is captured.
    ShootStates<CBitmapBtn>(host, "button-backlight-toggle",
                            {State::Normal, State::Hover, State::Selected, State::Disabled},
                            [&](CBitmapBtn& b) {
                              return CreateSkinButton(b, images, documents_, u"MAIN",
                                                      u"BUTTON_BACKLIGHT", &host, false, 1, 0, -1);
                            });
    ShootStates<CBitmapBtn>(host, "label-left-aligned", {State::Normal}, [&](CBitmapBtn& b) {
      if (!CreateSkinButton(b, images, documents_, u"MAIN", u"BUTTON_KEY_TEXT", &host, false,
                            CBitmapBtn::kAlignLeft, 0xFFFFFF, 14)) {
        return false;
      }
      // The caption is deliberately too long for the key, to show how left-aligned text that does
      // not fit is drawn.
      b.SetCaption(u"A rather long key description that does not fit", 4, true);
      return true;
    });
  }

  void KeyButtons() {
    StateImageSet images = MainImages();
    // Pointing rects at the keyboard document makes BUTTON_30 and BUTTON_71 resolve there instead
    // of in the main button document.
    images.rects = &pack_.keyboard;
    const QImage disabledFace = pack_.Image(u"MAIN", u"MAIN_DISABLE", true);
    const QImage setFace = pack_.Image(u"MAIN", u"MAIN_SET", true);
    Backdrop host(images.normal);
    const SkinRect r = ParseSkinRect(SkinValue(pack_.keyboard, u"KEYBOARD", u"BUTTON_30"));
    // The same key rectangle is passed with both face images below.
    const QRect rect(r.left, r.top, r.Width(), r.Height());
    // Face -1 is shot as key-default. Faces 0 and 1 are named after the first and second images
    // added with AddFaceImage.
    for (int face : {-1, 0, 1}) {
      const std::string name = face == -1  ? "key-default"
                               : face == 0 ? "key-disabled-mark"
                                           : "key-reassigned-mark";
      ShootStates<CBitmapBtnEx>(host, name, {State::Normal, State::Hover}, [&](CBitmapBtnEx& b) {
        if (!CreateSkinButton(b, images, documents_, u"KEYBOARD", u"BUTTON_30", &host, false, 1, 0,
                              -1)) {
          return false;
        }
        b.AddFaceImage(disabledFace, rect);
        b.AddFaceImage(setFace, rect);
        b.SetFaceIndex(face);
        return true;
      });
    }
    EnterKey(host, images);
    ShootStates<CBitmapBtnEx>(host, "key-border", {State::Normal, State::Hover},
                              [&](CBitmapBtnEx& b) {
                                if (!CreateSkinButton(b, images, documents_, u"KEYBOARD",
                                                      u"BUTTON_30", &host, false, 1, 0, -1)) {
                                  return false;
                                }
                                b.SetBorder(true);
                                return true;
                              });
  }

  // The Enter key takes its outline from a mask. Qt's offscreen platform
  // keeps a widget's outline without applying it, so the picture applies it.
  void EnterKey(Backdrop& host, const StateImageSet& images) {
    for (State state : {State::Normal, State::Hover}) {
      CBitmapBtn key;
      if (!CreateSkinButton(key, images, documents_, u"KEYBOARD", u"BUTTON_71", &host, false, 1, 0,
                            -1)) {
        return;
      }
      // A failed create or a missing mask ends the loop, so that no Enter picture is added for the
      // remaining states.
      if (!key.SetOutline(pack_.imageFolder + "EnterMask.bmp")) return;
      Apply(key, state);
      const QRect rect = key.widget()->geometry();
      key.ShowWindow(false);
      // The key is hidden during the grab, so the captured area holds only the backdrop behind it.
      QImage picture = host.Capture(rect);
      key.ShowWindow(true);
      // The state is applied again after the key is shown, before its face is rendered.
      Apply(key, state);
      QImage face(rect.size(), QImage::Format_ARGB32_Premultiplied);
      face.fill(Qt::transparent);
      key.widget()->render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
      QPainter painter(&picture);
      // The picture was captured at the key's own geometry, so the key's window region lines up
      // with the picture's origin. Only the masked shape of the face is painted over the backdrop.
      painter.setClipRegion(key.GetWindowRgn());
      painter.drawImage(QPoint(0, 0), face);
      painter.end();
      Add(std::string("key-enter-outline-") + StateName(state), picture);
      Window::ReleaseCapture();
    }
  }

  void LightingButtons() {
    StateImageSet images;
    images.normal = pack_.Image(u"LIGHTING", u"MAIN_NORMAL", true);
    images.hover = pack_.Image(u"LIGHTING", u"MAIN_OVER", true);
    images.pressed = pack_.Image(u"LIGHTING", u"MAIN_DOWN", true);
    // The lighting section has no disabled image, so the normal one is used in its place.
    images.disabled = images.normal;
    Backdrop host(pack_.Image(u"LIGHTING", u"MAIN_BASE", true));
    StateImageSet keys;
    // Every state uses the same image, so the tinted shots differ only by the tint.
    keys.normal = keys.hover = keys.pressed = keys.disabled = images.normal;
    keys.rects = &pack_.keyboard;
    struct Tint {
      const char* name;
      int r, g, b;
    };
    for (const Tint& t : {Tint{"red", 255, 0, 0}, Tint{"green", 0, 255, 0},
                          Tint{"blue", 0, 80, 255}, Tint{"white", 255, 255, 255}}) {
      ShootStates<CBitmapBtn>(host, std::string("key-tinted-") + t.name,
                              {State::Normal, State::Hover}, [&](CBitmapBtn& b) {
                                if (!CreateSkinButton(b, keys, documents_, u"KEYBOARD",
                                                      u"BUTTON_30", &host, false, 1, 0, -1)) {
                                  return false;
                                }
                                b.SetTint(t.r, t.g, t.b);
                                b.SetTinted(true);
                                return true;
                              });
    }
    ShootStates<CBitmapBtn>(host, "swatch", {State::Normal}, [&](CBitmapBtn& b) {
      if (!CreateSkinButton(b, images, documents_, u"LIGHTING", u"BUTTON_SINGLERECT", &host, false,
                            1, 0, -1)) {
        return false;
      }
      // Fills the whole client rectangle with the colour RGB(255, 140, 0).
      b.SetSwatch(RGB(255, 140, 0), b.GetClientRect());
      return true;
    });
    ShootStates<CBitmapBtn>(
        host, "effect-menu-button", {State::Normal, State::Hover}, [&](CBitmapBtn& b) {
          if (!CreateSkinButton(b, images, documents_, u"LIGHTING", u"BUTTON_MENU", &host, false,
                                CBitmapBtn::kAlignLeft, 0xFFFFFF, 14)) {
            return false;
          }
          b.SetCaption(pack_.Text(u"LIGHT_STRING", u"LIGHT_EFFECT_1"), 8, true);
          return true;
        });
  }

  QImage MenuShot(CBtnMenu& menu) {
    Backdrop::Settle();
    // Grabs the menu's own widget rather than an area of the backdrop.
    return menu.widget()->grab().toImage();
  }

  void Menus() {
    // The null image makes a plain 1340 by 600 host with default painting.
    Backdrop host(QImage{});
    {
      // The inner scope destroys the effect menu before the settings menu is built on the same
      // host.
      CBtnMenu menu;
      menu.SetOwner(&host);
      menu.SetItemImages(LoadNamed("menu_effect_normal.jpg"), LoadNamed("menu_effect_over.jpg"));
      menu.SetFontFace(u"Arial");
      menu.SetItemHeight(16);
      menu.SetVisibleRows(5);
      // Twenty items of 16 px with five visible rows make the list longer than its view, so the
      // shots below show scrolling. Item i gets the id i minus 1.
      for (int i = 1; i <= 20; ++i) {
        menu.AddItem(
            pack_.Text(u"LIGHT_STRING", u"LIGHT_EFFECT_" + QString::number(i).toStdU16String()),
            static_cast<std::uint32_t>(i - 1), 0, 0);
      }
      // A failed create returns from Menus, which also skips the settings menu.
      if (!menu.CreateAndShow()) return;
      Add("effect-menu-top", MenuShot(menu));
      // Row(1) is the second visible row. The point (20, 8) lies inside it in its own coordinates.
      menu.Row(1)->SendMessage(WM_MOUSEMOVE, 0, PointToLParam(20, 8));
      Add("effect-menu-hovered-row", MenuShot(menu));
      Window::ReleaseCapture();
      menu.Scroll(SB_PAGEDOWN);
      Add("effect-menu-scrolled", MenuShot(menu));
      // A page down followed by a jump to the bottom gives one shot in the middle and one at the
      // end of the list.
      menu.Scroll(SB_BOTTOM);
      Add("effect-menu-end", MenuShot(menu));
    }
    CBtnMenu settings;
    settings.SetOwner(&host);
    settings.SetItemImages(LoadNamed("Menu_normal.jpg"), LoadNamed("Menu_over.jpg"));
    settings.SetItemHeight(18);
    settings.AddItem(pack_.Text(u"MAIN", u"IMPORT"), 10001);
    settings.AddItem(pack_.Text(u"MAIN", u"EXPORT"), 10002);
    settings.AddItem(pack_.Text(u"LANGUAGE", u"ENGLISH"), 10101);
    settings.AddItem(pack_.Text(u"LANGUAGE", u"CHINESE"), 10102);
    if (settings.CreateAndShow()) Add("settings-menu", MenuShot(settings));
  }

  // Loads from the skin folder, not the state folder. A file that fails to load gives a null
  // image.
  QImage LoadNamed(const char* name) {
    QImage image;
    image.load(QString::fromStdString(pack_.imageFolder + name));
    return image;
  }

  void Sliders() {
    Backdrop host(pack_.Image(u"LIGHTING", u"MAIN_BASE", true));
    CPngHSliderBar::Images images;
    images.emptyTrack = pack_.Image(u"LIGHTING", u"BREATHING_NORMAL");
    images.filledTrack = pack_.Image(u"LIGHTING", u"BREATHING_DOWN");
    // One image serves as the thumb for every state.
    images.thumbNormal = images.thumbDisabled = images.thumbHover =
        pack_.Image(u"LIGHTING", u"SLIDER_NORMAL_JPG");
    CPngHSliderBar slider;
    if (!slider.Create(SkinValue(pack_.rects, u"LIGHTING", u"SLIDER_BRIGHT"), 10001, &host,
                       images)) {
      return;
    }
    // A range of 4 gives positions 0 through 4, so the loop below makes five shots.
    slider.SetRange(4);
    // The area is computed once and reused, because moving the thumb does not move the slider.
    const QRect area = Around(slider.widget()->geometry(), 2, host.GetClientRect().size());
    for (int pos = 0; pos <= 4; ++pos) {
      slider.SetPos(pos);
      Add("slider-position-" + std::to_string(pos), host.Capture(area));
    }
    // The disabled shot keeps the last position the loop set, which is 4.
    slider.EnableWindow(false);
    Add("slider-disabled", host.Capture(area));
  }

  void Edits() {
    Backdrop host(pack_.Image(u"LIGHTING", u"MAIN_BASE", true));
    const SkinRect r = ParseSkinRect(SkinValue(pack_.rects, u"LIGHTING", u"EDIT_R"));
    CClrEdit edit;
    if (!edit.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER,
                     QRect(r.left, r.top, r.Width(), r.Height()), &host, 24593)) {
      return;
    }
    // Three digits fit a value such as 255.
    edit.SetLimitText(3);
    edit.SetTextColor(0x000000);
    edit.SetBackColor(0xFFFFFF);
    edit.SetText(u"255");
    Add("edit-digits-centred",
        host.Capture(Around(edit.widget()->geometry(), 2, host.GetClientRect().size())));
    // The macro name edit on the macro editor's own background, at its place.
    Backdrop macro(pack_.Image(u"MACRO", u"MAIN_NORMAL", true));
    const SkinRect n = ParseSkinRect(SkinValue(pack_.rects, u"MACRO", u"EDIT_MACRONAME"));
    CClrEdit name;
    if (!name.Create(WS_CHILD | WS_VISIBLE, QRect(n.left, n.top, n.Width(), n.Height()), &macro,
                     20482)) {
      return;
    }
    name.SetTextColor(0x000000);
    name.SetBackColor(0xB4B4B4);
    name.SetText(u"Macro 1");
    Add("edit-macro-name",
        macro.Capture(Around(name.widget()->geometry(), 2, macro.GetClientRect().size())));
  }

  void ListAndScrollBar() {
    Backdrop host(pack_.Image(u"MACRO", u"MAIN_NORMAL", true));
    const SkinRect r = ParseSkinRect(SkinValue(pack_.rects, u"MACRO", u"MACRO_DISPLAY"));
    CListBoxEx list;
    if (!list.Create(QRect(r.left, r.top, r.Width(), r.Height()), &host, 4114)) return;
    list.SetColors(0x000000, 0xFFFFFF, 0x0B01C6, 0xFFFFFF);
    list.SetItemHeight(20);
    // Odd numbers give Key down rows and even numbers give Delay rows. Forty rows of 20 px
    // overflow the list, so the scroll bar is active.
    for (int i = 1; i <= 40; ++i) {
      list.AddString((i % 2 ? u"Key down  A" : u"Delay  20 ms") +
                     (u"  #" + QString::number(i).toStdU16String()));
    }
    // The pack has no image of its own for the list's bar; it is drawn plain.
    CSkinScrollWnd frame;
    // The list is attached to the frame, and area is taken from the frame's geometry, so the
    // captures include the bar beside the list.
    frame.Attach(list, QImage());
    list.SetCurSel(2);
    // With 20 px rows and the top at item 0, y = 110 falls in the sixth row (pixels 100 to 120).
    // The selection stays on the third row.
    list.SendMessage(WM_MOUSEMOVE, 0, PointToLParam(30, 5 * 20 + 10));
    const QRect area = Around(frame.widget()->geometry(), 2, host.GetClientRect().size());
    Add("list-selected-and-hovered", host.Capture(area));
    // Item 10, the eleventh row, becomes the first visible one.
    list.SetTopIndex(10);
    Add("list-scrolled", host.Capture(area));
    // With two rows the content fits inside one page.
    list.ResetContent();
    list.AddString(u"Key down  A");
    list.AddString(u"Key up  A");
    Add("list-fits-page-bar-disabled", host.Capture(area));
  }

  SkinPack& pack_;
  SkinDocuments documents_;
  std::vector<Shot> shots_;
};

}  // namespace

std::vector<Shot> TakeShots(SkinPack& pack) {
  // The gallery's shots come first, and the settings page shots are appended after them.
  std::vector<Shot> shots = Gallery(pack).Take();
  TakePageShots(pack, shots);
  return shots;
}

}  // namespace qm::gallery

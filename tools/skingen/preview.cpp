/*
 * Renders PNG pictures for checking the generated skin by eye. WritePreviews drives it all: it
 * saves each image under a flattened name, then a contact sheet of all of them, then reads the
 * strings table once and builds seven window mock-ups per language. Each mock-up starts from a
 * base state image and pastes rectangles copied from other full-window state images (hover, set,
 * pressed, disabled) over it. It then draws captions looked up through a Texts object. Texts keeps
 * a reference to the parsed table, so the table must outlive every Texts built from it.
 */
#include "preview.h"

#include <QDir>
#include <QPainter>
#include <stdexcept>

#include "draw.h"
#include "images.h"
#include "layout.h"
#include "strings_table.h"

namespace skingen {
namespace {

// Throws std::runtime_error naming the path when QImage::save fails, so one unwritable file stops
// WritePreviews part way through.
void Save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) throw std::runtime_error("cannot write " + path.toStdString());
}

// Lays the images out in a grid of 5 columns, each cell 320 wide and kThumb + 44 = 224 tall, in
// map order (sorted by path). Rows are rounded up: 11 images give (11 + 4) / 5 = 3 rows and a 1600
// x 682 sheet. An empty map gives a 1600 x 10 sheet.
QImage ContactSheet(const std::map<QString, QImage>& images) {
  constexpr int kCell = 320;
  constexpr int kThumb = 180;
  constexpr int kColumns = 5;
  const int rows = (static_cast<int>(images.size()) + kColumns - 1) / kColumns;
  QImage sheet(kColumns * kCell, rows * (kThumb + 44) + 10, QImage::Format_RGB32);
  sheet.fill(QColor(0x55, 0x58, 0x5E));
  QPainter p(&sheet);
  p.setFont(UiFont(11));
  int i = 0;
  for (const auto& [name, image] : images) {
    const QPoint cell((i % kColumns) * kCell, (i / kColumns) * (kThumb + 44));
    // Only images wider than 300 or taller than 180 are shrunk, keeping their aspect ratio;
    // 600x200 becomes 300x100. Smaller images are drawn at their real size.
    const QImage thumb =
        image.width() > kCell - 20 || image.height() > kThumb
            ? image.scaled(kCell - 20, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
    // Centres the thumbnail across the 300 px inset area, 10 px below the top of the cell.
    p.drawImage(cell + QPoint(10 + (kCell - 20 - thumb.width()) / 2, 10), thumb);
    p.setPen(Qt::white);
    // The label shows the path and the original size, not the thumbnail size. It wraps at any
    // character inside a 30 px tall box under the thumbnail area.
    p.drawText(QRect(cell.x() + 4, cell.y() + kThumb + 12, kCell - 8, 30),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
               QStringLiteral("%1 (%2x%3)").arg(name).arg(image.width()).arg(image.height()));
    ++i;
  }
  return sheet;
}

// Looks up translated texts for one language column. The search is linear and the first matching
// section/key wins. A missing entry returns "<section/key>", so gaps show up visibly in the
// mock-ups.
class Texts {
 public:
  Texts(const std::vector<TextEntry>& table, int language) : table_(table), language_(language) {}
  QString operator()(const QString& section, const QString& key) const {
    for (const TextEntry& e : table_) {
      if (e.section == section && e.key == key) return e.text[language_];
    }
    return QStringLiteral("<%1/%2>").arg(section, key);
  }
  // The font family comes from the language's GLOBAL/FONT entry, so each language previews in its
  // own face.
  QFont Font(int pixelSize, int weight = QFont::Medium) const {
    QFont font((*this)(QStringLiteral("GLOBAL"), QStringLiteral("FONT")));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
  }
  // Reads GLOBAL/SIZE; QString::toInt yields 0 when that text is not a number.
  int Size() const { return (*this)(QStringLiteral("GLOBAL"), QStringLiteral("SIZE")).toInt(); }

 private:
  const std::vector<TextEntry>& table_;
  int language_;
};

// The font and pen are left set on the painter after the call. Qt::TextSingleLine is always added
// to the given flags.
void DrawCaption(QPainter& p, const QRect& r, const QString& text, const QFont& font, QColor colour,
                 int flags = Qt::AlignCenter) {
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, flags | Qt::TextSingleLine, text);
}

// The page as the user sees it: keys, buttons and the lighting heading with
// their texts; key 8 hovered, key 40 reassigned, key 60 disabled.
QImage PageMockup(const Texts& t) {
  // Every state image is a full-page rendering, so copying a key's rect from one and drawing it at
  // the same top-left swaps only that control's look.
  QImage image = PageImage(State::Normal);
  QPainter p(&image);
  const QImage over = PageImage(State::Hover);
  const QImage set = PageImage(State::Set);
  const QImage down = PageImage(State::Pressed);
  const QImage disabled = PageImage(State::Disabled);
  p.drawImage(KeyRects()[7].topLeft(), over.copy(KeyRects()[7]));
  p.drawImage(KeyRects()[39].topLeft(), set.copy(KeyRects()[39]));
  p.drawImage(KeyRects()[59].topLeft(), disabled.copy(KeyRects()[59]));
  // Profile 1 is shown pressed.
  const QRect profile1 = PageWindow().Find("BUTTON_PROFILE_1")->rect;
  p.drawImage(profile1.topLeft(), down.copy(profile1));
  const QFont keyFont = t.Font(t.Size());
  // Strings number keys from 1 (BUTTON_1 and up) while KeyRects is zero-based, hence the k - 1
  // index; the same mapping gives keys 8, 40 and 60 above.
  for (int k = 1; k <= kKeyCount; ++k) {
    DrawCaption(p, KeyRects()[k - 1],
                t(QStringLiteral("KEYBOARD"), QStringLiteral("BUTTON_%1").arg(k)), keyFont,
                Qt::white);
  }
  const QString main = QStringLiteral("MAIN");
  // Each pair is a control key in PageWindow and a text key in the MAIN section.
  const std::pair<const char*, const char*> buttons[] = {
      {"BUTTON_OK", "OK"},         {"BUTTON_CANCEL", "CANCEL"}, {"BUTTON_APPLY", "APPLY"},
      {"BUTTON_MACRO", "MACRO"},   {"BUTTON_LAUNCH", "LAUNCH"}, {"BUTTON_RESET", "RESETPROFILE"},
      {"BUTTON_IMPORT", "IMPORT"}, {"BUTTON_EXPORT", "EXPORT"}, {"BUTTON_PROFILE_0", "PCMODE"}};
  for (const auto& [key, text] : buttons) {
    DrawCaption(p, PageWindow().Find(key)->rect, t(main, QString::fromLatin1(text)), t.Font(14),
                Qt::white);
  }
  // Labels are the MAIN/PROFILE text followed directly by the number, with no space added;
  // BUTTON_PROFILE_0 gets PCMODE instead.
  for (int n = 1; n <= 3; ++n) {
    DrawCaption(p, PageWindow().Find("BUTTON_PROFILE_" + std::to_string(n))->rect,
                t(main, QStringLiteral("PROFILE")) + QString::number(n), t.Font(14), Qt::white);
  }
  // "W" stands for a captured key in the sample assignment.
  DrawCaption(p, PageWindow().Find("BUTTON_KEY_TEXT")->rect, QStringLiteral("W"), t.Font(t.Size()),
              Qt::white);
  DrawCaption(p, PageWindow().Find("BUTTON_FUNC_TEXT")->rect,
              t(QStringLiteral("FUNC_STRING"), QStringLiteral("SINGLE_KEY")), t.Font(t.Size()),
              Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  // The lighting heading uses a fixed family, not the language font from Texts.
  QFont lighting(QStringLiteral("Liberation Sans"));
  lighting.setPixelSize(16);
  lighting.setWeight(QFont::Medium);
  DrawCaption(p, kLightingText, t(main, QStringLiteral("LIGHTING")), lighting, Qt::white,
              Qt::AlignLeft | Qt::AlignTop);
  return image;
}

// The lighting panel over the page, custom effect, with its texts.
QImage LightingMockup(const Texts& t) {
  // Built on the complete page mock-up. The panel is drawn separately and merged through the mask
  // at the end.
  QImage image = PageMockup(t);
  QPainter p(&image);
  const QImage normal = LightingImage(State::Normal);
  // The inner scope ends painter q before the mask loop reads the panel's pixels.
  QImage panel = LightingBase();
  {
    QPainter q(&panel);
    for (const Control& c : LightingWindow().controls) {
      // rfind(prefix, 0) == 0 is a prefix test. Buttons whose keys start with BUTTON_CUS_ are
      // skipped here and taken from the customise image next.
      if (c.look == Look::Dropdown || c.look == Look::Primary || c.look == Look::Edit ||
          (c.look == Look::Button && c.key.rfind("BUTTON_CUS_", 0) != 0)) {
        q.drawImage(c.rect.topLeft(), normal.copy(c.rect));
      }
    }
    const QImage custom = LightingCustomise(State::Normal);
    for (const char* key :
         {"BUTTON_CUS_ASSIGN", "BUTTON_CUS_DELETE", "RECT_COLOR", "BUTTON_SINGLERECT"}) {
      const QRect r = LightingWindow().Find(key)->rect;
      q.drawImage(r.topLeft(), custom.copy(r));
    }
    // A fixed 30x30 square in the same blue used to tint every third key.
    q.fillRect(QRect(20, 466, 30, 30), QColor(0x21, 0x6B, 0xF2));
    const QImage breathing = LightingBreathing(State::Normal);
    const QImage selected = LightingBreathing(State::Pressed);
    for (const Control& c : LightingWindow().controls) {
      // Tracks and swatches come from the breathing image. RECT_COLORSLIDER_3 alone comes from its
      // pressed state so it looks selected.
      if (c.look == Look::Track || c.look == Look::Swatch) {
        q.drawImage(c.rect.topLeft(),
                    (c.key == "RECT_COLORSLIDER_3" ? selected : breathing).copy(c.rect));
      }
    }
    // Keys tinted by their colours: blue byte scaled, as the buttons do.
    for (int k = 1; k <= kKeyCount; ++k) {
      const QRect r = KeyRects()[k - 1];
      QImage key = normal.copy(r).convertToFormat(QImage::Format_ARGB32);
      // Tints cycle by key number: k % 3 == 1 is red, 2 is grey, 0 is blue. So key 1 is red, key 2
      // grey and key 3 blue.
      const QColor tint = k % 3 == 0   ? QColor(0x21, 0x6B, 0xF2)
                          : k % 3 == 1 ? QColor(255, 0, 0)
                                       : QColor(0xC8, 0xC8, 0xC8);
      for (int y = 0; y < key.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(key.scanLine(y));
        for (int x = 0; x < key.width(); ++x) {
          // The blue byte v scales each tint channel, and the result is made opaque. For example,
          // v = 128 under red gives (128, 0, 0). Pixels whose blue is 0 keep their colour and
          // alpha.
          const int v = qBlue(row[x]);
          if (v != 0)
            row[x] =
                qRgba(tint.red() * v / 255, tint.green() * v / 255, tint.blue() * v / 255, 255);
        }
      }
      q.drawImage(r.topLeft(), key);
      DrawCaption(q, r, t(QStringLiteral("KEYBOARD"), QStringLiteral("BUTTON_%1").arg(k)),
                  t.Font(t.Size()), Qt::white);
    }
    const QString light = QStringLiteral("LIGHT_STRING");
    QFont menu = t.Font(14);
    // The menu caption is inset 8 px from the dropdown's left edge.
    DrawCaption(q, LightingWindow().Find("BUTTON_MENU")->rect.adjusted(8, 0, 0, 0),
                t(light, QStringLiteral("LIGHT_EFFECT_20")), menu, QColor(0xC8, 0xC8, 0xC8),
                Qt::AlignLeft | Qt::AlignVCenter);
    DrawCaption(q, LightingWindow().Find("TEXT_BRIGHT")->rect,
                t(light, QStringLiteral("BRIGHTNESS")), t.Font(16), QColor(0xC8, 0xC8, 0xC8));
    DrawCaption(q, LightingWindow().Find("TEXT_SPEED")->rect, t(light, QStringLiteral("COLOR")),
                t.Font(16), QColor(0xC8, 0xC8, 0xC8));
    DrawCaption(q, LightingWindow().Find("BUTTON_APPLY")->rect, t(light, QStringLiteral("APPLY")),
                t.Font(16), Qt::white);
    DrawCaption(q, LightingWindow().Find("BUTTON_CANCEL")->rect, t(light, QStringLiteral("CANCEL")),
                t.Font(16), Qt::white);
    // These labels are fixed English words, not table texts. They are drawn in a 46x13 strip 33 px
    // below each button's top.
    for (const char* key : {"BUTTON_CUS_ASSIGN", "BUTTON_CUS_DELETE"}) {
      const QRect r = LightingWindow().Find(key)->rect;
      DrawCaption(q, QRect(r.left(), r.top() + 33, 46, 13),
                  key == std::string("BUTTON_CUS_ASSIGN") ? QStringLiteral("Assign")
                                                          : QStringLiteral("Delete"),
                  t.Font(12), QColor(0xC8, 0xC8, 0xC8));
    }
  }
  // Pixels that are pure white in the mask (alpha ignored) keep the page. Every other pixel takes
  // the panel pixel at the same coordinates, since the panel sits at the image origin.
  const QImage mask = LightingMask();
  for (int y = 0; y < panel.height(); ++y) {
    for (int x = 0; x < panel.width(); ++x) {
      if ((mask.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) image.setPixel(x, y, panel.pixel(x, y));
    }
  }
  return image;
}

// The macro editor with its captions and some event rows.
QImage MacroMockup(const Texts& t) {
  // The editor shows its normal state. Captions from MacroCaptions use a 15 px Black-weight
  // language font in light grey.
  QImage image = MacroImage(State::Normal);
  QPainter p(&image);
  const QString ms = QStringLiteral("MACRO_STRING");
  QFont heavy = t.Font(15, QFont::Black);
  for (const Caption& c : MacroCaptions()) {
    DrawCaption(p, c.rect, t(ms, QString::fromLatin1(c.key)), heavy, QColor(0xC2, 0xC2, 0xC2),
                Qt::AlignLeft | Qt::AlignTop);
  }
  const std::pair<const char*, const char*> buttons[] = {
      {"BUTTON_RECORD", "RECORD"}, {"BUTTON_UP", "UP"},         {"BUTTON_DOWN", "DOWN"},
      {"BUTTON_TOP", "TOP"},       {"BUTTON_BOTTOM", "BOTTOM"}, {"BUTTON_DELETE", "DELETE"},
      {"BUTTON_CLEAR", "CLEAR"}};
  for (const auto& [key, text] : buttons) {
    DrawCaption(p, MacroWindow().Find(key)->rect, t(ms, QString::fromLatin1(text)),
                t.Font(t.Size()), Qt::white);
  }
  DrawCaption(p, MacroWindow().Find("BUTTON_TXDELAY")->rect, t(ms, QStringLiteral("DELAYS")),
              t.Font(t.Size()), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  DrawCaption(p, MacroWindow().Find("BUTTON_TXREPEAT")->rect, t(ms, QStringLiteral("REPEAT")),
              t.Font(t.Size()), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  DrawCaption(p, MacroWindow().Find("BUTTON_TITLE")->rect,
              t(QStringLiteral("MAIN"), QStringLiteral("MACRO")), t.Font(16, QFont::Bold),
              Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  DrawCaption(p, MacroWindow().Find("BUTTON_OK")->rect,
              t(QStringLiteral("MAIN"), QStringLiteral("OK")), t.Font(14), Qt::white);
  DrawCaption(p, MacroWindow().Find("BUTTON_CANCEL")->rect,
              t(QStringLiteral("MAIN"), QStringLiteral("CANCEL")), t.Font(14), Qt::white);
  const QRect list = MacroWindow().Find("MACRO_DISPLAY")->rect;
  // Sample event rows. Spaces inside the strings align the delays.
  const char* rows[] = {"A                 1ms", "A               300ms", "LB              120ms"};
  for (int i = 0; i < 3; ++i) {
    // Rows are 18 px tall, starting 2 px inside the list. The second row is filled with the accent
    // colour to look selected, and each text is inset 24 px.
    const QRect row(list.left() + 2, list.top() + 2 + i * 18, list.width() - 4, 18);
    if (i == 1) p.fillRect(row, colour::kAccent);
    DrawCaption(p, row.adjusted(24, 0, 0, 0), QString::fromLatin1(rows[i]), UiFont(13), Qt::white,
                Qt::AlignLeft | Qt::AlignVCenter);
  }
  // The name and repeat fields hold sample user input, so they use UiFont rather than the language
  // font.
  DrawCaption(p, MacroWindow().Find("EDIT_MACRONAME")->rect.adjusted(4, 0, 0, 0),
              QStringLiteral("Macro 1"), UiFont(15), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  DrawCaption(p, MacroWindow().Find("EDIT_REPEAT")->rect, QStringLiteral("1"), UiFont(15),
              Qt::white);
  return image;
}

// The key assignment dialog over the page, on its single-key page with
// "Single key" selected and a captured key.
QImage AssignMockup(const Texts& t) {
  // The dialog is composed on its own image. Its painter scope ends before the dialog is drawn
  // onto the page mock-up at (270, 39).
  QImage dialog = KeyAssignmentBase();
  {
    QPainter p(&dialog);
    QFont heavy = t.Font(15, QFont::Black);
    const QString ms = QStringLiteral("MACRO_STRING");
    // The dialog reuses the macro editor's caption list and style.
    for (const Caption& c : MacroCaptions()) {
      DrawCaption(p, c.rect, t(ms, QString::fromLatin1(c.key)), heavy, QColor(0xC2, 0xC2, 0xC2),
                  Qt::AlignLeft | Qt::AlignTop);
    }
    const QImage normal = KeyAssignmentImage(State::Normal);
    const QImage over = KeyAssignmentImage(State::Hover);
    const QString main = QStringLiteral("MAIN");
    const std::pair<const char*, const char*> tabs[] = {
        {"BUTTON_SINGLEKEY", "SINGLEKEY"}, {"BUTTON_MACRO", "MACRO"}, {"BUTTON_MEDIA", "MEDIAKEY"},
        {"BUTTON_LAUNCH", "LAUNCH"},       {"BUTTON_OK", "OK"},       {"BUTTON_CANCEL", "CANCEL"}};
    for (const auto& [key, text] : tabs) {
      const QRect r = KeyAssignmentWindow().Find(key)->rect;
      // The single-key tab is drawn in its hover state to mark it as the open page; the other tabs
      // use the normal state.
      p.drawImage(r.topLeft(), (key == std::string("BUTTON_SINGLEKEY") ? over : normal).copy(r));
      DrawCaption(p, r, t(main, QString::fromLatin1(text)), t.Font(t.Size()), Qt::white);
    }
    // Reset and the captured-key button get their normal look without table captions. The captured
    // key then shows the sample "W".
    for (const char* key : {"BUTTON_RESET", "BUTTON_CKEY"}) {
      const QRect r = KeyAssignmentWindow().Find(key)->rect;
      p.drawImage(r.topLeft(), normal.copy(r));
    }
    DrawCaption(p, KeyAssignmentWindow().Find("BUTTON_CKEY")->rect, QStringLiteral("W"),
                t.Font(t.Size()), Qt::white);
    DrawCaption(p, KeyAssignmentWindow().Find("BUTTON_TITLE")->rect,
                t(QStringLiteral("SINGLE_KEY"), QStringLiteral("TITLE")), t.Font(16, QFont::Bold),
                Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  }
  QImage image = PageMockup(t);
  QPainter p(&image);
  p.drawImage(QPoint(270, 39), dialog);
  return image;
}

// section selects the layout. Section 2 has a 20 px red title and text placed lower right; any
// other value uses a 40 px white title. QRect(QPoint, QPoint) includes both corners, so 635 to 709
// is 75 px wide.
QImage WarnMockup(const Texts& t, int section, const char* message) {
  QImage image = WarnImage(section, State::Normal);
  QPainter p(&image);
  const QString w = QStringLiteral("WARN_STRING");
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(section == 2 ? 20 : 40);
  tahoma.setWeight(QFont::Bold);
  const QRect title = section == 2 ? QRect(QPoint(635, 503), QPoint(709, 529))
                                   : QRect(QPoint(130, 50), QPoint(380, 95));
  const QRect text = section == 2 ? QRect(QPoint(734, 497), QPoint(954, 534))
                                  : QRect(QPoint(150, 140), QPoint(586, 172));
  p.setFont(tahoma);
  p.setPen(section == 2 ? QColor(255, 0, 0) : QColor(Qt::white));
  p.drawText(title, Qt::TextWordWrap, t(w, QStringLiteral("WARNING")));
  // The message body uses 18 px Medium white in the same Tahoma font.
  tahoma.setPixelSize(18);
  tahoma.setWeight(QFont::Medium);
  p.setFont(tahoma);
  p.setPen(Qt::white);
  p.drawText(text, Qt::TextWordWrap, t(w, QString::fromLatin1(message)));
  return image;
}

}  // namespace

// mkpath creates the folder and its images subfolder. Any file that then cannot be written makes
// Save throw.
void WritePreviews(const QString& folder, const std::map<QString, QImage>& images,
                   const std::string& stringsTable) {
  QDir().mkpath(folder + QStringLiteral("/images"));
  for (const auto& [name, image] : images) {
    // Slashes become underscores and the extension is swapped for .png, so
    // "devices/keyboard/key.bmp" becomes "devices_keyboard_key.png". A name without a dot gives
    // lastIndexOf -1, and left(-1) keeps the whole string.
    QString flat = name;
    flat.replace(u'/', u'_');
    flat = flat.left(flat.lastIndexOf(u'.'));
    Save(image, folder + QStringLiteral("/images/") + flat + QStringLiteral(".png"));
  }
  Save(ContactSheet(images), folder + QStringLiteral("/contact_sheet.png"));
  // Parsed once and held here for as long as each Texts refers to it.
  const std::vector<TextEntry> table = ReadStringsTable(stringsTable);
  // Each language code yields seven files suffixed with that code. Every warning variant pairs a
  // section with its message key.
  for (std::size_t lang = 0; lang < kLanguageCodes.size(); ++lang) {
    const Texts t(table, static_cast<int>(lang));
    const QString code = QString::fromLatin1(kLanguageCodes[lang]);
    Save(PageMockup(t), folder + QStringLiteral("/page_%1.png").arg(code));
    Save(LightingMockup(t), folder + QStringLiteral("/lighting_%1.png").arg(code));
    Save(MacroMockup(t), folder + QStringLiteral("/macro_%1.png").arg(code));
    Save(AssignMockup(t), folder + QStringLiteral("/assign_%1.png").arg(code));
    Save(WarnMockup(t, 0, "LAYER_RESET"), folder + QStringLiteral("/warn0_%1.png").arg(code));
    Save(WarnMockup(t, 1, "MAXWARN"), folder + QStringLiteral("/warn1_%1.png").arg(code));
    Save(WarnMockup(t, 2, "DEFAULT1"), folder + QStringLiteral("/warn2_%1.png").arg(code));
  }
}

}  // namespace skingen

/*
 * Maps a ProfileSettings onto an XML document with a ButtonSet element, holding Button_0 to
 * Button_110, and a Lighting element. Only the buttons, the lighting and the per-key colours of
 * colour set 0 are stored; the linked programs and the other colour sets are not. Each key's
 * colour travels inside its button element as coLightRGB. Writing finds or appends every element
 * before it sets its text, and reading walks the same names, so values the file lacks keep what
 * the caller put in the record.
 */
#include "storage/profile_file.h"

#include "storage/data_folder.h"
#include "storage/text.h"
#include "storage/xml_settings.h"

namespace qm {

namespace {

std::u16string ButtonName(int key) {
  return u"Button_" + DecimalText(key);
}

// Colours and other unsigned 32-bit values are stored as signed "%d" text.
long long Signed32(std::uint32_t value) {
  return static_cast<std::int32_t>(value);
}

// The colour is passed separately because it lives in colorSets[0], not in ButtonInfo.
void WriteButton(XmlDocument& doc, const ButtonInfo& b, std::uint32_t colour) {
  WriteNumber(doc, u"bySelFunc", b.bySelFunc);
  WriteNumber(doc, u"byBtnFun", b.byBtnFun);
  WriteValue(doc, u"launch", FieldText(b.launch));
  WriteValue(doc, u"MacroName", FieldText(b.MacroName));
  WriteNumber(doc, u"repeatTime", b.repeatTime);
  WriteNumber(doc, u"byKeyNumber", b.byKeyNumber);
  WriteNumber(doc, u"coLightRGB", Signed32(colour));
}

void WriteLighting(XmlDocument& doc, const LightingInfo& l) {
  WriteNumber(doc, u"byLightEffect", l.byLightEffect);
  WriteNumber(doc, u"byLightEffectDirect", l.byLightEffectDirect);
  WriteNumber(doc, u"byLightBright", l.byLightBright);
  WriteNumber(doc, u"byLightSpeed", l.byLightSpeed);
  WriteNumber(doc, u"byLightColorType", l.byLightColorType);
  WriteNumber(doc, u"byLightRGBNUM", l.byLightRGBNUM);
  WriteNumber(doc, u"byLightColor", Signed32(l.byLightColor));
  WriteNumber(doc, u"bKeyColorType", l.bKeyColorType);
  WriteNumber(doc, u"bySingleKeyColor", Signed32(l.bySingleKeyColor));
  WriteNumber(doc, u"byAllKeyColor", Signed32(l.byAllKeyColor));
}

// A missing element leaves the field untouched; the cast wraps to the width of T, so 300 read into
// a uint8_t field gives 44.
template <typename T>
void ReadInto(XmlDocument& doc, std::u16string_view name, T& field) {
  long long value = 0;
  if (ReadNumber(doc, name, value)) field = static_cast<T>(value);
}

// size is the field's capacity in char16_t units, passed along to CopyToField.
void ReadText(XmlDocument& doc, std::u16string_view name, char16_t* field, std::size_t size) {
  std::u16string text;
  if (ReadValue(doc, name, text)) CopyToField(field, size, text);
}

void ReadButton(XmlDocument& doc, ButtonInfo& b, std::uint32_t& colour) {
  ReadInto(doc, u"bySelFunc", b.bySelFunc);
  ReadInto(doc, u"byBtnFun", b.byBtnFun);
  ReadText(doc, u"launch", b.launch, kLaunchLength);
  ReadText(doc, u"MacroName", b.MacroName, kButtonMacroNameLength);
  ReadInto(doc, u"repeatTime", b.repeatTime);
  ReadInto(doc, u"byKeyNumber", b.byKeyNumber);
  ReadInto(doc, u"coLightRGB", colour);
}

void ReadLighting(XmlDocument& doc, LightingInfo& l) {
  ReadInto(doc, u"byLightEffect", l.byLightEffect);
  ReadInto(doc, u"byLightEffectDirect", l.byLightEffectDirect);
  ReadInto(doc, u"byLightBright", l.byLightBright);
  ReadInto(doc, u"byLightSpeed", l.byLightSpeed);
  ReadInto(doc, u"byLightColorType", l.byLightColorType);
  ReadInto(doc, u"byLightRGBNUM", l.byLightRGBNUM);
  ReadInto(doc, u"byLightColor", l.byLightColor);
  // The value is read as a truth test rather than through ReadInto, so every nonzero number stores
  // 1; a cast would turn 256 into 0.
  long long keyColorType = 0;
  if (ReadNumber(doc, u"bKeyColorType", keyColorType)) l.bKeyColorType = keyColorType != 0;
  ReadInto(doc, u"bySingleKeyColor", l.bySingleKeyColor);
  ReadInto(doc, u"byAllKeyColor", l.byAllKeyColor);
}

}  // namespace

std::string ProfileFilePath(std::u16string_view name, const std::string& folder) {
  if (!IsSafeFileName(name)) return {};
  // The folder is concatenated directly, so a caller's folder has to end with '/'.
  const std::string base = folder.empty() ? EnsureDataFolder(kProfilesFolder) : folder;
  return base + WideToUtf8(name) + ".profile";
}

bool WriteProfileFile(const ProfileSettings& profile, std::u16string_view name,
                      const std::string& folder) {
  const std::string path = ProfileFilePath(name, folder);
  if (path.empty()) return false;
  XmlDocument doc;
  if (!OpenSettingsDocument(doc, path)) return false;
  FindOrAppend(doc, u"ButtonSet");
  doc.Enter();
  for (int k = 0; k < kKeyCount; ++k) {
    FindOrAppend(doc, ButtonName(k));
    doc.Enter();
    // k indexes both the button and its colour in set 0, which keeps the two arrays aligned by
    // key.
    WriteButton(doc, profile.buttons[k], profile.colorSets[0].colours[k]);
    doc.Leave();
  }
  doc.Leave();
  FindOrAppend(doc, u"Lighting");
  doc.Enter();
  WriteLighting(doc, profile.lighting);
  doc.Leave();
  return doc.SaveFile(path);
}

bool ReadProfileFile(std::u16string_view name, const std::string& folder,
                     ProfileSettings& profile) {
  const std::string path = ProfileFilePath(name, folder);
  XmlDocument doc;
  // Unlike macro files, no root element name is given here.
  if (path.empty() || !doc.LoadFile(path) || !doc.NextElement()) return false;
  // A missing ButtonSet or Lighting element still counts as success; that part of the record keeps
  // its prior values.
  if (doc.NextChild(u"ButtonSet")) {
    doc.Enter();
    for (int k = 0; k < kKeyCount; ++k) {
      if (!doc.NextChild(ButtonName(k))) continue;
      doc.Enter();
      ReadButton(doc, profile.buttons[k], profile.colorSets[0].colours[k]);
      doc.Leave();
    }
    doc.Leave();
  }
  if (doc.NextChild(u"Lighting")) {
    doc.Enter();
    ReadLighting(doc, profile.lighting);
    doc.Leave();
  }
  return true;
}

}  // namespace qm

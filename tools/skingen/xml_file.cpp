/*
 * Builds a skin XML file in memory and writes it out. Add files each key under its section,
 * keeping sections in first-use order and keys in insertion order. Bytes then writes them as
 * indented elements under the given root. RectEntry formats one control as a comma-separated line.
 */
#include "xml_file.h"

#include <stdexcept>

namespace skingen {

void XmlFile::Add(const QString& section, const QString& key, const QString& value) {
  for (Section& s : sections_) {
    if (s.name != section) continue;
    for (const auto& entry : s.entries) {
      // A key repeated within one section is a logic_error; the same key in another section is
      // accepted.
      if (entry.first == key) throw std::logic_error("entry written twice: " + key.toStdString());
    }
    s.entries.emplace_back(key, value);
    return;
  }
  sections_.push_back({section, {{key, value}}});
}

QByteArray XmlFile::Bytes(const QString& root) const {
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1>\n").arg(root);
  for (const Section& s : sections_) {
    text += QStringLiteral("  <%1>\n").arg(s.name);
    for (const auto& [key, value] : s.entries) {
      // Only the value is escaped; the root, section and key names are written as given.
      text += QStringLiteral("    <%1>%2</%1>\n").arg(key, value.toHtmlEscaped());
    }
    text += QStringLiteral("  </%1>\n").arg(s.name);
  }
  text += QStringLiteral("</%1>\n").arg(root);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString RectEntry(const QString& name, int x, int y, int w, int h, const QString& tip,
                  bool toggle) {
  if (name.contains(u',') || tip.contains(u',')) {
    throw std::logic_error("comma in a rectangle entry: " + name.toStdString());
  }
  // The last arg fills %6 and %7 together, so ("OK",1,2,3,4,"Tip",true) gives
  // "OK,1,2,3,4,Tip,TRUE".
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
      .arg(name)
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h)
      .arg(tip, toggle ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

}  // namespace skingen

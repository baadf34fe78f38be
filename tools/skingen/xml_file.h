// A skin file being written: a root element, sections in the order they are
// first used, and entries with their text.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace skingen {

class XmlFile {
 public:
  void Add(const QString& section, const QString& key, const QString& value);
  // UTF-8 with byte order mark and declaration, one entry per line.
  QByteArray Bytes(const QString& root) const;

 private:
  struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> entries;
  };
  std::vector<Section> sections_;
};

// "NAME,X,Y,W,H,TIP,FLAG" of a control. Names and tips never hold commas.
QString RectEntry(const QString& name, int x, int y, int w, int h, const QString& tip, bool toggle);

}  // namespace skingen

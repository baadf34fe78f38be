/*
 * Reads a tab-separated text table into TextEntry records. Each line holds a section, a key and
 * one text per language column. Blank lines and lines starting with '#' are skipped. A
 * runtime_error naming the path, and for a bad line its number, is thrown when the file cannot be
 * opened or a line has the wrong number of cells.
 */
#include "strings_table.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

namespace skingen {

std::vector<TextEntry> ReadStringsTable(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path);
  std::vector<TextEntry> entries;
  int number = 0;
  while (!file.atEnd()) {
    // Every line read is counted, skipped ones too, so the number in an error is the file's own
    // line number.
    ++number;
    QString line = QString::fromUtf8(file.readLine());
    if (line.endsWith(u'\n')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList cells = line.split(u'\t');
    // Section, key and seven language cells make nine; a tab inside a text adds a cell and fails
    // this check.
    if (cells.size() != 2 + static_cast<int>(kLanguageCodes.size())) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected 9 cells");
    }
    TextEntry entry{cells[0], cells[1], {}};
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
      const QString& cell = cells[static_cast<int>(i) + 2];
      // "=" repeats the English text.
      entry.text[i] = i > 0 && cell == u"=" ? entry.text[0] : cell;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace skingen

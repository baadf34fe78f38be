// Writes the whole skin pack below a share folder: agent/, devices/keyboard/
// and hub/.
#pragma once

#include <QImage>
#include <QString>
#include <map>
#include <string>

namespace skingen {

class Pack {
 public:
  Pack(QString root, std::string stringsTable);
  // Writes every file; throws on a file that cannot be written.
  void Write();
  // Every image written, by its path relative to the root.
  const std::map<QString, QImage>& Images() const { return images_; }

 private:
  void SaveImage(const QString& relative, const QImage& image);
  void SaveFile(const QString& relative, const QByteArray& bytes);
  void WriteAgent();
  void WriteKeyboardImages();
  void WriteKeyboardSkinFiles();
  void WriteKeyboardStrings();
  void WriteKeyTable();
  void WriteHub();

  QString root_;
  std::string stringsTable_;
  std::map<QString, QImage> images_;
};

}  // namespace skingen

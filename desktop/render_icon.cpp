// Renders the product icon's SVG into the PNG sizes of the hicolor icon
// theme: render_icon SVG THEME_FOLDER NAME SIZE...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  // At least one size is needed. The exit code is 2 for bad usage and 1 for a failed read or
  // write.
  if (argc < 5) {
    std::fprintf(stderr, "usage: render_icon SVG THEME_FOLDER NAME SIZE...\n");
    return 2;
  }
  const QString svg = QString::fromLocal8Bit(argv[1]);
  const QString theme = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    // Size text that is not a number gives 0.
    const int size = QString::fromLatin1(argv[i]).toInt();
    // Each size gets a fresh reader, which renders the SVG at that size.
    QImageReader reader(svg);
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
      std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
      return 1;
    }
    // Size 48 writes THEME_FOLDER/48x48/apps/NAME.png; mkpath creates missing folders first.
    const QString folder = theme + QStringLiteral("/%1x%1/apps").arg(size);
    if (!QDir().mkpath(folder) || !image.save(folder + "/" + name + ".png")) {
      std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}

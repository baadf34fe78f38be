// quillmark-skingen: draws the default skin pack and writes it, with its
// skin, rectangle and string files, below a share folder.
//
//   quillmark-skingen STRINGS_TABLE SHARE_FOLDER [PREVIEW_FOLDER]
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "pack.h"
#include "preview.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s STRINGS_TABLE SHARE_FOLDER [PREVIEW_FOLDER]\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  try {
    skingen::Pack pack(QString::fromLocal8Bit(argv[2]), argv[1]);
    pack.Write();
    if (argc == 4) skingen::WritePreviews(QString::fromLocal8Bit(argv[3]), pack.Images(), argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillmark-skingen: %s\n", e.what());
    return 1;
  }
  return 0;
}

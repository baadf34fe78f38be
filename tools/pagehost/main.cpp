// quillmark-pagehost [PATH-TO-Setting.so]
//
// Shows the keyboard's settings page in a plain host window, the way the
// frame does, for trying the page on a real X server. Without an argument
// the staged library of the keyboard's device folder is used.
#include <QApplication>
#include <cstdio>

#include "page_host.h"
#include "platform/system/program_folder.h"
#include "platform/window/application.h"

int main(int argc, char** argv) {
  qm::PrepareQtPlatform();
  QApplication app(argc, argv);
  const std::string library =
      argc > 1 ? argv[1] : qm::ProgramFolder() + "../share/quillmark/devices/keyboard/Setting.so";
  qm::PageHost host;
  std::string error;
  if (!host.Open(library, error)) {
    std::fprintf(stderr, "quillmark-pagehost: %s: %s\n", library.c_str(), error.c_str());
    return 1;
  }
  qm::SetMainWindow(&host);
  return app.exec();
}

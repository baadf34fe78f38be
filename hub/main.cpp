// quillmark: the program the user starts. It shows the settings page of the
// plugged keyboard in the skinned frame, or says that no keyboard is plugged.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "hub/first_paint.h"
#include "hub/hub_app.h"
#include "platform/window/application.h"

int main(int argc, char** argv) {
  qm::PrepareQtPlatform();
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  qm::CHubApp hub;
  if (!hub.InitInstance(qm::InstalledHubFolders())) return 0;  // another frame runs
  // Measuring the start: QUILLMARK_FIRST_PAINT_FILE names the file that gets
  // the moment of the page's first paint.
  std::unique_ptr<qm::FirstPaintReport> report;
  const char* file = std::getenv("QUILLMARK_FIRST_PAINT_FILE");
  if (file != nullptr && *file != 0 && hub.mainWindow()->widget() != nullptr) {
    report = std::make_unique<qm::FirstPaintReport>(hub.mainWindow()->widget(), file);
  }
  qm::OnTerminationSignal([&hub] {
    if (hub.mainWindow() != nullptr) hub.mainWindow()->DestroyWindow();
  });
  QApplication::exec();
  return hub.ExitInstance();
}

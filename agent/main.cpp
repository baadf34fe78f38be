// quillmark-agent: the background program that owns the link to the keyboard
// and keeps the keyboard in step with the user's settings.
#include <QApplication>
#include <cstdio>

#include "agent/agent_app.h"
#include "platform/window/application.h"

int main(int argc, char** argv) {
  qm::PrepareQtPlatform();
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  qm::CAgentApp agent;
  if (!agent.InitInstance()) {
    std::fprintf(stderr, "quillmark-agent: another agent is already running\n");
    agent.ExitInstance();
    return 1;
  }
  // At the end of the session the system asks programs to end with a signal:
  // the main window is destroyed, as at a log-off.
  qm::OnTerminationSignal([&agent] { agent.mainWindow()->DestroyWindow(); });
  QApplication::exec();
  return agent.ExitInstance();
}

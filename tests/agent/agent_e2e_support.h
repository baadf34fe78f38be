// The agent as a program against a simulated keyboard, with quillmarkctl
// listening in the place of the settings page, the frame or the tray helper.
#pragma once

#include <QElapsedTimer>
#include <memory>
#include <string>

#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "process_support.h"
#include "sim_keyboard_fixture.h"

namespace qm::test {

class AgentE2ETest : public SimKeyboardTest {
 protected:
  static bool WaitForWindow(const TitlePath& path, bool present = true) {
    QElapsedTimer waited;
    waited.start();
    while (WindowExists(path) != present && waited.elapsed() < 10000) usleep(10000);
    return WindowExists(path) == present;
  }

  // quillmarkctl printing every message to "TOP" or "TOP/CHILD".
  static std::unique_ptr<ChildProcess> Listen(const std::string& path) {
    auto listener =
        std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMARKCTL_PATH, "listen", path});
    EXPECT_TRUE(WaitForWindow(ParseTitlePath(std::u16string(path.begin(), path.end()))));
    return listener;
  }

  std::unique_ptr<ChildProcess> StartAgent() {
    auto agent = std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMARK_AGENT_PATH});
    EXPECT_TRUE(WaitForWindow({kAgentTitle, {}}));
    return agent;
  }
  static int Close(ChildProcess& agent) {
    EXPECT_TRUE(PostByTitle({kAgentTitle, {}}, WM_CLOSE));
    return agent.Wait();
  }
  static bool PostToAgent(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return PostByTitle({kAgentTitle, {}}, msg, wParam, lParam);
  }

  // The next line the listener prints for exactly that path (a listener on
  // "TOP/CHILD" also prints what reaches TOP); empty after limitMs.
  static std::string NextLineOf(ChildProcess& listener, const std::string& path,
                                int limitMs = 5000) {
    for (;;) {
      std::string line = listener.ReadLine(limitMs);
      if (line.empty() || line.starts_with(path + " ")) return line;
    }
  }

  // A line as the listener prints it, "PATH 0xMSG 0xWPARAM 0xLPARAM".
  static std::string Line(const std::string& path, UINT msg, WPARAM wParam, LPARAM lParam) {
    char text[160];
    std::snprintf(text, sizeof text, "%s 0x%x 0x%llx 0x%llx", path.c_str(), msg,
                  static_cast<unsigned long long>(wParam),
                  static_cast<unsigned long long>(static_cast<std::uint64_t>(lParam)));
    return text;
  }
};

inline const std::string kPagePath = "Quillmark/Quillmark";

}  // namespace qm::test

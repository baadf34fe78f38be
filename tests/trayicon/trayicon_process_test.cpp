// The tray helper as a program: without a tray it says so once and ends
// well; with a helper already on the bus a new one ends at once; on an X
// server with a tray it docks its icon and answers the agent's messages.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "private_x_server.h"
#include "spawned_program.h"
#include "trayicon/tray_window.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

const TitlePath kTray{kTrayIconTitle, {}};

TEST(TrayIconProgram, WithoutATraySaysSoOnceAndEndsWell) {
  SpawnedProgram helper({TRAYICON_PATH}, {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(helper.Wait(), 0);
  const std::string errors = helper.Output();
  EXPECT_NE(errors.find("no system tray"), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
  EXPECT_FALSE(WindowExists(kTray));
}

TEST(TrayIconProgram, EndsAtOnceWhileAnotherHelperIsOnTheBus) {
  CTrayIconWnd running(QM_STAGE_BIN);
  ASSERT_TRUE(running.CreateTrayWindow());
  SpawnedProgram second({TRAYICON_PATH}, {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(second.Output(), "") << "it ends before it looks for a tray";
  ASSERT_TRUE(PostByTitle(kTray, UM_DEVICE_LINK, 0, 0)) << "the first one still answers";
  EXPECT_TRUE(RunUntil([&] { return !running.connected(); }));
}

// An X server whose tray is a window of this test: it owns the tray
// selection and records the icons that ask to be docked.
class XServerWithTray {
 public:
  ~XServerWithTray() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }
  const std::string& display() const { return server_.display(); }

  bool OwnTraySelection() {
    connection_ = xcb_connect(display().c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    tray_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, tray_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    selection_ = Atom("_NET_SYSTEM_TRAY_S0");
    opcode_ = Atom("_NET_SYSTEM_TRAY_OPCODE");
    xcb_set_selection_owner(connection_, tray_, selection_, XCB_CURRENT_TIME);
    // Clients learn of a new tray from the MANAGER message on the root window.
    xcb_client_message_event_t manager{};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = screen->root;
    manager.type = Atom("MANAGER");
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = selection_;
    manager.data.data32[2] = tray_;
    xcb_send_event(connection_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&manager));
    xcb_flush(connection_);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    const bool owned = owner != nullptr && owner->owner == tray_;
    free(owner);
    return owned;
  }

  // Waits for a SYSTEM_TRAY_REQUEST_DOCK message sent to the tray.
  bool DockRequested(int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < limitMs) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        bool dock = false;
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
          auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
          dock = message->type == opcode_ && message->data.data32[1] == 0;
        }
        free(event);
        if (dock) return true;
      }
      usleep(10000);
    }
    return false;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
  }

  PrivateXServer server_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t tray_ = 0;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t opcode_ = XCB_ATOM_NONE;
};

TEST(TrayIconProgram, OnAnXServerWithATrayDocksAndRunsAlone) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  XServerWithTray server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(server.OwnTraySelection());
  // The X11 tray, not a StatusNotifier host on a session bus of the machine.
  const std::map<std::string, std::string> x11{
      {"DISPLAY", server.display()}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", ""}};

  SpawnedProgram first({TRAYICON_PATH}, x11);
  ASSERT_TRUE(RunUntil([] { return WindowExists(kTray); }, 10000)) << first.Output();
  EXPECT_TRUE(server.DockRequested(10000)) << "the icon asks the tray to take it";

  SpawnedProgram second({TRAYICON_PATH}, x11);
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_TRUE(WindowExists(kTray));
  EXPECT_TRUE(PostByTitle(kTray, UM_DEVICE_LINK, 0, 0));
  EXPECT_TRUE(PostByTitle(kTray, UM_DEVICE_LINK, 1, 0));

  ASSERT_TRUE(PostByTitle(kTray, WM_CLOSE));
  EXPECT_EQ(first.Wait(), 0) << first.Output();
  EXPECT_EQ(first.Output().find("no system tray"), std::string::npos) << first.Output();
  EXPECT_FALSE(WindowExists(kTray));
}

}  // namespace
}  // namespace qm::test

/*
 * Finds the program in front by opening a fresh X connection on each call, asking the window
 * manager for the active window and its process id, and then turning that id into an executable
 * name through /proc. No state is kept between calls, and every way out of
 * ForegroundExecutableName closes the connection.
 */
#include "agent/foreground.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace qm {
namespace {

// Lets the unique_ptr disconnect on each return, including the early ones.
struct ConnectionCloser {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// The process id of the active window, from _NET_ACTIVE_WINDOW of the first
// screen's root and _NET_WM_PID of that window.
std::optional<int> ActiveWindowProcess(xcb_connection_t* connection) {
  xcb_ewmh_connection_t ewmh;
  xcb_intern_atom_cookie_t* atoms = xcb_ewmh_init_atoms(connection, &ewmh);
  // Without the interned EWMH atoms neither property can be asked for, so no process is reported.
  if (atoms == nullptr || !xcb_ewmh_init_atoms_replies(&ewmh, atoms, nullptr)) return std::nullopt;
  std::optional<int> pid;
  xcb_window_t active = XCB_WINDOW_NONE;
  if (xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &active,
                                       nullptr) &&
      active != XCB_WINDOW_NONE) {
    // A window that reports pid 0 counts as one that does not tell its process.
    std::uint32_t value = 0;
    if (xcb_ewmh_get_wm_pid_reply(&ewmh, xcb_ewmh_get_wm_pid(&ewmh, active), &value, nullptr) &&
        value != 0) {
      pid = static_cast<int>(value);
    }
  }
  // Frees the atom data whether or not a pid was found.
  xcb_ewmh_connection_wipe(&ewmh);
  return pid;
}

}  // namespace

std::optional<std::string> ProcessExecutableName(int pid) {
  namespace fs = std::filesystem;
  // Example: pid 1234 reads /proc/1234/exe, and falls back to /proc/1234/comm when that link
  // cannot be read.
  const fs::path folder = fs::path("/proc") / std::to_string(pid);
  std::error_code error;
  const fs::path exe = fs::read_symlink(folder / "exe", error);
  if (!error && !exe.filename().empty()) return exe.filename().string();
  std::ifstream comm(folder / "comm");
  std::string name;
  if (std::getline(comm, name) && !name.empty()) return name;
  return std::nullopt;
}

std::optional<std::string> ForegroundExecutableName() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return std::nullopt;
  Connection connection(xcb_connect(display, nullptr));
  if (!connection || xcb_connection_has_error(connection.get())) return std::nullopt;
  const std::optional<int> pid = ActiveWindowProcess(connection.get());
  if (!pid) return std::nullopt;
  return ProcessExecutableName(*pid);
}

}  // namespace qm

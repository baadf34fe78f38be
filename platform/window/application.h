// Start-up and end of a Qt program of the system.
#pragma once

#include <functional>

namespace qm {

// Chooses Qt's platform before the application object is made. A choice in
// QT_QPA_PLATFORM stands; otherwise the session's display is used when there
// is one, and Qt's offscreen platform when there is none or it cannot be
// reached, so a program without a display keeps running.
void PrepareQtPlatform();

// Runs action on the user-interface thread when the process gets SIGTERM,
// SIGINT or SIGHUP (the end of a session, Ctrl+C, a closed terminal). Call
// once the application object exists.
void OnTerminationSignal(std::function<void()> action);

}  // namespace qm

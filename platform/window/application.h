// Start-up of a Qt program of the system.
#pragma once

namespace qm {

// Chooses Qt's platform before the application object is made. A choice in
// QT_QPA_PLATFORM stands; otherwise the session's display is used when there
// is one, and Qt's offscreen platform when there is none or it cannot be
// reached, so a program without a display keeps running.
void PrepareQtPlatform();

}  // namespace qm

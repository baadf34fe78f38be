// The file dialog of the launch page: any existing file, starting in the
// folder of installed applications, shortcuts (.desktop files, symbolic
// links) returned as themselves so that the agent resolves them when the key
// is pressed.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qm::assign {

// The folder the dialog starts in: the first of folders that exists, else
// the user's home folder.
QString LaunchStartFolder();
QString LaunchStartFolder(std::initializer_list<const char*> folders);

// Shows the dialog modally over parent; the chosen file's full path, or
// nothing when the user cancelled.
std::optional<QString> ChooseLaunchFile(QWidget* parent);

}  // namespace qm::assign

// The product icon as the tray shows it: the pictures the build renders into
// the hicolor icon theme beside the programs (bin/../share/icons/hicolor/),
// in the staged and the installed tree alike.
#pragma once

#include <QIcon>
#include <string>

namespace qm {

// The icon's name in the icon theme, also the application's desktop id.
inline constexpr char kProductIconName[] = "io.quillmark.Quillmark";

// Every rendered size found below programFolder + "../share/icons/hicolor/";
// the desktop's icon theme is asked when none is there.
QIcon ProductIcon(const std::string& programFolder);

// The same icon without colour and faded, for a keyboard that is not connected.
QIcon DisconnectedIcon(const QIcon& icon);

}  // namespace qm

// The files an installation under the /usr prefix must hold, as paths from
// the root of the installed tree; shared by the install and package tests.
#pragma once

#include <string>
#include <vector>

namespace qm::test {

inline std::vector<std::string> RequiredInstalledFiles() {
  std::vector<std::string> files = {
      "usr/bin/quillmark-agent",
      "usr/bin/quillmarkctl",
      "usr/bin/quillmark-kbsim",
      "usr/bin/trayicon",
      "usr/bin/quillmark",
      "usr/lib/quillmark/devices/keyboard/Setting.so",
      "usr/lib/quillmark/devices/keyboard/KBHook.so",
      "usr/lib/quillmark/KBHook_B.so",
      "usr/lib/quillmark/devices/keyboard/Skins.xml",
      "usr/lib/quillmark/devices/keyboard/table.xml",
      "usr/share/quillmark/devices/Quillmark.ini",
      "usr/lib/quillmark/libquillmark_platform.so",
      "usr/lib/quillmark/libusbport.so.1",
      "usr/lib/udev/rules.d/70-quillmark.rules",
      "etc/xdg/autostart/quillmark-agent.desktop",
      "usr/share/applications/io.quillmark.Quillmark.desktop",
      "usr/share/metainfo/io.quillmark.Quillmark.metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/io.quillmark.Quillmark.svg",
      "usr/share/icons/hicolor/48x48/apps/io.quillmark.Quillmark.png",
      "usr/share/icons/hicolor/256x256/apps/io.quillmark.Quillmark.png",
      "usr/share/quillmark/agent/Strings.xml",
      "usr/share/quillmark/hub/FrameSkins.xml",
      "usr/share/doc/quillmark/copyright",
      "usr/share/doc/quillmark/changelog.Debian.gz",
      "usr/share/man/man1/quillmark.1.gz",
      "usr/share/man/man1/quillmark-agent.1.gz",
      "usr/share/man/man1/quillmarkctl.1.gz",
      "usr/share/man/man1/quillmark-kbsim.1.gz",
      "usr/share/man/man1/trayicon.1.gz",
  };
  return files;
}

}  // namespace qm::test

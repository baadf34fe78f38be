# Runs at install time, so that `cmake --install --prefix` and DESTDIR both
# hold. Writes the frame's menu entry and the agent's autostart entry. A
# program in a folder of the standard search path is named bare, as desktop
# entries usually do; under any other prefix the entry names it by its full
# path. The autostart entry goes to /etc/xdg/autostart for the /usr prefix and
# to <prefix>/etc/xdg/autostart otherwise.
set(bin "${CMAKE_INSTALL_PREFIX}/bin")
if(bin STREQUAL "/usr/bin" OR bin STREQUAL "/usr/local/bin")
  set(QM_EXEC_FRAME quillmark)
  set(QM_EXEC_AGENT quillmark-agent)
else()
  set(QM_EXEC_FRAME "${bin}/quillmark")
  set(QM_EXEC_AGENT "${bin}/quillmark-agent")
endif()
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(autostart /etc/xdg/autostart)
else()
  set(autostart "${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart")
endif()

set(out "${QM_ENTRIES_BUILD}/installed")
configure_file("${QM_ENTRIES_SOURCE}/io.quillmark.Quillmark.desktop.in"
               "${out}/io.quillmark.Quillmark.desktop" @ONLY)
configure_file("${QM_ENTRIES_SOURCE}/quillmark-agent.desktop.in"
               "${out}/quillmark-agent.desktop" @ONLY)
file(INSTALL "${out}/io.quillmark.Quillmark.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
file(INSTALL "${out}/quillmark-agent.desktop" DESTINATION "${autostart}")

# Where an install puts what the programs look for at run time, and each place relative to the
# programs' folder (the programs find it from their own location, whatever the prefix).
include(GNUInstallDirs)

set(TARNWICK_HELP_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/tarnwick/help)
set(TARNWICK_LAUNCHER_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tarnwick)
set(TARNWICK_DESKTOP_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/applications)
set(TARNWICK_TRANSLATIONS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/tarnwick/translations)

function(tarnwick_from_bin out dir)
  if(IS_ABSOLUTE "${dir}")
    set(full "${dir}")
  else()
    set(full "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  file(RELATIVE_PATH relative "${CMAKE_INSTALL_FULL_BINDIR}" "${full}")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

tarnwick_from_bin(TARNWICK_HELP_FROM_BIN ${TARNWICK_HELP_INSTALL_DIR})
tarnwick_from_bin(TARNWICK_LAUNCHER_FROM_BIN ${TARNWICK_LAUNCHER_INSTALL_DIR})
tarnwick_from_bin(TARNWICK_TRANSLATIONS_FROM_BIN ${TARNWICK_TRANSLATIONS_INSTALL_DIR})
tarnwick_from_bin(TARNWICK_DESKTOP_FROM_BIN ${TARNWICK_DESKTOP_INSTALL_DIR}/tarnwick.desktop)

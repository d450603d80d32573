# SPDX-License-Identifier: Apache-2.0
# What `cmake --install` lays out, and so what the Debian package holds:
# the programs, their manual pages, the desktop entry and its icon, the udev
# rule for the adapters, the README and the licence texts.
#
# Included at the end of the top-level CMakeLists.txt, after every folder has
# been added, so that a program is installed as soon as its target exists:
# the command-line tool `tarnlink-cli` needs no install() call of its own,
# only a manual page packaging/man/tarnlink-cli.1.

# The package is called tarnlink, and so is its documentation folder.
set(CMAKE_INSTALL_DOCDIR share/doc/tarnlink CACHE PATH "Documentation (DATAROOTDIR/doc/tarnlink)")
include(GNUInstallDirs)

# udev reads /usr/lib/udev/rules.d and /usr/local/lib/udev/rules.d; a
# relative folder lands under the prefix.
set(TARNLINK_UDEV_RULES_DIR lib/udev/rules.d CACHE PATH "Folder for the adapters' udev rule")

set(tarnlink_packaging ${PROJECT_SOURCE_DIR}/packaging)

# Programs for users. The demo's test helpers, the image generator, the look
# preview and the test programs stay in the build folder.
set(tarnlink_programs)
foreach(program tarnlink tarnlink-cli tarnlink-demo tarnlink-uhid)
  if(TARGET ${program})
    list(APPEND tarnlink_programs ${program})
  endif()
endforeach()
install(TARGETS ${tarnlink_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages, compressed as Debian keeps them (gzip -9n: no name, no time).
find_program(TARNLINK_GZIP gzip REQUIRED)
set(man_pages)
foreach(program IN LISTS tarnlink_programs)
  set(page ${tarnlink_packaging}/man/${program}.1)
  if(NOT EXISTS ${page})
    message(WARNING "No manual page for ${program}: add ${page}")
    continue()
  endif()
  # The pages name the project's version.
  set(versioned ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
  configure_file(${page} ${versioned} @ONLY)
  set(gz ${versioned}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${TARNLINK_GZIP} -9nc ${versioned} > ${gz}
    DEPENDS ${versioned}
    COMMENT "Compressing the manual page of ${program}")
  list(APPEND man_pages ${gz})
endforeach()
add_custom_target(tarnlink_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop menu shows the window icon (resources/, drawn at build time).
install(FILES ${tarnlink_packaging}/tarnlink.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
get_property(window_icon GLOBAL PROPERTY TARNLINK_WINDOW_ICON)
get_property(window_icon_size GLOBAL PROPERTY TARNLINK_WINDOW_ICON_SIZE)
if(NOT window_icon OR NOT window_icon_size)
  message(FATAL_ERROR "resources/ did not name the window icon (TARNLINK_WINDOW_ICON)")
endif()
install(FILES ${window_icon}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${window_icon_size}x${window_icon_size}/apps
  RENAME tarnlink.png)

install(FILES ${tarnlink_packaging}/70-tarnlink.rules DESTINATION ${TARNLINK_UDEV_RULES_DIR})

# copyright holds the licence texts of what the programs embed.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${tarnlink_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# README links into docs/; the installed copy keeps those links working.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")

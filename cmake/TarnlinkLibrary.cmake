# SPDX-License-Identifier: Apache-2.0
# Header boundaries between the project's libraries.
#
# tarnlink_export_headers(<target>) makes the headers of the folder that
# defines <target> visible to whoever links <target>, and nothing else:
#   - the build tree gets include/<target>/<folder>, a symbolic link to the
#     source folder (e.g. include/tarnlink_hid/HID -> <source>/HID), and that
#     include/<target> directory is the target's PUBLIC include path, so
#     dependants keep writing #include "HID/CHid.h";
#   - the source folder itself is PRIVATE, for the library's own bare includes.
# A target that does not link tarnlink_hid has no path to HID/ headers.
# Two libraries built from one folder (regs/) each export that folder.

get_filename_component(TARNLINK_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(tarnlink_export_headers target)
  file(RELATIVE_PATH folder "${TARNLINK_SOURCE_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(include_root "${CMAKE_BINARY_DIR}/include/${target}")
  set(link "${include_root}/${folder}")
  get_filename_component(link_parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT IS_SYMLINK "${link}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${link}" SYMBOLIC)
  endif()
  target_include_directories(${target}
    PUBLIC "${include_root}"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

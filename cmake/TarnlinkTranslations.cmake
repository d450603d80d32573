# SPDX-License-Identifier: Apache-2.0
# Translation catalogs: each .ts in translations/ is checked (no unfinished
# entry), compiled with lrelease at build time and embedded as
# :/translations/<name>.qm in whatever links tarnlink_translations.
#
# tarnlink_translation_catalog(<name> SOURCES <folder>...) registers
# translations/<name>.ts, built from the texts of the given source folders.
# The folders are kept for the test that runs lupdate on them.
# Qt5::lrelease and Qt5::lupdate come from the top level's find_package
# (Qt5 LinguistTools, Debian packages qttools5-dev and qttools5-dev-tools).

function(tarnlink_translation_catalog name)
  cmake_parse_arguments(C "" "" "SOURCES" ${ARGN})
  set(ts "${PROJECT_SOURCE_DIR}/translations/${name}.ts")
  set(qm "${CMAKE_CURRENT_BINARY_DIR}/${name}.qm")
  add_custom_command(
    OUTPUT "${qm}"
    COMMAND ${CMAKE_COMMAND} -DTS=${ts} -P ${PROJECT_SOURCE_DIR}/cmake/TarnlinkTranslationCheck.cmake
    COMMAND Qt5::lrelease -silent ${ts} -qm ${qm}
    DEPENDS "${ts}" ${PROJECT_SOURCE_DIR}/cmake/TarnlinkTranslationCheck.cmake
    COMMENT "Checking and compiling ${name}.ts")
  set_property(GLOBAL APPEND PROPERTY TARNLINK_TRANSLATION_CATALOGS ${name})
  set_property(GLOBAL PROPERTY TARNLINK_TRANSLATION_SOURCES_${name} ${C_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TARNLINK_TRANSLATION_QM ${qm})
endfunction()

# Makes the resource object library of every registered catalog.
function(tarnlink_translation_resources)
  get_property(qm_files GLOBAL PROPERTY TARNLINK_TRANSLATION_QM)
  set(entries "")
  foreach(qm IN LISTS qm_files)
    get_filename_component(qm_name "${qm}" NAME)
    string(APPEND entries "    <file alias=\"${qm_name}\">${qm}</file>\n")
  endforeach()
  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/tarnlink_translations.qrc")
  file(CONFIGURE OUTPUT "${qrc}"
    CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/translations\">\n${entries}  </qresource>\n</RCC>\n")
  set(rcc_cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_tarnlink_translations.cpp")
  add_custom_command(
    OUTPUT "${rcc_cpp}"
    COMMAND Qt5::rcc --name tarnlink_translations --output ${rcc_cpp} ${qrc}
    DEPENDS "${qrc}" ${qm_files}
    COMMENT "Compiling the translation resources")
  # Object files, not a static archive: the resources register themselves
  # from a static initialiser nobody references (as in resources/).
  add_library(tarnlink_translations_objects OBJECT "${rcc_cpp}")
  set_target_properties(tarnlink_translations_objects PROPERTIES
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(tarnlink_translations_objects PRIVATE Qt5::Core)
  add_library(tarnlink_translations INTERFACE)
  target_link_libraries(tarnlink_translations INTERFACE
    $<TARGET_OBJECTS:tarnlink_translations_objects> Qt5::Core)

  # `cmake --build build --target translations_update` brings every catalog
  # up to date with the sources (new texts appear as unfinished).
  get_property(catalogs GLOBAL PROPERTY TARNLINK_TRANSLATION_CATALOGS)
  set(update_commands "")
  foreach(name IN LISTS catalogs)
    get_property(folders GLOBAL PROPERTY TARNLINK_TRANSLATION_SOURCES_${name})
    list(APPEND update_commands COMMAND Qt5::lupdate -locations none -no-obsolete ${folders}
         -ts ${PROJECT_SOURCE_DIR}/translations/${name}.ts)
  endforeach()
  add_custom_target(translations_update ${update_commands}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endfunction()

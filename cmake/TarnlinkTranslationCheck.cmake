# SPDX-License-Identifier: Apache-2.0
# Fails when a translation catalog (.ts) has an entry without a finished
# translation. Two uses:
#   cmake -DTS=<catalog.ts> -P TarnlinkTranslationCheck.cmake
#       checks the catalog as it stands (run by the build before lrelease);
#   cmake -DTS=<catalog.ts> -DLUPDATE=<lupdate> -DWORK=<dir> -DSOURCES=<dir;dir> -P ...
#       first brings a copy of the catalog up to date with the sources, so a
#       new text that nobody translated yet counts as unfinished (the test).
if(NOT TS)
  message(FATAL_ERROR "TarnlinkTranslationCheck: TS not given")
endif()
get_filename_component(catalog_name "${TS}" NAME)
set(checked "${TS}")
if(LUPDATE)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  set(checked "${WORK}/${catalog_name}")
  file(COPY_FILE "${TS}" "${checked}")
  execute_process(
    COMMAND "${LUPDATE}" -silent -locations none -no-obsolete ${SOURCES} -ts "${checked}"
    RESULT_VARIABLE lupdate_result
    OUTPUT_VARIABLE lupdate_output
    ERROR_VARIABLE lupdate_output)
  if(NOT lupdate_result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${catalog_name}:\n${lupdate_output}")
  endif()
endif()

file(READ "${checked}" content)
# An unfinished entry is marked so; an empty translation would show nothing.
string(REGEX MATCHALL "type=\"unfinished\"" unfinished "${content}")
string(REGEX MATCHALL "<translation>[ \t\r\n]*</translation>|<translation */>" empty "${content}")
list(LENGTH unfinished unfinished_count)
list(LENGTH empty empty_count)
math(EXPR missing "${unfinished_count} + ${empty_count}")
if(missing GREATER 0)
  # Name the first few source texts so the message says what to translate.
  string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*<translation type=\"unfinished\"" firsts "${content}")
  set(names "")
  set(shown 0)
  foreach(entry IN LISTS firsts)
    if(shown LESS 10)
      string(REGEX REPLACE "<source>([^<]*)</source>.*" "  \\1\n" name "${entry}")
      string(APPEND names "${name}")
      math(EXPR shown "${shown} + 1")
    endif()
  endforeach()
  if(LUPDATE)
    set(where "after lupdate on the sources")
  else()
    set(where "as it stands")
  endif()
  message(FATAL_ERROR
    "${catalog_name} has ${missing} unfinished translation(s) ${where}:\n${names}"
    "Translate them (lupdate, then Qt Linguist or an editor) in ${TS}.")
endif()
message(STATUS "${catalog_name}: every entry translated")

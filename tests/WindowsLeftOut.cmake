# SPDX-License-Identifier: Apache-2.0
# Suites the Windows build does not build, and why; everything else of the
# host and GUI labels runs under Wine (scripts/test-windows.sh).
# tarnlink_windows_left_out(<test> <reason>)
macro(tarnlink_windows_left_out name reason)
  set(TARNLINK_WINDOWS_LEFT_OUT_${name} "${reason}")
  file(APPEND ${CMAKE_BINARY_DIR}/windows-left-out.txt "${name}: ${reason}\n")
endmacro()
file(WRITE ${CMAKE_BINARY_DIR}/windows-left-out.txt "")

# A throw-away PostgreSQL server is started with Debian's initdb and pg_ctl.
tarnlink_windows_left_out(tst_recordserver "starts a PostgreSQL server of the build machine")
tarnlink_windows_left_out(tst_clirecordserver "starts a PostgreSQL server of the build machine")
# The captures are read back with tshark, a program of the build machine.
tarnlink_windows_left_out(tst_tracerecorder "reads its captures back with the build machine's tshark")
tarnlink_windows_left_out(tst_linktrace "reads its captures back with the build machine's tshark")

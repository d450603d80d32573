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
# The tool's terminal behaviour is checked through a Linux pseudo-terminal,
# and its interruption through POSIX signals sent to it.
tarnlink_windows_left_out(tst_cliconventions "runs the tool on a pseudo-terminal (pty.h)")
tarnlink_windows_left_out(tst_clijobs "runs the tool on a pseudo-terminal (pty.h)")
tarnlink_windows_left_out(tst_clisignals "interrupts the tool with POSIX signals")
# POSIX file system objects and signals the cases set up on Linux.
tarnlink_windows_left_out(tst_cli "reads from a FIFO made with mkfifo")
tarnlink_windows_left_out(tst_cliregisters "writes through a FIFO and a hard link made with POSIX calls")
tarnlink_windows_left_out(tst_clicontinuous "stops the running tool with SIGINT")
tarnlink_windows_left_out(tst_clirecords "stops the running tool with SIGINT")
tarnlink_windows_left_out(tst_tracecontrol "stands a full disk in with a file size limit and /dev/full")
# Every link at once, the serial one served on a pseudo-terminal.
tarnlink_windows_left_out(tst_pagelinkguard "needs the simulated serial target, which serves a pseudo-terminal")
tarnlink_windows_left_out(tst_enginelinkguard "needs the simulated serial target, which serves a pseudo-terminal")

# SPDX-License-Identifier: Apache-2.0
# Programs the test suite runs beside its own (capture readers, the VM,
# package checkers). Building and running Tarnlink needs none of them, so
# they are looked for only when the tests are built, and then each one is
# required: a test command must fail loudly rather than skip a suite.
#
# tarnlink_require_tool(<var> <program> <debian-package> <what-for>)
function(tarnlink_require_tool var program package purpose)
  find_program(${var} ${program})
  if(NOT ${var})
    message(FATAL_ERROR
      "${program} not found; the tests need it for ${purpose}. "
      "Install the Debian package ${package} (scripts/install-deps.sh test does), "
      "or configure with -DTARNLINK_BUILD_TESTS=OFF to build without tests.")
  endif()
endfunction()

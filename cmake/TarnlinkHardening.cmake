# SPDX-License-Identifier: Apache-2.0
# Release builds carry the protections Debian builds its own packages with
# (dpkg-buildflags' hardening=+all): fortified libc calls, stack protector,
# read-only relocations bound at start, position-independent executables.
# Sanitizer builds bring their own instrumentation and leave these out.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Fortify works on optimised code only; an -O0 debug build would warn.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_link_options(-Wl,-z,relro,-z,now)
elseif(WIN32)
  # MinGW keeps the stack protector and the fortified calls in libssp;
  # Windows' own protections: address randomisation, no execution of data.
  link_libraries(ssp)
  add_link_options(-Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
endif()

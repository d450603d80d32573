# SPDX-License-Identifier: Apache-2.0
# The Debian package, built by CPack from the install rules of
# TarnlinkInstall.cmake: `cpack -G DEB` in the build folder, or
# scripts/make-deb.sh, which also checks the result.

set(TARNLINK_PACKAGE_MAINTAINER "Tarnlink maintainers <maintainers@users.noreply.c-seed-dccd27bf.example>"
  CACHE STRING "Maintainer field of the Debian package (Name <address>)")

set(CPACK_PACKAGE_NAME tarnlink)
set(CPACK_PACKAGE_VENDOR "Tarnlink")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TARNLINK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "engineering tool for 2.4 GHz RF transceiver chips")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# cpack -B folder keeps the staging tree with the package.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_PACKAGE_NAME tarnlink)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARNLINK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The icon font is embedded in the programs, so fonts-font-awesome is not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SQLite and PostgreSQL drivers of the job records (local file,
# shared server) as plugins, which the library dependencies found by
# dpkg-shlibdeps do not name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5sql5-psql")
# The Chinese window: Qt's own catalog names the standard buttons, and the
# CJK font shows the texts (both data, which dpkg-shlibdeps cannot see).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qttranslations5-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tarnlink reads and writes the registers of a 2.4 GHz RF transceiver chip,
runs RF tests on it (channel, output power, continuous transmission and
reception, KMOD calibration, bit error rate) and programs its flash or OTP
memory from a binary image. The chip is reached through a USB HID adapter
(10c4:82cd), a USB HID SPI bridge (10c4:0033) or a serial port.
.
The package holds the program with its desktop menu entry, a udev rule that
gives the logged-in user access to both adapters, tarnlink-demo (the same
window driving simulated adapters, to try the program without hardware) and
tarnlink-uhid (simulated adapters as kernel HID devices through /dev/uhid).")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
  ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian wants a changelog with every package; written while CPack stages.
set(CPACK_TARNLINK_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/TarnlinkDebianChangelog.cmake)

include(CPack)

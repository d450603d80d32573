# SPDX-License-Identifier: Apache-2.0
# Run by CPack while it stages the Debian package (CPACK_INSTALL_SCRIPTS):
# writes the changelog a native Debian package carries, compressed with
# gzip -9n. The date honours SOURCE_DATE_EPOCH.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "${CPACK_DEBIAN_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Tarnlink ${CPACK_PACKAGE_VERSION}, packaged from its sources with CPack.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
# CPack stages into DESTDIR; the package's prefix is its own.
set(docdir $ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TARNLINK_DOCDIR})
file(MAKE_DIRECTORY ${docdir})
file(WRITE ${docdir}/changelog "${changelog}")
execute_process(COMMAND gzip -9nf ${docdir}/changelog RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${docdir}/changelog failed")
endif()

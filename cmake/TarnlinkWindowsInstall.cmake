# SPDX-License-Identifier: Apache-2.0
# The Windows layout: the three programs side by side with the licence texts
# and the README; scripts/build-windows.sh adds the DLLs and Qt plugins they
# load and makes the zip and the installer from that folder.
set(tarnlink_programs tarnlink tarnlink-demo tarnlink-cli)
install(TARGETS ${tarnlink_programs} RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION licenses)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

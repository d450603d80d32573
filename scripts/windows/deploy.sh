#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Puts beside the programs in <stage> every DLL they load that Windows does
# not bring, the Qt plugins they need, Qt's Chinese catalog and the licence
# texts of what is shipped.
#   deploy.sh <stage> <qt prefix> <hidapi prefix> <libpcap prefix>
set -euo pipefail
stage=$1 qt=$2 hidapi=$3 libpcap=$4
triple=x86_64-w64-mingw32
cxx_runtime=$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")
search=("$qt/bin" "$hidapi/bin" "$libpcap/bin" "$cxx_runtime" "/usr/$triple/lib")

imports_of() { $triple-objdump -p "$1" | awk '/DLL Name:/ {print $3}'; }

find_dll() {
  local folder
  for folder in "${search[@]}"; do
    [ -f "$folder/$1" ] && { echo "$folder/$1"; return 0; }
  done
  return 0
}

# Follows the import tables; a DLL found in none of the folders is Windows' own.
add_dependencies_of() {
  local dll found
  for dll in $(imports_of "$1"); do
    [ -f "$stage/$dll" ] && continue
    found=$(find_dll "$dll")
    [ -n "$found" ] || continue
    cp "$found" "$stage/$dll"
    add_dependencies_of "$stage/$dll"
  done
}

plugins=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
         sqldrivers/qsqlite.dll imageformats/qico.dll)
for plugin in "${plugins[@]}"; do
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$stage/$plugin"
done
for binary in "$stage"/*.exe "$stage"/*/*.dll; do
  add_dependencies_of "$binary"
done

# Qt looks for its plugins and catalogs beside the programs.
mkdir -p "$stage/translations"
cp /usr/share/qt5/translations/qtbase_zh_CN.qm "$stage/translations/"
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$stage/qt.conf"

licences=$stage/licenses
mkdir -p "$licences"
src=${TARNLINK_WINDOWS_CACHE:-$HOME/.cache/tarnlink-windows}/src
cp "$src/qtbase/tree/LICENSE.LGPL3" "$licences/Qt-LGPL-3.0.txt"
cp "$src/qtbase/tree/debian/copyright" "$licences/Qt-copyright.txt"
# Qt Charts is offered under the GPL 3 only: the programs linking it are
# shipped under its terms, with their source in this repository.
cp "$src/qtcharts-opensource-src/tree/LICENSE.GPL3" "$licences/QtCharts-GPL-3.0.txt"
cp "$src/qtcharts-opensource-src/tree/debian/copyright" "$licences/QtCharts-copyright.txt"
cp "$src/hidapi/tree/LICENSE-bsd.txt" "$licences/hidapi-BSD.txt"
cp "$src/libpcap/tree/LICENSE" "$licences/libpcap-BSD.txt"
cp "$src/sqlite3/tree/debian/copyright" "$licences/SQLite-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licences/MinGW-w64-GCC-runtime-copyright.txt" 2>/dev/null || true
cp /usr/share/doc/mingw-w64-common/copyright "$licences/MinGW-w64-copyright.txt" 2>/dev/null || true

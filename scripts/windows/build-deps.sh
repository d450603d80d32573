#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Cross-builds, once per machine, what the Windows programs link against:
# Qt 5.15 (base and charts), SQLite for Qt SQL, hidapi and libpcap,
# all from Debian's own source packages, with the MinGW-w64 compiler.
# Each lands in $TARNLINK_WINDOWS_CACHE (default ~/.cache/tarnlink-windows)
# under a folder named after its source version; a finished one is reused.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

jobs=${JOBS:-$(nproc)}
cross=x86_64-w64-mingw32
cc=$cross-gcc-posix
cxx=$cross-g++-posix

"$here/../install-deps.sh" windows
windows_enable_sources
mkdir -p "$windows_cache/src"

# $1 package, prints the install folder it would use
prefix_of() { echo "$windows_cache/$1-$(windows_source_version "$1")"; }
finished() { [ -f "$1/.finished" ]; }
mark_finished() { touch "$1/.finished"; echo "built: $1"; }

build_sqlite() {
  local prefix; prefix=$(prefix_of sqlite3)
  finished "$prefix" && { echo "$prefix"; return; }
  local tree; tree=$(windows_fetch_source sqlite3 "$windows_cache/src/sqlite3")
  local work="$windows_cache/src/sqlite3/build"
  rm -rf "$work" && mkdir -p "$work"
  # The amalgamation is generated with host tools, then compiled for Windows.
  (cd "$work" && "$tree/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  $cc -O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_THREADSAFE=1 -c "$work/sqlite3.c" -o "$work/sqlite3.o"
  $cross-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
  mark_finished "$prefix" >&2
  echo "$prefix"
}

# Debian's mirror serves no source of the Qt serial port module; the UART
# link brings its own Windows serial port (link/WinSerialPort).
build_qtbase() {
  local sqlite=$1 prefix; prefix=$(prefix_of qtbase-opensource-src)
  finished "$prefix" && { echo "$prefix"; return; }
  local tree; tree=$(windows_fetch_source qtbase-opensource-src "$windows_cache/src/qtbase")
  local work="$windows_cache/src/qtbase/build"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$tree/configure" -prefix "$prefix" -opensource -confirm-license -release \
     -xplatform win32-g++ -device-option CROSS_COMPILE=$cross- \
     -nomake examples -nomake tests -no-opengl -no-dbus -no-icu \
     -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype \
     -sql-sqlite -system-sqlite -I "$sqlite/include" -L "$sqlite/lib" \
     -no-sql-psql -no-sql-mysql -no-sql-odbc -no-feature-tabletevent >&2)
  # The posix-thread compiler is the one the project builds with.
  sed -i "s/= $cross-gcc\$/= $cc/; s/= $cross-g++\$/= $cxx/" "$work/mkspecs/qdevice.pri" 2>/dev/null || true
  make -C "$work" -j"$jobs" -s >&2
  make -C "$work" -s install >&2
  # Qt's own catalogs are the same files on every system: Debian's, for the
  # tests that load them from Qt's translations folder.
  mkdir -p "$prefix/translations"
  cp /usr/share/qt5/translations/qtbase_zh_CN.qm "$prefix/translations/"
  mark_finished "$prefix" >&2
  echo "$prefix"
}

# Qt modules built with the cross qmake into the same prefix as qtbase.
build_qt_module() {
  local package=$1 qt=$2
  local stamp="$qt/.$package-$(windows_source_version "$package")"
  [ -f "$stamp" ] && return
  local tree; tree=$(windows_fetch_source "$package" "$windows_cache/src/$package")
  local work="$windows_cache/src/$package/build"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$qt/bin/qmake" "$tree" >&2 && make -j"$jobs" -s >&2 && make -s install >&2)
  touch "$stamp"
  echo "built: $package into $qt" >&2
}

build_hidapi() {
  local prefix; prefix=$(prefix_of hidapi)
  finished "$prefix" && { echo "$prefix"; return; }
  local tree; tree=$(windows_fetch_source hidapi "$windows_cache/src/hidapi")
  local work="$windows_cache/src/hidapi/build"
  rm -rf "$work"
  cmake -S "$tree" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_RC_COMPILER=$cross-windres \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON >&2
  cmake --build "$work" >&2
  cmake --install "$work" >&2
  mark_finished "$prefix" >&2
  echo "$prefix"
}

# Only pcap_open_dead and the dump-file calls are used, so libpcap is built
# without a capture back-end (no Npcap needed).
build_libpcap() ( # a subshell: it changes folder
  local prefix; prefix=$(prefix_of libpcap)
  finished "$prefix" && { echo "$prefix"; return; }
  local tree; tree=$(windows_fetch_source libpcap "$windows_cache/src/libpcap")
  local work="$windows_cache/src/libpcap/build"
  rm -rf "$work" && mkdir -p "$work"
  # Its Windows rules have flex write a header to "NUL:", a plain file here:
  # run where that file does no harm.
  cd "$work"
  cmake -S "$tree" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=$cc -DCMAKE_RC_COMPILER=$cross-windres -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPCAP_TYPE=null -DDISABLE_DPDK=ON -DDISABLE_RDMA=ON -DDISABLE_DBUS=ON -DDISABLE_BLUETOOTH=ON \
    -DDISABLE_USB=ON -DDISABLE_NETMAP=ON -DENABLE_REMOTE=OFF -DBUILD_WITH_LIBNL=OFF \
    -DUSE_STATIC_RT=OFF >&2
  cmake --build "$work" >&2
  cmake --install "$work" >&2
  mark_finished "$prefix" >&2
  echo "$prefix"
)

what=${1:-all}
case "$what" in
  sqlite) build_sqlite ;;
  qt)
    qt=$(build_qtbase "$(build_sqlite)")
    build_qt_module qtcharts-opensource-src "$qt"
    echo "$qt" ;;
  hidapi) build_hidapi ;;
  libpcap) build_libpcap ;;
  all)
    qt=$(build_qtbase "$(build_sqlite)")
    build_qt_module qtcharts-opensource-src "$qt"
    build_hidapi >/dev/null
    build_libpcap >/dev/null ;;
  *) echo "usage: $0 [all|qt|sqlite|hidapi|libpcap]" >&2; exit 2 ;;
esac

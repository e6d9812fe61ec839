#!/usr/bin/env bash
# Installs the browser build's tools (Debian's emscripten, Chromium) and
# builds the libraries it links from Debian's source packages into a prefix
# kept between runs. Prints the prefix on its last line.
#
#   tools/web-deps.sh            install what is missing, build what is stale
#
# The prefix is $VERDANT_WEB_DEPS if set, else
# ${XDG_CACHE_HOME:-~/.cache}/verdant/web-deps-KEY, where KEY is a hash of
# the recipe's version below and the versions of emscripten and of every
# source package: a change to any of them builds a fresh prefix, a machine
# without one builds it from nothing, and an unchanged one is reused as it
# is. Each library's step writes a stamp when it has finished, so an
# interrupted build goes on from the first unfinished step, and the prefix
# is used only once every step is done.
#
# Source packages come through an APT configuration of our own (deb-src
# entries made from the system's deb entries, lists in the cache folder);
# the system's sources are read, never changed.
set -euo pipefail
# Bump when a step below changes what it builds.
recipe=2
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VERDANT_JOBS:-$(nproc)}

log() { echo "web-deps: $*" >&2; }
fail() {
  echo "web-deps: error: $*" >&2
  exit 1
}

# --- tools -----------------------------------------------------------------
packages=(emscripten chromium dpkg-dev cmake ninja-build gzip googletest xz-utils tcl build-essential)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  log "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q >&2 || fail "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
    fail "could not install ${missing[*]} (the browser build needs them)"
fi
command -v emcc >/dev/null || fail "emcc is not on PATH after installing emscripten"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# --- private APT configuration for the source packages --------------------
# CI may run without HOME: the account's home then.
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache_root=${XDG_CACHE_HOME:-$home/.cache}/verdant
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
: >"$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache::archives "$apt_dir/archives";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
EOF
export APT_CONFIG=$apt_dir/apt.conf

# The source package of each library, by its binary package's version so the
# browser build links what the desktop build does.
sources=(libsdl2 bullet box2d sqlite3 imgui)
srcver() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}
if [ -z "$(srcver libsdl2)" ] || [ -n "${VERDANT_WEB_APT_UPDATE:-}" ]; then
  log "reading the source package lists (private APT configuration in $apt_dir)"
  apt-get update -q -o Acquire::Languages=none >&2 || fail "apt-get update of the source lists failed"
fi
key_text="recipe=$recipe $(dpkg-query -W -f='${Version}' emscripten)"
for s in "${sources[@]}"; do
  v=$(srcver "$s")
  [ -n "$v" ] || fail "no source package $s in the lists (deb-src entries in $apt_dir)"
  key_text+=" $s=$v"
done
key=$(echo "$key_text" | sha256sum | cut -c1-12)
prefix=${VERDANT_WEB_DEPS:-$cache_root/web-deps-$key}
if [ -f "$prefix/.complete" ]; then
  log "libraries up to date in $prefix"
  echo "$prefix"
  exit 0
fi

log "building the libraries into $prefix"
mkdir -p "$prefix/src" "$prefix/include" "$prefix/lib"
work=$prefix/src
cd "$work"
done_step() { [ -f "$prefix/.done-$1" ]; }
finish_step() { date -u +%FT%TZ >"$prefix/.done-$1"; }
if ! done_step sources; then
  for s in "${sources[@]}"; do
    v=$(srcver "$s")
    log "fetching source $s $v"
    apt-get source -q --download-only "$s=$v" >&2 || fail "apt-get source $s=$v failed"
  done
  for dsc in ./*.dsc; do
    dpkg-source --no-check -x "$dsc" >/dev/null 2>&1 || fail "could not unpack $dsc"
  done
  finish_step sources
fi
srcdir() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -1; }

# The game throws and catches C++ exceptions (WebAssembly's own, which
# Chromium and node run natively); what they pass through is built for them.
flags="-Oz"
cxxflags="-Oz -fwasm-exceptions"
emconf() {
  emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS_MINSIZEREL="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_MINSIZEREL="$cxxflags -DNDEBUG" "$@" >&2
}

# SDL2: its own CMake, static, no threads (the page has none).
if ! done_step sdl; then
  sdl=$(srcdir libsdl2)
  [ -n "$sdl" ] || fail "libsdl2 source not unpacked"
  log "building SDL2"
  emconf -S "$sdl" -B "$work/build-sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  cmake --build "$work/build-sdl" -j "$jobs" >&2
  cmake --install "$work/build-sdl" >&2
  finish_step sdl
fi

# Bullet: the three parts the game uses, in float.
if ! done_step bullet; then
  bullet=$(srcdir bullet)
  log "building Bullet"
  emconf -S "$bullet" -B "$work/build-bullet" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  cmake --build "$work/build-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >&2
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$work/build-bullet" -name 'lib*.a' \( -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' \
    -o -name 'libLinearMath.a' \) -exec cp {} "$prefix/lib/" \;
  finish_step bullet
fi

# Box2D, with 64-bit user data (the game packs two 32-bit ids into it; a
# uintptr_t is 32 bits here): its user settings header is its own default
# settings with that one type changed. The game defines B2_USER_SETTINGS too.
if ! done_step box2d; then
  box2d=$(srcdir box2d)
  log "building Box2D"
  settings=$box2d/include/box2d/b2_settings.h
  {
    echo '// Made by tools/web-deps.sh from b2_settings.h: user data of 64 bits.'
    echo '#include <stdarg.h>'
    echo '#include <stdint.h>'
    sed -n '/^#ifdef B2_USER_SETTINGS/,/^#endif \/\/ B2_USER_SETTINGS/p' "$settings" | sed '1,/^#else/d;$d' |
      sed 's/uintptr_t pointer;/uint64_t pointer;/'
  } >"$box2d/include/box2d/b2_user_settings.h"
  grep -q 'uint64_t pointer;' "$box2d/include/box2d/b2_user_settings.h" || fail "could not make Box2D's user settings"
  emconf -S "$box2d" -B "$work/build-box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF "-DCMAKE_CXX_FLAGS=-DB2_USER_SETTINGS"
  cmake --build "$work/build-box2d" -j "$jobs" >&2
  cmake --install "$work/build-box2d" >&2
  cp "$box2d/include/box2d/b2_user_settings.h" "$prefix/include/box2d/"
  finish_step box2d
fi

# SQLite: the amalgamation, single-threaded.
if ! done_step sqlite; then
  sqlite=$(srcdir sqlite3)
  log "building SQLite"
  amalg=$(find "$sqlite" -name sqlite3.c -print -quit)
  if [ -z "$amalg" ]; then
    # The source package is the full tree: its own tools (host-built, with
    # tclsh) join it into the one-file form.
    mkdir -p "$work/build-sqlite"
    (cd "$work/build-sqlite" && "$sqlite/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) ||
      fail "could not make the SQLite amalgamation"
    amalg=$work/build-sqlite/sqlite3.c
  fi
  cp "$(dirname "$amalg")/sqlite3.h" "$prefix/include/"
  emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -c "$amalg" \
    -o "$work/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  finish_step sqlite
fi

# Dear ImGui: the core and the SDL2 + OpenGL 3 (ES 3) backends.
if ! done_step imgui; then
  imgui=$(srcdir imgui)
  log "building Dear ImGui"
  mkdir -p "$prefix/include/imgui/backends" "$work/build-imgui"
  cp "$imgui"/*.h "$prefix/include/imgui/"
  cp "$imgui"/backends/imgui_impl_sdl*.h "$imgui"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    [ -f "$imgui/$f.cpp" ] || continue
    em++ $cxxflags -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$imgui" -I"$prefix/include/SDL2" -I"$prefix/include" -c "$imgui/$f.cpp" \
      -o "$work/build-imgui/$(basename "$f").o"
  done
  emar rcs "$prefix/lib/libimgui.a" "$work"/build-imgui/*.o
  finish_step imgui
fi

# GoogleTest from Debian's own copy, without threads.
if ! done_step gtest; then
  log "building GoogleTest"
  emconf -S /usr/src/googletest -B "$work/build-gtest" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON
  cmake --build "$work/build-gtest" -j "$jobs" >&2
  cmake --install "$work/build-gtest" >&2
  finish_step gtest
fi

# The sources and build trees are not needed once every step is done.
rm -rf "$work"
date -u +%FT%TZ >"$prefix/.complete"
log "libraries built in $prefix"
echo "$prefix"

#!/usr/bin/env bash
# Builds the engine and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"

# Paths below the project root are hashed relative to it, so clones in other folders share the cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target vantor2 vantor2_demo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
fi
# The demo game folder laid out by the build is the engine's working folder. Without arguments a
# new player starts at the pilot selection screen; with arguments the pilot is "Demo" unless they
# name another.
engine="$PWD/build/launcher/vantor2"
cd build/demo
if [ "$#" -eq 0 ]; then
  exec "$engine"
fi
case " $* " in
  *" -pilot "*) exec "$engine" "$@" ;;
  *) exec "$engine" -pilot Demo "$@" ;;
esac

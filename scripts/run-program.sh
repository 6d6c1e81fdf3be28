#!/usr/bin/env bash
# Builds the program and starts it, after making what an installer would make: the product
# data folder and its (empty) "config.ini". Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# What a fresh machine lacks is installed first (a check only, once everything is there).
bash "$root/scripts/install-deps.sh"
build="${TVC_RUN_BUILD:-$root/build/run}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVC_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target TarvoTextVoiceConverter
data="${XDG_DATA_HOME:-$HOME/.local/share}/TarvoTextVoiceConverter"
mkdir -p "$data"
[ -e "$data/config.ini" ] || : >"$data/config.ini"
exec "$build/bin/TarvoTextVoiceConverter" "$@"

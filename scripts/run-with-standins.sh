#!/usr/bin/env bash
# Builds only the program and the local stand-in services (no test), starts the stand-ins on
# loopback, and starts the program against them in a data folder of its own
# (build/standins/data), so every road can be tried without any account. Voices are test
# tones, transcripts canned text. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# What a fresh machine lacks is installed first (a check only, once everything is there).
bash "$root/scripts/install-deps.sh"
build="${TVC_RUN_BUILD:-$root/build/standins}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVC_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target TarvoTextVoiceConverter tvc_standin_services
export XDG_DATA_HOME="$build/data"
data="$XDG_DATA_HOME/TarvoTextVoiceConverter"
mkdir -p "$data"
[ -e "$data/config.ini" ] || : >"$data/config.ini"
# The stand-ins serve until their standard input closes: a pipe this script holds.
coproc services { "$build/bin/tvc_standin_services" "$data/service.ini"; }
read -r ready <&"${services[0]}"
[ "$ready" = "ready" ] || { echo "the stand-in services did not start" >&2; exit 1; }
status=0
"$build/bin/TarvoTextVoiceConverter" "$@" || status=$?
exec {services[1]}>&-
wait "$services_PID" 2>/dev/null || true
exit "$status"

#!/usr/bin/env bash
# The suites that hand buffers to FFmpeg, in a plain build (no sanitizer) under glibc's heap checks.
# FFmpeg's libraries are not instrumented, so AddressSanitizer does not see their writes past the
# end of a buffer; glibc's checks at every allocation and free do.
#  - build/heap: Clang, -O0 with line tables, only the suites whose code hands FFmpeg buffers: the
#    heap suite, the image control's pictures, the media module, its split and the FFmpeg loader;
#  - MALLOC_CHECK_=3 aborts at the first damaged chunk, MALLOC_PERTURB_ fills allocated and freed
#    memory with a pattern, so that reads of uninitialised or freed bytes show. Debian 12's glibc
#    (2.36) honours MALLOC_CHECK_ only with its debugging allocator preloaded.
# Expects the dependencies of scripts/install-deps.sh. TVC_JOBS limits the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TVC_JOBS:-$(nproc)}
build="$root/build/heap"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
  -DTVC_SANITIZE= "${launcher[@]}" >/dev/null
suites=(heap_tests ui_kit_image_tests media_tests media_split_tests platform_ffmpeg_tests)
labels='^(heap|ui/kit/image|media|media/split|platform/ffmpeg)$'
cmake --build "$build" --target "${suites[@]}" -j "$jobs"

debug_malloc=$(ldconfig -p | awk '/libc_malloc_debug\.so\.0 / && !found { found = $NF } END { print found }')
if [ -z "$debug_malloc" ]; then
  echo "libc_malloc_debug.so.0 not found: glibc's heap checks cannot run" >&2
  exit 1
fi
(cd "$build" && LD_PRELOAD="$debug_malloc" MALLOC_CHECK_=3 MALLOC_PERTURB_=165 \
  ctest -L "$labels" -j "$jobs" --no-tests=error --output-on-failure)

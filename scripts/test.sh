#!/usr/bin/env bash
# The whole test run: installs the dependencies, builds the tests twice and runs them.
#  - build/tsan: ThreadSanitizer, the concurrency suites only;
#  - build/asan: AddressSanitizer + UndefinedBehaviorSanitizer, every suite;
#  - build/heap: a plain build of the suites that hand buffers to FFmpeg, under glibc's heap checks
#    (the sanitizers cannot see writes inside FFmpeg).
# Each stage prints how long it took; the AddressSanitizer run's CTest summary comes last but one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

started=$SECONDS
stage_start=$SECONDS
stage_times=()
stage_done() {
  stage_times+=("$(printf '%-34s %4d s' "$1" $((SECONDS - stage_start)))")
  stage_start=$SECONDS
}
print_stage_times() {
  echo "== stage times (${jobs} cores)"
  printf '  %s\n' "${stage_times[@]}"
  echo "  total                              $((SECONDS - started)) s"
}
trap print_stage_times EXIT

bash "$root/scripts/install-deps.sh"
stage_done "install dependencies"

# Every C++ source keeps the layout .clang-format describes.
(cd "$root" && git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror)
stage_done "source layout"

configure_and_build() {
  local dir=$1 target=$2; shift 2
  # Clang with -O0 and line tables: the sanitizers see the same faults, and a Beast or GTK source
  # compiles more than twice as fast as with GCC, and about three times faster than at -O1, which is
  # what a two-core machine waits on.
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" "$@" >/dev/null
  cmake --build "$root/build/$dir" --target "$target" -j "$jobs"
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

configure_and_build tsan tvc_all_tests -DTVC_SANITIZE=thread -DTVC_CONCURRENCY_ONLY=ON
stage_done "ThreadSanitizer build"
# ThreadSanitizer cannot map its shadow memory under every address-space randomisation setting.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
# Each CTest test is one fixture of a suite (cmake/TvcFixtureTests.cmake). Many tests wait on
# stand-in servers, programs they start or time-outs, so two run per core.
test_jobs=$((jobs * 2))
(cd "$root/build/tsan" && "${norandom[@]}" ctest -L concurrency -j "$test_jobs" --no-tests=error --output-on-failure)
stage_done "ThreadSanitizer tests"

configure_and_build asan tvc_all_tests -DTVC_SANITIZE=address
stage_done "AddressSanitizer build"
# The on-screen suites (labels ending in /gtk) run each test on an X display of its own
# (tests/support/run-on-own-display.sh), so every suite runs in one parallel pass. Pictures of a
# failed comparison go to build/asan/test-output/<test>/.
export TVC_TEST_OUTPUT_DIR="$root/build/asan/test-output"
(cd "$root/build/asan" && ctest -j "$test_jobs" --no-tests=error --output-on-failure)
stage_done "AddressSanitizer tests"

bash "$root/scripts/test-heap.sh"
stage_done "heap-checked build and tests"

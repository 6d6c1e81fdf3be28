#!/usr/bin/env bash
# The whole test run: installs the dependencies, builds the tests twice and runs them.
#  - build/tsan: ThreadSanitizer, the concurrency suites only;
#  - build/asan: AddressSanitizer + UndefinedBehaviorSanitizer, every suite (its CTest summary ends the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

# Every C++ source keeps the layout .clang-format describes.
(cd "$root" && git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror)

configure_and_build() {
  local dir=$1 target=$2; shift 2
  # -O1 with line tables only: the sanitizers' usual level, and about half the compile time of
  # -O2 -g for the Beast and Asio sources, which matters on a two-core machine.
  cmake -S "$root" -B "$root/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" "$@" >/dev/null
  cmake --build "$root/build/$dir" --target "$target" -j "$jobs"
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

configure_and_build tsan tvc_all_tests -DTVC_SANITIZE=thread -DTVC_CONCURRENCY_ONLY=ON
# ThreadSanitizer cannot map its shadow memory under every address-space randomisation setting.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
(cd "$root/build/tsan" && "${norandom[@]}" ctest -L concurrency -j "$jobs" --no-tests=error --output-on-failure)

configure_and_build asan all -DTVC_SANITIZE=address
# The GTK suites (the back end's and the program's windows on it) need an X display: one private
# Xvfb, their tests one at a time (they share the pointer).
(cd "$root/build/asan" && xvfb-run -a ctest -L '/gtk$' -j 1 --no-tests=error --output-on-failure)
(cd "$root/build/asan" && ctest -LE '/gtk$' -j "$jobs" --no-tests=error --output-on-failure)

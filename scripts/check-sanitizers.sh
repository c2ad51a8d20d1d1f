#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer with UndefinedBehaviorSanitizer (build-asan)
# and under ThreadSanitizer (build-tsan), each in its own directory, and runs it there.
#   scripts/check-sanitizers.sh [asan|tsan ...]     default both
# VORLAN_SANITIZE_JOBS (default 8) bounds the build and test jobs. Exits non-zero when a
# build fails or a test fails or a sanitizer reports (a report fails its test: ASan and
# UBSan abort, TSan exits with status 66).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${VORLAN_SANITIZE_JOBS:-8}
kinds=("$@")
[[ ${#kinds[@]} -gt 0 ]] || kinds=(asan tsan)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1}

status=0
for kind in "${kinds[@]}"; do
  case $kind in
    asan) option=-DVORLAN_SANITIZE=ON ;;
    tsan) option=-DVORLAN_TSAN=ON ;;
    *) echo "check-sanitizers: unknown kind '$kind' (asan or tsan)" >&2; exit 2 ;;
  esac
  build=build-$kind
  echo "== $kind: building in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$option" \
    -DVORLAN_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -- -j"$jobs"
  echo "== $kind: running the suite"
  if ctest --test-dir "$build" -j"$jobs" --output-on-failure; then
    echo "== $kind: clean"
  else
    echo "== $kind: FAILED" >&2
    status=1
  fi
done
exit "$status"

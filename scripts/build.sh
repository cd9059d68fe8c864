#!/usr/bin/env bash
# Configures and builds Halvern with Ninja, with tests and benchmarks:
#   scripts/build.sh              ./build, optimised: the program that scripts/run.sh starts
#   scripts/build.sh --sanitize   ./build-asan, with AddressSanitizer and UndefinedBehaviorSanitizer:
#                                 the build the test suite runs in
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
  # -O1 keeps the sanitized tests quick to build and run; -g1 gives reports their source lines.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DHALVERN_SANITIZE=ON >/dev/null
  cmake --build build-asan -j "$(nproc)"
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test offscreen, on SQLite and on a
# throwaway PostgreSQL server. Outside CI a server that cannot start skips the
# PostgreSQL rows; with CI=true it fails the run.
# The tests run in a build of their own (build-asan) under AddressSanitizer, with leak
# detection, and UndefinedBehaviorSanitizer: a memory fault, a leak or undefined
# behaviour fails the test that caused it. scripts/run.sh keeps its optimised ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --sanitize

# A fresh server folder for every run, so nothing left by an earlier run can get in the way.
export HALVERN_PG_DIR="${HALVERN_PG_DIR:-/tmp/halvern-pg-test-$$}"
rm -rf "$HALVERN_PG_DIR"
# The first free port from 54329 on (another server may hold the usual one).
if [ -z "${HALVERN_PG_PORT:-}" ]; then
  for port in $(seq 54329 54369); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      export HALVERN_PG_PORT=$port
      break
    fi
  done
fi
if url=$(bash scripts/pg-test-server.sh start); then
  export HALVERN_TEST_PG="$url"
  trap 'bash scripts/pg-test-server.sh stop; rm -rf "$HALVERN_PG_DIR"' EXIT
  echo "PostgreSQL test server: $url"
elif [ "${CI:-}" = "true" ]; then
  rm -rf "$HALVERN_PG_DIR"
  echo "The PostgreSQL test server could not start." >&2
  exit 1
else
  rm -rf "$HALVERN_PG_DIR"
  echo "No PostgreSQL test server: its test rows are skipped." >&2
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
ctest --test-dir build-asan --output-on-failure -j 2

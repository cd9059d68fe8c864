#!/usr/bin/env bash
# Installs what is missing, builds, and starts Halvern on its embedded SQLite database.
# Extra arguments go to the program, e.g.: scripts/run.sh --demo   or   scripts/run.sh --home /srv/clinic
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting Halvern on a virtual X display (xvfb-run)." >&2
  exec xvfb-run -a ./build/src/app/halvern "$@"
fi
exec ./build/src/app/halvern "$@"

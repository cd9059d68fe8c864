#!/usr/bin/env bash
# Makes the 64 MB clinic database (once) and runs the codec benchmark on it.
#   bench/run_codec_bench.sh BUILD_DIR [DATABASE]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: run_codec_bench.sh BUILD_DIR [DATABASE]}"
db="${2:-${build}/bench/clinic-64mb.db}"
[ -f "$db" ] || "$here/make_clinic_db.sh" "$db"
exec "$build/bench/bench_huffman" --file="$db" --benchmark_min_time=2

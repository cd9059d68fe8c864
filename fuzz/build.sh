#!/usr/bin/env bash
# Builds the libFuzzer targets of the backup codec with clang (no Qt needed: they use the plain
# codec and the reference implementation of the tests).
#   fuzz/build.sh [OUTDIR]            default OUTDIR: build-fuzz beside the source tree
# Run one, at most one core, e.g.:
#   OUTDIR/huffman_decode_fuzzer -max_total_time=1800 -max_len=24000 WORK_CORPUS_DIR fuzz/seeds/decode
# (libFuzzer writes new inputs into the first folder: keep the seeds second.)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="${1:-${root}/../build-fuzz}"
mkdir -p "$out"
cxx="${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++)}"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -DHALVERN_HUFFMAN_LANE_BYTES=64
       -I"$root/src" -I"$root/tests/backup" -I"$here")
for target in huffman_decode_fuzzer huffman_roundtrip_fuzzer; do
  "$cxx" "${flags[@]}" "$here/$target.cpp" "$root/src/backup/HuffmanCodec.cpp" -o "$out/$target"
  echo "built $out/$target"
done

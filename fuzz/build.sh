#!/usr/bin/env bash
# Builds the libFuzzer targets with clang: the backup codec's (no Qt needed: they use the plain
# codec and the reference implementation of the tests) and the reference-text reader's (Qt via pkg-config).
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
# The reference-text reader needs Qt's core and GUI libraries (found through pkg-config).
#   OUTDIR/rtf_reader_fuzzer -max_total_time=600 -max_len=4096 WORK_CORPUS_DIR fuzz/seeds/rtf
if pkg-config --exists Qt6Gui; then
  "$cxx" -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" $(pkg-config --cflags Qt6Gui) \
    "$here/rtf_reader_fuzzer.cpp" "$root/src/clinical/RtfReader.cpp" $(pkg-config --libs Qt6Gui) \
    -o "$out/rtf_reader_fuzzer"
  echo "built $out/rtf_reader_fuzzer"
else
  echo "Qt6Gui not found by pkg-config: rtf_reader_fuzzer skipped" >&2
fi

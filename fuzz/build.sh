#!/usr/bin/env bash
# Builds the libFuzzer targets with clang: those of the backup codec need no Qt (they use the plain
# codec and the reference implementation of the tests); the reference-text reader and the report
# template reader need Qt (found through pkg-config).
#   fuzz/build.sh [OUTDIR]            default OUTDIR: build-fuzz beside the source tree
# Run one, at most one core, e.g.:
#   OUTDIR/huffman_decode_fuzzer -max_total_time=1800 -max_len=24000 WORK_CORPUS_DIR fuzz/seeds/decode
#   OUTDIR/report_template_fuzzer -max_total_time=1800 -max_len=8000 WORK_CORPUS_DIR resources/datafolder/Reports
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
for target in huffman_decode_fuzzer huffman_roundtrip_fuzzer huffman_stream_fuzzer; do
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
# The streamed codec with 64-byte write windows, so every flush path is taken.
"$cxx" "${flags[@]}" -DHALVERN_HUFFMAN_WINDOW_BYTES=64 "$here/huffman_stream_fuzzer.cpp" \
  "$root/src/backup/HuffmanCodec.cpp" -o "$out/huffman_stream_small_window_fuzzer"
echo "built $out/huffman_stream_small_window_fuzzer"
# The report template reader needs Qt (Core and Gui).
if pkg-config --exists Qt6Gui Qt6Sql; then
  # shellcheck disable=SC2046
  "$cxx" "${flags[@]}" -fPIC $(pkg-config --cflags Qt6Gui Qt6Sql) "$here/report_template_fuzzer.cpp" \
    "$root/src/reports/ReportTemplate.cpp" "$root/src/reports/TextTemplate.cpp" \
    "$root/src/reports/SelectionFormula.cpp" "$root/src/reports/FormulaLexer.cpp" \
    "$root/src/reports/ColumnCatalogue.cpp" "$root"/src/data/*.cpp \
    "$root/src/core/DataFolder.cpp" $(pkg-config --libs Qt6Gui Qt6Sql) \
    -o "$out/report_template_fuzzer"
  echo "built $out/report_template_fuzzer"
else
  echo "Qt6Gui or Qt6Sql not found: report_template_fuzzer skipped" >&2
fi

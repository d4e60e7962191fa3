#!/usr/bin/env bash
# The import's parse of the 100,000-word manuscript DOCX beside pandoc reading the same file to JSON: time and peak
# memory of each, and the ratios against the targets.
source "$(dirname "$0")/peer-common.sh"

ours_ms=$(ORV_PARSE_BENCH_WRITE="$work/book.docx" ours_median BM_ParseManuscript)
ours_kb=$(ORV_PARSE_BENCH_DOCX="$work/book.docx" ours_peak BM_ParseManuscript)
pandoc_best -f docx -t json -o "$work/book.json" "$work/book.docx"
report "input: the 100,000-word manuscript DOCX ($(( $(stat -c %s "$work/book.docx") / 1024 )) KiB)" "$ours_ms" "$ours_kb"

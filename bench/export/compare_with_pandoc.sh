#!/usr/bin/env bash
# The manuscript DOCX of a 100,000-word book beside pandoc writing DOCX from the same text as Markdown: time and
# peak memory of each, and the ratios against the targets.
source "$(dirname "$0")/peer-common.sh"

ours_ms=$(ORV_EXPORT_BENCH_MARKDOWN="$work/book.md" ours_median BM_ManuscriptDocx)
ours_kb=$(ours_peak BM_ManuscriptDocx)
pandoc_best -f markdown -t docx -o "$work/book.docx" "$work/book.md"
report "text: $(wc -w < "$work/book.md") words of Brown-corpus fiction, 40 chapters x 3 scenes" "$ours_ms" "$ours_kb"

#!/usr/bin/env bash
# A 100,000-word book beside pandoc writing the same format from the same text as Markdown: time and peak memory
# of each, and the ratios against the targets.
#
# Usage: compare_with_pandoc.sh [docx|epub]   (docx, the manuscript, by default; epub is the self-published book)
source "$(dirname "$0")/peer-common.sh"

format=${1:-docx}
case "$format" in
  docx) benchmark=BM_ManuscriptDocx ;;
  epub) benchmark=BM_SelfPublishEpub ;;
  *) echo "usage: $0 [docx|epub]" >&2; exit 2 ;;
esac

ours_ms=$(ORV_EXPORT_BENCH_MARKDOWN="$work/book.md" ours_median "$benchmark")
ours_kb=$(ours_peak "$benchmark")
pandoc_best -f markdown -t "$format" -o "$work/book.$format" "$work/book.md"
report "text: $(wc -w < "$work/book.md") words of Brown-corpus fiction, 40 chapters x 3 scenes" "$ours_ms" "$ours_kb"

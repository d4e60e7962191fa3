#!/usr/bin/env bash
# The manuscript DOCX of a 100,000-word book beside pandoc writing DOCX from the same text as Markdown: time and
# peak memory of each, and the ratios against the targets (at most 0.25 of pandoc's time and 0.5 of its memory).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/build/bench/orv_export_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ORV_EXPORT_BENCH_MARKDOWN="$work/book.md" "$bench" --benchmark_format=json --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true > "$work/ours.json"
ours_ms=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")))' "$work/ours.json")
# Peak memory of one export on its own: the benchmark process with a single iteration.
/usr/bin/time -f "%M" -o "$work/ours.mem" "$bench" --benchmark_min_time=1x > /dev/null 2>&1 ||
  /usr/bin/time -f "%M" -o "$work/ours.mem" "$bench" --benchmark_min_time=0 > /dev/null
ours_kb=$(cat "$work/ours.mem")

best_s=""
pandoc_kb=0
for _ in 1 2 3; do
  /usr/bin/time -f "%e %M" -o "$work/pandoc.stat" pandoc -f markdown -t docx -o "$work/book.docx" "$work/book.md"
  read -r s kb < "$work/pandoc.stat"
  if [ -z "$best_s" ] || python3 -c "import sys; sys.exit(0 if $s < $best_s else 1)"; then best_s=$s; fi
  pandoc_kb=$kb
done
words=$(wc -w < "$work/book.md")
python3 - "$ours_ms" "$ours_kb" "$best_s" "$pandoc_kb" "$words" <<'PY'
import sys
ours_ms, ours_kb, pandoc_s, pandoc_kb, words = float(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
pandoc_ms = pandoc_s * 1000
print(f"text: {words} words of Brown-corpus fiction, 40 chapters x 3 scenes")
print(f"ours:   {ours_ms:9.1f} ms   peak {ours_kb / 1024:7.1f} MiB")
print(f"pandoc: {pandoc_ms:9.1f} ms   peak {pandoc_kb / 1024:7.1f} MiB")
print(f"time ratio {ours_ms / pandoc_ms:.3f} (target <= 0.25), memory ratio {ours_kb / pandoc_kb:.3f} (target <= 0.5)")
PY

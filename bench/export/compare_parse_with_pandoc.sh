#!/usr/bin/env bash
# The import's parse of the 100,000-word manuscript DOCX beside pandoc reading the same file to JSON: time and
# peak memory of each, and the ratios against the targets (at most 0.25 of pandoc's time and 0.5 of its memory).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/build/bench/orv_export_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ORV_PARSE_BENCH_WRITE="$work/book.docx" "$bench" --benchmark_filter=BM_ParseManuscript --benchmark_format=json \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true > "$work/ours.json"
ours_ms=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")))' "$work/ours.json")
# Peak memory of one parse of the file on its own.
export ORV_PARSE_BENCH_DOCX="$work/book.docx"
/usr/bin/time -f "%M" -o "$work/ours.mem" "$bench" --benchmark_filter=BM_ParseManuscript --benchmark_min_time=1x \
  > /dev/null 2>&1 ||
  /usr/bin/time -f "%M" -o "$work/ours.mem" "$bench" --benchmark_filter=BM_ParseManuscript --benchmark_min_time=0 \
  > /dev/null
unset ORV_PARSE_BENCH_DOCX
ours_kb=$(cat "$work/ours.mem")

best_s=""
pandoc_kb=0
for _ in 1 2 3; do
  /usr/bin/time -f "%e %M" -o "$work/pandoc.stat" pandoc -f docx -t json -o "$work/book.json" "$work/book.docx"
  read -r s kb < "$work/pandoc.stat"
  if [ -z "$best_s" ] || python3 -c "import sys; sys.exit(0 if $s < $best_s else 1)"; then best_s=$s; fi
  pandoc_kb=$kb
done
python3 - "$ours_ms" "$ours_kb" "$best_s" "$pandoc_kb" "$(stat -c %s "$work/book.docx")" <<'PY'
import sys
ours_ms, ours_kb, pandoc_s, pandoc_kb, size = float(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
pandoc_ms = pandoc_s * 1000
print(f"input: the 100,000-word manuscript DOCX ({size / 1024:.0f} KiB)")
print(f"ours:   {ours_ms:9.1f} ms   peak {ours_kb / 1024:7.1f} MiB")
print(f"pandoc: {pandoc_ms:9.1f} ms   peak {pandoc_kb / 1024:7.1f} MiB")
print(f"time ratio {ours_ms / pandoc_ms:.3f} (target <= 0.25), memory ratio {ours_kb / pandoc_kb:.3f} (target <= 0.5)")
PY

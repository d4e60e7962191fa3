# Shared by the compare_*.sh scripts: one of our benchmarks beside a pandoc run on the same input, timed and
# measured alike, and one report of the ratios against the targets (at most 0.25 of pandoc's time, 0.5 of its memory).
# Sourced; sets root, bench and work (removed on exit).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench="$root/build/bench/orv_export_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ours_median FILTER: the median wall time in ms of the benchmark over three repetitions.
ours_median() {
  "$bench" --benchmark_filter="$1" --benchmark_format=json --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true > "$work/ours.json"
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")))' "$work/ours.json"
}

# ours_peak FILTER: the peak memory in KiB of the benchmark process running a single iteration.
ours_peak() {
  /usr/bin/time -f "%M" -o "$work/ours.mem" "$bench" --benchmark_filter="$1" --benchmark_min_time=1x > /dev/null 2>&1 ||
    /usr/bin/time -f "%M" -o "$work/ours.mem" "$bench" --benchmark_filter="$1" --benchmark_min_time=0 > /dev/null
  cat "$work/ours.mem"
}

# pandoc_best ARGS...: the best of three pandoc runs; sets pandoc_s (seconds) and pandoc_kb (peak KiB).
pandoc_best() {
  pandoc_s=""
  pandoc_kb=0
  local s kb
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/pandoc.stat" pandoc "$@"
    read -r s kb < "$work/pandoc.stat"
    if [ -z "$pandoc_s" ] || python3 -c "import sys; sys.exit(0 if $s < $pandoc_s else 1)"; then pandoc_s=$s; fi
    pandoc_kb=$kb
  done
}

# report INPUT-LINE OURS_MS OURS_KB: prints both figures and the ratios, with pandoc's from pandoc_best.
report() {
  python3 - "$1" "$2" "$3" "$pandoc_s" "$pandoc_kb" <<'PY'
import sys
line, ours_ms, ours_kb, pandoc_s, pandoc_kb = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
pandoc_ms = pandoc_s * 1000
print(line)
print(f"ours:   {ours_ms:9.1f} ms   peak {ours_kb / 1024:7.1f} MiB")
print(f"pandoc: {pandoc_ms:9.1f} ms   peak {pandoc_kb / 1024:7.1f} MiB")
print(f"time ratio {ours_ms / pandoc_ms:.3f} (target <= 0.25), memory ratio {ours_kb / pandoc_kb:.3f} (target <= 0.5)")
PY
}

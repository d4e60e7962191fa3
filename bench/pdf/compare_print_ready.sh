#!/usr/bin/env bash
# The print-ready PDF of the 100,000-word book (6 x 9, drop caps, contents, hyphenation, running heads) beside
# WeasyPrint setting an HTML rendition of the same book and LibreOffice converting our print-ready DOCX of it, in one
# run: wall time of each (our median of RUNS, the peers' best of RUNS), our peak memory, and the ratios against the
# targets (<= 3 s, <= 0.25 of WeasyPrint, <= 0.5 of LibreOffice, <= 150 MB).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench="$root/build/bench/orv_pdf_bench"
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in weasyprint soffice pdfinfo /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "compare_print_ready: $tool is not installed (scripts/setup)" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "compare_print_ready: build orv_pdf_bench first" >&2; exit 1; }

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }

# best_of OUT_PDF COMMAND...: the best wall time in seconds of RUNS runs and that run's peak KiB; the PDF must exist.
best_of() {
  local out=$1 s kb
  shift
  best_s=""
  best_kb=0
  for _ in $(seq "$runs"); do
    rm -f "$out"
    /usr/bin/time -f "%e %M" -o "$work/peer.stat" "$@" > "$work/peer.log" 2>&1 ||
      { echo "compare_print_ready: failed: $*" >&2; tail -20 "$work/peer.log" >&2; exit 1; }
    [ -s "$out" ] || { echo "compare_print_ready: $1 made no PDF: $*" >&2; exit 1; }
    read -r s kb < <(tail -1 "$work/peer.stat")
    if [ -z "$best_s" ] || python3 -c "import sys; sys.exit(0 if $s < $best_s else 1)"; then
      best_s=$s
      best_kb=$kb
    fi
  done
}

# Ours, timed inside the process (the request is built before the clock starts, as the peers' inputs are files);
# the same run writes the peers' inputs first.
ORV_PDF_BENCH_PRINT_DOCX="$work/book.docx" ORV_PDF_BENCH_HTML="$work/book.html" \
  ORV_PDF_BENCH_PRINT_OUT="$work/ours.pdf" "$bench" --benchmark_filter=BM_PrintReadyPdf$ \
  --benchmark_format=json --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  > "$work/ours.json" 2> "$work/ours.err"
ours=$(python3 - "$work/ours.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
errors = [b.get("error_message", "") for b in d["benchmarks"] if b.get("error_occurred")]
if errors:
    print("error " + errors[0].replace("\n", " "))
else:
    print(next(b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")))
PY
)
ours_kb=0
if [[ $ours != error* ]]; then
  [ -s "$work/ours.pdf" ] || { echo "compare_print_ready: our benchmark wrote no PDF" >&2; exit 1; }
  # A process of its own that runs one export, so the peak is ours alone (no DOCX or HTML written in it).
  /usr/bin/time -v -o "$work/ours.mem" "$bench" --benchmark_filter=BM_PrintReadyPdf$ --benchmark_min_time=1x \
    > /dev/null 2>&1 ||
    /usr/bin/time -v -o "$work/ours.mem" "$bench" --benchmark_filter=BM_PrintReadyPdf$ --benchmark_min_time=0 \
      > /dev/null 2>&1
  ours_kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/ours.mem")
fi
[ -s "$work/book.docx" ] && [ -s "$work/book.html" ] || { echo "compare_print_ready: no peer inputs" >&2; exit 1; }

best_of "$work/weasy.pdf" weasyprint "$work/book.html" "$work/weasy.pdf"
weasy_s=$best_s
weasy_kb=$best_kb

# A profile of its own, warmed once, so a running LibreOffice or a first-start migration does not skew the timings.
profile="file://$work/profile"
soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/warm" "$work/book.docx" \
  > /dev/null 2>&1 || true
best_of "$work/lo/book.pdf" soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/lo" \
  "$work/book.docx"
office_s=$best_s
office_kb=$best_kb

ours_pages=0
[ -s "$work/ours.pdf" ] && ours_pages=$(pages "$work/ours.pdf")
python3 - "$ours" "$ours_kb" "$ours_pages" "$weasy_s" "$weasy_kb" "$(pages "$work/weasy.pdf")" "$office_s" \
  "$office_kb" "$(pages "$work/lo/book.pdf")" "$runs" <<'PY'
import sys
ours, ours_kb, ours_pages, weasy_s, weasy_kb, weasy_pages, office_s, office_kb, office_pages, runs = sys.argv[1:]
weasy_ms, office_ms = float(weasy_s) * 1000, float(office_s) * 1000
def verdict(ok):
    return "met" if ok else "MISSED"
print("book: 100,000 words of Brown-corpus fiction, 40 chapters x 3 scenes, print-ready 6 x 9 in, drop caps,")
print("      contents, hyphenation, running heads, right-hand chapter starts")
print(f"WeasyPrint:  {weasy_ms:9.1f} ms   peak {int(weasy_kb) / 1024:7.1f} MiB   {weasy_pages} pages (HTML rendition, best of {runs})")
print(f"LibreOffice: {office_ms:9.1f} ms   peak {int(office_kb) / 1024:7.1f} MiB   {office_pages} pages (our print-ready DOCX to PDF, headless, warm profile, best of {runs})")
if ours.startswith("error"):
    print(f"ours:        not measured: {ours[6:]}")
    sys.exit(0)
ours_ms, peak_mb = float(ours), int(ours_kb) * 1024 / 1e6
print(f"ours:        {ours_ms:9.1f} ms   peak {int(ours_kb) / 1024:7.1f} MiB   {ours_pages} pages (median of {runs})")
print(f"time {ours_ms / 1000:.2f} s (target <= 3 s): {verdict(ours_ms <= 3000)}")
print(f"ratio to WeasyPrint {ours_ms / weasy_ms:.3f} (target <= 0.25): {verdict(ours_ms <= 0.25 * weasy_ms)}")
print(f"ratio to LibreOffice {ours_ms / office_ms:.3f} (target <= 0.5): {verdict(ours_ms <= 0.5 * office_ms)}")
print(f"peak memory {peak_mb:.1f} MB (target <= 150 MB): {verdict(peak_mb <= 150)}")
PY

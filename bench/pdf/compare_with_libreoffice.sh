#!/usr/bin/env bash
# The manuscript PDF of the 100,000-word book beside LibreOffice converting our manuscript DOCX of the same book to
# PDF: wall time of each (our median of three, LibreOffice's best of three) and the ratio against the target (0.5).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench="$root/build/bench/orv_pdf_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ORV_PDF_BENCH_DOCX="$work/book.docx" ORV_PDF_BENCH_OUT="$work/ours.pdf" "$bench" \
  --benchmark_filter=BM_ManuscriptPdf --benchmark_format=json --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true > "$work/ours.json"
ours_ms=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")))' "$work/ours.json")

# A profile of its own, so a running LibreOffice or a first-start migration does not skew the timings.
profile="file://$work/profile"
soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/warm" "$work/book.docx" > /dev/null 2>&1
office_s=""
for _ in 1 2 3; do
  /usr/bin/time -f "%e" -o "$work/office.time" soffice -env:UserInstallation="$profile" --headless \
    --convert-to pdf --outdir "$work/lo" "$work/book.docx" > /dev/null 2>&1
  s=$(cat "$work/office.time")
  if [ -z "$office_s" ] || python3 -c "import sys; sys.exit(0 if $s < $office_s else 1)"; then office_s=$s; fi
done

python3 - "$ours_ms" "$office_s" "$(pdfinfo "$work/ours.pdf" | awk '/^Pages:/ {print $2}')" \
  "$(pdfinfo "$work/lo/book.pdf" | awk '/^Pages:/ {print $2}')" <<'PY'
import sys
ours_ms, office_ms = float(sys.argv[1]), float(sys.argv[2]) * 1000
print("book: 100,000 words of Brown-corpus fiction, 40 chapters x 3 scenes, standard manuscript, US Letter")
print(f"ours:        {ours_ms:9.1f} ms   {sys.argv[3]} pages")
print(f"LibreOffice: {office_ms:9.1f} ms   {sys.argv[4]} pages (DOCX to PDF, headless, warm profile)")
print(f"time ratio {ours_ms / office_ms:.3f} (target <= 0.5)")
PY

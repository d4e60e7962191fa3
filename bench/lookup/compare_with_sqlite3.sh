#!/usr/bin/env bash
# lookupWord's WordNet half beside the sqlite3 shell running the same statements on the same database file: the
# shell once per lookup as a process (start, open, query), and the same statements repeated inside one warm shell
# (".timer on", summed per lookup). Prints milliseconds per word and the ratios against the targets
# (warm p95 <= 2x the shell's time, first call <= 50 ms).
# Usage: bench/lookup/compare_with_sqlite3.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
db="$build/wordnet.31.min.sqlite"
bench="$build/bench/orv_lookup_bench"
[ -f "$db" ] || { echo "no lexical database at $db" >&2; exit 1; }
command -v sqlite3 > /dev/null || { echo "the sqlite3 shell is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-60}

pos="CASE s.pos WHEN 'n' THEN 'noun' WHEN 'v' THEN 'verb' WHEN 'a' THEN 'adjective' WHEN 's' THEN 'adjective' WHEN 'r' THEN 'adverb'"

# word|candidates (as the service's rule-based guess gives them)|lemmas (as the bench's label reports them)
cases=(
  "break|'break'|'break'"
  "running|'running','runn','run','runne'|'running','run'"
  "set|'set'|'set'"
  "good|'good'|'good'"
  "zorblatt|'zorblatt'|'zorblatt'"
)

statements() {  # word candidates lemmas
  local word=$1 candidates=$2 lemmas=$3
  echo "SELECT DISTINCT lemma FROM morphology WHERE morph = '$word' COLLATE NOCASE UNION SELECT lemma FROM words WHERE lemma = '$word' COLLATE NOCASE;"
  if [ "$candidates" != "'$word'" ]; then
    echo "SELECT lemma FROM words WHERE lemma COLLATE NOCASE IN ($candidates);"
  fi
  echo "SELECT s.definition, $pos ELSE COALESCE(s.pos, 'unknown') END, se.tagcount FROM words w JOIN senses se ON se.wordid = w.wordid JOIN synsets s ON s.synsetid = se.synsetid WHERE w.lemma COLLATE NOCASE IN ($lemmas);"
  echo "SELECT s.synsetid, s.definition, $pos ELSE 'unknown' END, w2.lemma, se2.tagcount FROM words w1 JOIN senses se1 ON se1.wordid = w1.wordid JOIN synsets s ON s.synsetid = se1.synsetid JOIN senses se2 ON se2.synsetid = s.synsetid JOIN words w2 ON w2.wordid = se2.wordid WHERE w1.lemma COLLATE NOCASE IN ($lemmas) AND w2.wordid <> w1.wordid ORDER BY s.synsetid, se2.tagcount DESC, w2.lemma;"
  echo "SELECT s.synsetid, s.definition, $pos ELSE 'unknown' END, w2.lemma, se2.tagcount FROM words w1 JOIN senses se1 ON se1.wordid = w1.wordid JOIN synsets s ON s.synsetid = se1.synsetid JOIN lexlinks l ON l.word1id = w1.wordid AND l.synset1id = s.synsetid JOIN linktypes lt ON lt.linkid = l.linkid AND lt.link = 'antonym' JOIN words w2 ON w2.wordid = l.word2id JOIN senses se2 ON se2.wordid = w2.wordid AND se2.synsetid = l.synset2id WHERE w1.lemma COLLATE NOCASE IN ($lemmas) ORDER BY s.synsetid, se2.tagcount DESC, w2.lemma;"
}

"$bench" --benchmark_format=json > "$work/ours.json" 2> /dev/null

for entry in "${cases[@]}"; do
  IFS='|' read -r word candidates lemmas <<< "$entry"
  statements "$word" "$candidates" "$lemmas" > "$work/$word.sql"
  # One process per lookup, as a caller without a connection of its own would run it.
  sqlite3 -readonly "$db" < "$work/$word.sql" > /dev/null
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    sqlite3 -readonly "$db" < "$work/$word.sql" > /dev/null
    echo $(( $(date +%s%N) - start )) >> "$work/$word.process"
  done
  # The same statements again and again inside one shell: the shell's own query time, warm.
  { echo ".timer on"; for ((i = 0; i <= runs; i++)); do echo "SELECT 'lookup-$i';"; cat "$work/$word.sql"; done; } \
    > "$work/$word.warm.sql"
  sqlite3 -readonly "$db" < "$work/$word.warm.sql" > "$work/$word.warm.out"
done

python3 - "$work" "${cases[@]}" <<'PY'
import json, re, sys, statistics
work, cases = sys.argv[1], [c.split('|')[0] for c in sys.argv[2:]]
ours = {}
for b in json.load(open(f"{work}/ours.json"))["benchmarks"]:
    m = re.match(r"BM_Lookup(Warm|FirstCall)/(\d+)/.*_(median|p95|max)$", b["name"])
    if m:
        ours[(m[1], cases[int(m[2])], m[3])] = b["real_time"] / 1000.0  # us -> ms
def p95(values):
    values = sorted(values)
    return values[min(len(values) - 1, int(0.95 * len(values)))]
print(f"{'word':10} {'ours warm p50/p95':>18} {'first max':>10} {'shell proc p50/p95':>19} {'shell warm p50/p95':>19} {'p95/proc':>9} {'p95/warm':>9}")
for word in cases:
    process = [int(l) / 1e6 for l in open(f"{work}/{word}.process")]
    # Sum the statement times between the markers; the first lookup warms the shell and is dropped.
    lookups, current = [], None
    for line in open(f"{work}/{word}.warm.out"):
        if line.startswith("lookup-"):
            if current is not None: lookups.append(current)
            current = 0.0
        m = re.match(r"Run Time: real ([0-9.]+)", line)
        if m and current is not None: current += float(m[1]) * 1000.0
    lookups.append(current)
    warm = lookups[1:]
    ow50, ow95, of = ours[("Warm", word, "median")], ours[("Warm", word, "p95")], ours[("FirstCall", word, "max")]
    print(f"{word:10} {ow50:8.2f}/{ow95:<8.2f} {of:10.2f} {statistics.median(process):9.2f}/{p95(process):<8.2f} "
          f"{statistics.median(warm):9.2f}/{p95(warm):<8.2f} {ow95 / p95(process):9.2f} {ow95 / p95(warm):9.2f}")
print("targets: ours warm p95 <= 2x the shell's time; first call <= 50 ms")
PY

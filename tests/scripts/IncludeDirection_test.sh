#!/bin/sh
# The include-direction check passes on the tree and fails on a copy with one forbidden include planted, per rule.
set -eu
root=$1
check="$root/scripts/checks/include-direction"
copy=$(mktemp -d "${TMPDIR:-/tmp}/orrinvale-include-direction-XXXXXX")
trap 'rm -rf "$copy"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

"$check" "$root" || fail "the tree itself does not pass"

# Only the sources the check reads, so the copy stays small.
(cd "$root" && find base json imaging host wire storage checker export app tools tests bench resources \
   -name node_modules -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print) |
  (cd "$root" && xargs cp --parents -t "$copy")
"$check" "$copy" >/dev/null || fail "the copy does not pass before anything is planted"

# Each row: a file to plant in, the line to plant, and what the check must name.
planted=0
while IFS='|' read -r file line expected; do
  [ -n "$file" ] || continue
  cp "$copy/$file" "$copy/$file.orig"
  printf '%s\n' "$line" >>"$copy/$file"
  if output=$("$check" "$copy"); then
    fail "no fault reported for '$line' in $file"
  fi
  echo "$output" | grep -q "$expected" || fail "the report for $file does not name '$expected': $output"
  mv "$copy/$file.orig" "$copy/$file"
  planted=$((planted + 1))
done <<'ROWS'
export/zip/ZipWriter.cpp|#include "app/library/WorldArchive.h"|export/zip/ZipWriter.cpp
export/delta/QuillDeltaJson.cpp|#include "host/Brask.h"|may not include host/Brask.h
checker/Checker.cpp|#include "storage/Connection.h"|checker may not include
base/AtomicFile.cpp|#include "json/Json.h"|base may not include
json/JsonWriter.cpp|#include "wire/WireCatalogue.h"|json may not include
host/Brask.cpp|#include "host/native/GtkWebview.h"|host may not include host/native
host/Brask.cpp|#include <gtk/gtk.h>|toolkit header gtk/gtk.h
app/manuscript/SceneService.cpp|#include <webkit2/webkit2.h>|toolkit header
storage/Connection.cpp|#include "app/startup/Config.h"|storage may not include
ROWS
[ "$planted" -ge 9 ] || fail "only $planted rows ran"

mkdir -p "$copy/stray" && echo '#include "app/Main.h"' >"$copy/stray/Stray.cpp"
if "$check" "$copy" >/dev/null; then fail "a folder with no row passed"; fi
echo "include-direction: $planted planted includes refused, the tree passes"

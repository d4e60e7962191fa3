#!/bin/sh
# The runtime-inputs check on a made-up build folder: a file the program opens, or one lying in a folder it reads
# from, that its target does not build is reported by name; once the target builds them, the same program passes.
set -eu
root=$1
check="$root/scripts/checks/runtime-inputs"
build=$(mktemp -d "${TMPDIR:-/tmp}/orrinvale-runtime-inputs-test-XXXXXX")
trap 'rm -rf "$build"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

command -v strace >/dev/null && command -v ninja >/dev/null || { echo "skipped: strace or ninja missing"; exit 0; }

# A stand-in for the command-line twin: it reads two files beside itself and answers the session's calls.
mkdir -p "$build/Resources"
echo made >"$build/source.txt"
cat >"$build/orrinvale-cli" <<'CLI'
#!/bin/sh
here=$(dirname "$0")
cat "$here/Resources/made.txt" "$here/Resources/stray.txt" >/dev/null 2>&1 || true
tab=$(printf '\t')
while IFS="$tab" read -r name args; do
  case $name in
    getSceneBreakImages) printf '0\t{"images":["%s/Resources/SceneBreaks/1.png"]}\n' "$here" ;;
    getWorlds | getBookSummaries | getDrafts | getChapters | getScenes) printf '0\t[{"id":1}]\n' ;;
    lookupWord) printf '0\t{"definitions":[{"word":"lantern"}]}\n' ;;
    export) printf '0\t{"success":true,"message":null}\n' ;;
    getLocationsWithMaps) printf '0\t{"locations":[]}\n' ;;
    *) printf '0\t{}\n' ;;
  esac
done
CLI
chmod +x "$build/orrinvale-cli"

# As CMake writes it: the executable waits for a custom target that gathers the files.
graph() {
  cat >"$build/build.ninja" <<NINJA
rule copy
  command = cp \$in \$out
build Resources/made.txt: copy source.txt
build Resources/stray.txt: copy source.txt
build Resources/Fallback/unopened.txt: copy source.txt
build runtime_files: phony $1
build orrinvale: copy source.txt || runtime_files
NINJA
}

mkdir -p "$build/Resources/Fallback"
echo unopened >"$build/Resources/Fallback/unopened.txt"
graph "Resources/made.txt"
if output=$("$check" "$build"); then fail "files the target does not build were not reported"; fi
for name in Resources/stray.txt Resources/Fallback/unopened.txt; do
  echo "$output" | grep -q "reads $name, which target orrinvale does not build" ||
    fail "the report does not name $name: $output"
done
echo "$output" | grep -q "made.txt" && fail "a file the target builds was reported: $output"

graph "Resources/made.txt Resources/stray.txt Resources/Fallback/unopened.txt"
output=$("$check" "$build") || fail "the check fails although the target builds both files: $output"
echo "runtime-inputs check: both cases pass"

#!/bin/sh
# The built program as a new user meets it, in a real window: a page of our own calls what a first session does
# (version, settings, a word lookup, the ornaments, the sample world's book exported as DOCX and PDF), the save
# dialogs are answered by keyboard as a user would, and closing leaves no process, lock or socket behind.
# Run on a virtual display with a window manager: xvfb-run ... with-window-manager.sh FirstRunWindow_test.sh BUILD
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)

pid=""
fail() {
  echo "FAIL: $*"
  [ -z "$pid" ] || { kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  [ -f "$home/.local/share/Orrinvale/Logs/orrinvale.log" ] && cat "$home/.local/share/Orrinvale/Logs/orrinvale.log"
  exit 1
}
command -v xdotool >/dev/null || { echo "skipped: xdotool is not installed"; exit 0; }

# The program finds its page and its files beside itself: a folder on the build's file system holding a hard link
# of the executable, our page as wwwroot/, and links to everything else the build laid out.
work=$(mktemp -d "$build/firstrun-XXXXXX")
trap 'rm -rf "$work"' EXIT
app="$work/app"
home="$work/home"
out="$work/out"
mkdir -p "$app/wwwroot" "$home" "$out" "$work/bin"
mkdir -m 700 "$work/run"
socket="$work/run/brask-orrinvale-$(id -un).sock"
ln "$build/orrinvale" "$app/orrinvale" 2>/dev/null || cp "$build/orrinvale" "$app/orrinvale"
for entry in "$build"/*; do
  name=$(basename "$entry")
  case $name in orrinvale | wwwroot | firstrun-*) continue ;; esac
  ln -s "$entry" "$app/$name"
done
cp "$here/index.html" "$app/wwwroot/index.html"

# The page's report arrives as the address of an external link, through the first xdg-open on the path.
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$work/report.partial" && mv "$work/report.partial" "$work/report"
SCRIPT
chmod +x "$work/bin/xdg-open"

env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" XDG_RUNTIME_DIR="$work/run" \
  PATH="$work/bin:$PATH" \
  "$app/orrinvale" >"$work/stdout" 2>"$work/stderr" &
pid=$!

# Each export asks for a file: type its full path into the save dialog's name field and press Enter.
for name in manuscript.docx manuscript.pdf book.pdf; do
  dialog=$(timeout 120 xdotool search --sync --onlyvisible --name '^Save File$' | head -n 1)
  [ -n "$dialog" ] || fail "no save dialog for $name"
  # Real key presses to the focused window: GTK ignores keys sent to a window from outside.
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 5 "$out/$name"
  sleep 0.3
  xdotool key Return
  waited=0
  # The next export's dialog may already be up: wait for this one to go.
  while xdotool search --onlyvisible --name '^Save File$' 2>/dev/null | grep -qx "$dialog"; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || fail "the save dialog for $name stayed open"
  done
done

waited=0
while [ ! -f "$work/report" ]; do
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its page reported: $(cat "$work/stderr")"
  sleep 0.2
  waited=$((waited + 1))
  [ "$waited" -lt 600 ] || fail "the page never reported"
done
report=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.argv[1].split("?", 1)[1]))' \
  "$(cat "$work/report")")
echo "$report"
for line in "lookup ok" "ornaments 1.png,2.png,3.png" "export 0/1 ok" "export 0/0 ok" "export 1/0 ok"; do
  echo "$report" | grep -q "^$line" || fail "the page did not report '$line'"
done
unzip -p "$out/manuscript.docx" word/document.xml | grep -q '<w:body>' || fail "manuscript.docx has no document body"
for pdf in manuscript.pdf book.pdf; do
  pdfinfo "$out/$pdf" >/dev/null || fail "$pdf is not a PDF"
done
pdffonts "$out/book.pdf" | grep -q 'yes yes' || fail "book.pdf embeds no font subset"
pdfimages -list "$out/book.pdf" | grep -q ' image ' || fail "book.pdf holds no ornament image"

[ -S "$socket" ] || fail "the running program listens on no handoff socket at $socket"

# The user closes the window: the page confirms, and the program ends leaving nothing behind.
# The window manager's close shortcut sends the window the same request as its close button.
window=$(xdotool search --pid "$pid" --name '^Orrinvale$' | head -n 1)
[ -n "$window" ] || fail "no window titled Orrinvale"
xdotool windowactivate --sync "$window" key alt+F4
waited=0
while kill -0 "$pid" 2>/dev/null; do
  sleep 0.2
  waited=$((waited + 1))
  [ "$waited" -lt 300 ] || { kill "$pid"; fail "the program did not end after the close"; }
done
wait "$pid" || fail "the program exited with status $?: $(cat "$work/stderr")"
lock="$home/.local/share/Brask/orrinvale/instance.lock"
if [ -e "$lock" ] && command -v flock >/dev/null && ! flock -n "$lock" true; then fail "the instance lock is still held"; fi
[ ! -e "$socket" ] || fail "the handoff socket was left behind"
pgrep -f "$app/" >/dev/null && fail "a process of the program outlived it"
echo "first run: the page's calls, exports and close all passed"

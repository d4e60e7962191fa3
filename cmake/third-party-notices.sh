#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES.txt from the Debian copyright files of every package whose shared libraries the
# executable loads, plus any extra packages named after the output path (data the program ships).
# Usage: third-party-notices.sh EXECUTABLE OUTPUT [PACKAGE...]
set -euo pipefail
exe=$1
out=$2
shift 2

mapfile -t libs < <(ldd "$exe" | awk '/=>/ && $3 ~ /^\// {print $3}')
resolved=()
for lib in "${libs[@]}"; do
  real=$(readlink -f "$lib")
  # On merged-/usr systems dpkg records /usr/lib paths while the loader reports /lib ones.
  for path in "$lib" "$real"; do
    resolved+=("$path")
    case "$path" in /lib/*|/lib64/*) resolved+=("/usr$path") ;; esac
  done
done

packages=("$@")
if ((${#resolved[@]})); then
  # dpkg -S knows the path a package installed, which may be the symlink or its target.
  mapfile -t -O "${#packages[@]}" packages < <(dpkg -S "${resolved[@]}" 2>/dev/null | cut -d: -f1 | sort -u)
fi
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sed '/^$/d' | sort -u)

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
  echo "Orrinvale includes or links the following third-party software."
  echo "Each section reproduces the copyright and licence file of one Debian package."
  for pkg in "${packages[@]}"; do
    file="/usr/share/doc/$pkg/copyright"
    [ -f "$file" ] || continue
    echo
    echo "================================================================================"
    echo "$pkg"
    echo "================================================================================"
    cat "$file"
  done
} > "$tmp"
mv "$tmp" "$out"
trap - EXIT

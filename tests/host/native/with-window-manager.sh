#!/bin/sh
# Runs a command on the virtual display with a window manager, which window states (maximize, fullscreen) need.
set -u
manager=""
if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
fi
"$@"
status=$?
if [ -n "$manager" ]; then
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
fi
exit "$status"

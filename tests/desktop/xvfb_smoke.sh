#!/usr/bin/env bash
# The demo on a real X server (Xvfb, openbox), driven by xdotool as a user would:
# Ctrl+F opens one "Find..." box, Esc closes it and no second one follows; Esc in the
# main window ends the program with status 0.
#   xvfb_smoke.sh PATH-TO-korvane-demo
set -uo pipefail
demo="$1"
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A display number nobody uses now; Xvfb refuses one that another server took meanwhile.
display=""
for n in $(seq 140 239); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    pids+=("$xvfb")
    break
  fi
done
[ -n "$display" ] || fail "no free display for Xvfb"
export DISPLAY="$display"
echo "display $DISPLAY"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" "$demo" >"$work/demo.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Items - korvane demo$' | head -1)
[ -n "$main" ] || { cat "$work/demo.log"; fail "the demo window did not appear"; }
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.5

xdotool key --clearmodifiers ctrl+f
find=$(timeout 10 xdotool search --sync --onlyvisible --name '^Find\.\.\.$' | head -1)
[ -n "$find" ] || fail "Ctrl+F opened no \"Find...\" box"
sleep 0.3
xdotool key --clearmodifiers Escape
sleep 1.5
if xdotool search --onlyvisible --name '^Find\.\.\.$' >/dev/null; then
  fail "a second \"Find...\" box opened after the first was closed"
fi
echo "Ctrl+F: one box"

xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key --clearmodifiers Escape
for _ in $(seq 100); do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$demo_pid" 2>/dev/null; then
  fail "Esc unloaded the window but the program is still running"
fi
wait "$demo_pid"
status=$?
[ "$status" -eq 0 ] || { cat "$work/demo.log"; fail "the demo ended with status $status"; }
echo "Esc: the program ended with status 0"

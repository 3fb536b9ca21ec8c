#!/bin/sh
# Runs a window test program (its command line follows) on a real X server of
# its own: Xvfb at 2560x1440 on a free display (-displayfd), the xcb platform.
# Exit 77 (skipped) where Xvfb is not installed.
[ -x /usr/bin/Xvfb ] || { echo "under_xvfb: skipped, Xvfb is not installed (xvfb)"; exit 77; }
fifo=$(mktemp -u) && mkfifo "$fifo" || exit 1
/usr/bin/Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$xvfb"
wait "$xvfb" 2>/dev/null
exit $status

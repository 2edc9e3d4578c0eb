#!/usr/bin/env bash
# With a real tray host the icon and its menu are widgets: the program must still end cleanly.
set -u
program=$1
command -v xvfb-run >/dev/null && command -v trayer >/dev/null || { echo "SKIP: needs xvfb-run and trayer"; exit 0; }
cat >inner.sh <<'INNER'
#!/usr/bin/env bash
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 40 &
tray=$!
sleep 1
unset QT_QPA_PLATFORM
# The X11 path loads the GL driver, whose few allocations stay behind in a module it unloads
# again, where no suppression can name them, and libxkbcommon-x11 hands strndup buffers without
# a terminating zero; our own code is checked strictly by every other test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:strict_string_checks=0"
"$1" >program.log 2>&1 &
pid=$!
sleep 4
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "FAIL: SIGTERM did not end the program"; kill "$tray"; exit 1; }
wait "$pid"
rc=$?
kill "$tray"
[ "$rc" -eq 0 ] || { tail -20 program.log; echo "FAIL: exit code $rc with a tray host"; exit 1; }
echo PASS
INNER
chmod +x inner.sh
timeout 90 xvfb-run -a -s "-screen 0 1024x700x24" ./inner.sh "$program"

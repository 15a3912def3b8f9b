#!/usr/bin/env bash
# Drives the real editor under X (Xvfb): opening a file from the command line,
# quitting through the close box, the automatic backup at the first event more
# than 60 seconds after loading (the clock is moved through a file the editor
# reads, nothing sleeps a minute), the backup offered after a crash, and the
# close box while a modal dialog is open. A second editor started meanwhile
# leaves the first one's backup alone.
# Usage: zorled_program_test.sh ZORLED CLOSE_WINDOW FIXTURES
set -u
ZORLED=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")
FIXTURES=$(realpath "$3")

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null
  [ -n "${second:-}" ] && kill -9 "$second" 2>/dev/null
  exit 1
}

. "$(dirname "$0")/x_test_lib.sh"
x_begin_test
export ZORLED_TEST_CLOCK_FILE=$work/clock
# GTK keeps its settings in memory: no desktop bus under Xvfb.
export GSETTINGS_BACKEND=memory
echo 0 > "$ZORLED_TEST_CLOCK_FILE"
prefs=$XDG_CONFIG_HOME/ZorlED
mkdir -p "$work/games"
cp "$FIXTURES/gamefiles/castle.zorlan" "$work/games/castle.zorlan"

# Waits for the editor's window whose whole title is $1; prints its id.
window() { x_wait_window "$1" "$pid"; }
# Waits for the editor to end; gives its exit code.
ended() { x_wait_ended "$pid"; }

# 1. A file named relative to the folder the user is in opens with its title.
(cd "$work/games" && exec "$ZORLED" castle.zorlan) &
pid=$!
win=$(window "ZorlED - Castle") || fail "no window titled 'ZorlED - Castle'"

# 2. The close box quits and writes zorled.ini with its keys in order.
"$CLOSE_WINDOW" "$win"
ended; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after the close box"
[ -f "$prefs/zorled.ini" ] || fail "no zorled.ini in $prefs"
keys=$(grep -v '^;' "$prefs/zorled.ini" | sed 's/ *=.*//' | tr '\n' ' ')
expected="WinX WinY WinW WinH WinMax MouseWheelZoom LastPath LastFile LastZone Executable RecentSize RecentFile1 RecentFile2 RecentFile3 RecentFile4 RecentFile5 ScriptFont ScriptFontSize ScriptBackground ScriptNormal ScriptNode ScriptAttrib ScriptValue ScriptComment ScriptLineNumber ScriptLineBack ScriptInactive ScriptSpecial "
[ "$keys" = "$expected" ] || fail "keys of zorled.ini: $keys"
head -1 "$prefs/zorled.ini" | grep -q '^; ZorlED 1.3$' || fail "first line of zorled.ini"
grep -q "^LastFile = $work/games/castle.zorlan\$" "$prefs/zorled.ini" || fail "LastFile is not absolute"
grep -q "^RecentFile1 = $work/games/castle.zorlan\$" "$prefs/zorled.ini" || fail "RecentFile1"

# 3. Started without a file, it reopens LastFile. 61 seconds later (on the
#    editor's clock) the next event writes the backup; none before it.
"$ZORLED" &
pid=$!
win=$(window "ZorlED - Castle") || fail "LastFile was not reopened"
xdotool mousemove --window "$win" 100 100 mousemove --window "$win" 120 110
# Every event so far (the moves, and the window's own showing and sizing) must be
# handled before the clock moves on: they all count as events.
x_wait_idle "$pid" || fail "the editor does not settle"
[ -e "$prefs/castle.zorlan.tmp" ] && fail "a backup before 60 seconds"
echo 61 > "$ZORLED_TEST_CLOCK_FILE"
x_wait_idle "$pid" || fail "the editor does not settle"
[ -e "$prefs/castle.zorlan.tmp" ] && fail "a backup without an event"
# The backup is written atomically: once it is there it is whole.
moved() { xdotool mousemove --window "$win" $((100 + SECONDS % 50)) 100; [ -s "$prefs/castle.zorlan.tmp" ]; }
x_until "$X_TEST_WAIT" moved || fail "no backup after an event past 60 seconds"
cmp -s "$prefs/castle.zorlan.tmp" "$work/games/castle.zorlan" || fail "the backup differs from the unedited game"

# 3b. A second editor started while the first runs does not offer the first
#     one's backup as a leftover of a crash (nor delete it): it opens at once.
#     What an interrupted write of the preferences left is removed at its start.
sh -c 'exit 0' &
ended_writer=$!
wait "$ended_writer"
interrupted="$prefs/.zorled.ini.p$ended_writer.0badf00d.part"
printf '; ZorlED 1.3\nWinX = ' > "$interrupted"
"$ZORLED" &
second=$!
second_window() {
  [ -n "$(x_visible_windows "ZorlED - Backup Files")" ] && fail "the running editor's backup was offered"
  kill -0 "$second" 2>/dev/null || fail "the second editor ended"
  win2=$(xdotool search --all --onlyvisible --pid "$second" --name '^ZorlED - Castle$' 2>/dev/null | head -1)
  [ -n "$win2" ]
}
x_until "$X_TEST_WAIT" second_window || fail "the second editor shows no window"
[ -e "$interrupted" ] && fail "the interrupted write of zorled.ini was left"
"$CLOSE_WINDOW" "$win2"
x_wait_ended "$second"; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc of the second editor"
cmp -s "$prefs/castle.zorlan.tmp" "$work/games/castle.zorlan" || fail "the second editor touched the first one's backup"
kill -0 "$pid" 2>/dev/null || fail "the first editor ended"

# 4. A crash leaves the backup; the next start offers it.
kill -9 "$pid"
wait "$pid" 2>/dev/null
echo 0 > "$ZORLED_TEST_CLOCK_FILE"
"$ZORLED" &
pid=$!
chooser=$(window "ZorlED - Backup Files") || fail "the backup was not offered"
# Closing the chooser is Cancel: the program ends and keeps every backup.
"$CLOSE_WINDOW" "$chooser"
ended; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after cancelling the backup check"
[ -s "$prefs/castle.zorlan.tmp" ] || fail "cancelling the backup check lost the backup"

# 5. --notemp skips the check; a normal quit keeps backups this process did not write.
"$ZORLED" --NoTemp &
pid=$!
win=$(window "ZorlED - Castle") || fail "no window with --notemp"
"$CLOSE_WINDOW" "$win"
ended; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after --notemp"
[ -s "$prefs/castle.zorlan.tmp" ] || fail "a backup of an earlier run was deleted unseen"

# 6. The close box of the main window while a modal dialog is open (Ctrl+O's
#    requester) does not end the program behind the dialog's back; closing the
#    dialog cancels it, and the close box then quits.
"$ZORLED" --notemp &
pid=$!
win=$(window "ZorlED - Castle") || fail "no window for the modal test"
x_focus "$win" || fail "the main window does not take the focus"
xdotool key ctrl+o
requester=$(window "Open Game") || fail "Ctrl+O showed no requester"
"$CLOSE_WINDOW" "$win"
# The requester keeps the editor busy (its own timers): give the close box a
# moment. Closing the requester below comes after it in the editor's queue, so
# the check that follows that one sees its effect for certain.
X_TEST_WAIT=2 x_wait_idle "$pid"
kill -0 "$pid" 2>/dev/null || fail "the close box ended the program behind a modal dialog"
"$CLOSE_WINDOW" "$requester"
# The close box of the main window counts only once the requester is gone.
x_wait_window_gone "Open Game" "$requester" || fail "closing the requester did not close it"
x_wait_idle "$pid"
kill -0 "$pid" 2>/dev/null || fail "cancelling the requester ended the program"
"$CLOSE_WINDOW" "$win"
ended; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after the modal test"
echo "PASS"

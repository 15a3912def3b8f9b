#!/usr/bin/env bash
# Two real editors under X (Xvfb) on one game that has a second name (a hard link), so
# that a save rewrites the file in place under its lock.
#
# 1. Editor A deletes every block and saves; the preloaded stop library stops it
#    (SIGSTOP) as it cuts the file to the new, shorter length: the file holds A's new
#    content over the end of the old one. Editor B, on the other name, moves every block
#    and saves: it asks about the change (Yes), waits for the lock, fails with its
#    "Could not save file:" box, and leaves the file as it was, nothing beside it. A goes
#    on: both names hold A's game whole. B saves again: it asks about the change again,
#    and both names then hold B's game whole, nothing beside.
# 2. Editor K is stopped the same way and killed, its copies left beside the game, and the
#    game is written since by another program. Editor L is stopped just after it takes the
#    file's lock in its save. Editor C opens the game meanwhile: it says nothing of the
#    interrupted save and touches neither the file nor K's copies. L goes on and saves its
#    game whole; the next editor to open the game, D, tells of K's copies.
# Usage: two_saves_program_test.sh ZORLED STOP_LIBRARY
set -u
ZORLED=$(realpath "$1")
STOP_LIBRARY=$(realpath "$2")

pids=()  # the editors started and not yet ended, stopped ones too: killed at exit
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/x_test_lib.sh"
[ -f "$STOP_LIBRARY" ] || { echo "no stop library at $STOP_LIBRARY"; exit 77; }
[ -r /proc/self/stat ] || { echo "no /proc to watch the editors"; exit 77; }
x_begin_test
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; x_release_display; rm -rf "$work"' EXIT
work=$(realpath "$work")
# GTK keeps its settings in memory: no desktop bus under Xvfb.
export GSETTINGS_BACKEND=memory

game=$work/game.zorlan
mkdir -p "$work/other"
link=$work/other/game.zorlan
title='ZorlED - game.zorlan (Hall)'

# A zone of 40 blocks in a row, all moved along x by $1.
blocks_game() {
  echo '<zorlan version="1">'
  echo '<zone id="hall" name="Hall" xlim="-400,1400" ylim="-100,300">'
  echo '<levels><level z="0" color="3060C0"/></levels>'
  local i
  for i in $(seq 0 39); do
    echo "<block oname=\"b$i\" color=\"FF8000\" x=\"$((i * 25 - 200 + $1))\" y=\"$((i % 4 * 30))\" w=\"20\" h=\"20\" z=\"0\"/>"
  done
  echo '</zone>'
  echo '</zorlan>'
}

# start_editor NAME GAME [STOP_AT]: an editor with preferences of its own (in
# $work/config-NAME) that reopen GAME at its zone. With STOP_AT it has the stop library,
# for GAME, armed by the file $work/arm-NAME. Its process number is in $started.
start_editor() {
  local config=$work/config-$1
  mkdir -p "$config/ZorlED"
  printf '; ZorlED 1.3\nLastFile = %s\nLastZone = hall\n' "$2" > "$config/ZorlED/zorled.ini"
  if [ -n "${3:-}" ]; then
    XDG_CONFIG_HOME=$config LD_PRELOAD=$STOP_LIBRARY ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 \
      ZOR_STOP_FILE=$2 ZOR_STOP_ARM=$work/arm-$1 ZOR_STOP_AT=$3 "$ZORLED" --notemp &
  else
    XDG_CONFIG_HOME=$config "$ZORLED" --notemp &
  fi
  started=$!
  pids+=("$started")
}

# The shown windows of the process $1 whose whole title is $2.
windows_of() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid "$1" --name '^ZorlED' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ] && echo "$id"
  done
}

# first_of PID COMMAND...: runs COMMAND until it prints a line and prints that line;
# gives up when the editor PID has ended or after X_TEST_WAIT seconds.
first_of() {
  local pid=$1 end=$((SECONDS + X_TEST_WAIT)) id
  shift
  while :; do
    id=$("$@" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}

# editor_window PID: waits for the main window of the editor PID on the game; prints its id.
main_windows_of() { windows_of "$1" "$title"; windows_of "$1" "$title*"; }
editor_window() { first_of "$1" main_windows_of "$1"; }

# box_of PID [OTHER_THAN]: waits for a message box or question of the editor PID (its
# title is the editor's name alone), other than the window OTHER_THAN; prints its id.
boxes_of() { windows_of "$1" ZorlED | grep -vx "$2"; }
box_of() { first_of "$1" boxes_of "$1" "${2:-none}"; }

# answer_box ID: Return in the box ID (its default button: OK, or Yes in a question),
# and waits until it is gone.
answer_box() {
  x_focus "$1" || return 1
  xdotool key Return
  x_wait_window_gone ZorlED "$1"
}

modified() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$title*" ]; }
unmodified() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$title" ]; }

# stopped PID: the process is stopped (by a signal).
stopped() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  set -- ${stat##*) }
  [ "$1" = T ]
}

# The files of rewrites in place beside either name of the game, by name.
copies() { find "$work" "$work/other" -maxdepth 1 -name '.game.zorlan.p*' -printf '%f\n' | sort; }

# same_file FILE: both names of the game hold exactly FILE, and are still one file.
same_file() {
  cmp -s "$game" "$1" && cmp -s "$link" "$1" && [ "$(stat -c %i:%h "$game")" = "$(stat -c %i:%h "$link")" ] &&
    [ "$(stat -c %h "$game")" = 2 ]
}

# edit WINDOW PID KEYS...: the keys on the canvas of the editor; waits until the game is
# marked modified.
edit() {
  local win=$1 pid=$2
  shift 2
  x_focus "$win" || fail "the editor $pid does not take the focus"
  x_wait_idle "$pid" || fail "the editor $pid does not settle"
  xdotool key "$@"
  x_until "$X_TEST_WAIT" modified "$win" || fail "$* in the editor $pid did not mark the game modified"
}

blocks_game 0 > "$game"
ln "$game" "$link"
cp "$game" "$work/original"

# 1. A stopped in the middle of its save; B's save meanwhile.
start_editor a "$game" truncate
a=$started
start_editor b "$link"
b=$started
win_a=$(editor_window "$a") || fail "no window for editor A"
win_b=$(editor_window "$b") || fail "no window for editor B"
edit "$win_a" "$a" ctrl+a Delete
edit "$win_b" "$b" ctrl+a ctrl+Right

x_focus "$win_a" || fail "editor A does not take the focus"
touch "$work/arm-a"
xdotool key ctrl+s
x_until "$X_TEST_WAIT" stopped "$a" || fail "editor A did not stop in its save"
[ -e "$work/arm-a" ] && fail "editor A stopped elsewhere than in its save"
# A's copy of its new content, after its first line (which names the file), is A's game.
new_a=$(copies | grep -x "\.game\.zorlan\.p$a\.[0-9a-f]\{8\}\.new") || fail "no copy of A's new content: $(copies)"
[ "$(copies | wc -l)" = 2 ] || fail "beside the game while A is stopped: $(copies)"
tail -n +2 "$work/$new_a" > "$work/a_version"
grep -q '<block' "$work/a_version" && fail "A's game still has blocks: $(cat "$work/a_version")"
tail -1 "$work/a_version" | grep -qx '</zorlan>' || fail "A's game is not whole: $(cat "$work/a_version")"
# The file: A's game, then the end of the original one.
size_a=$(stat -c %s "$work/a_version")
[ "$(stat -c %s "$game")" = "$(stat -c %s "$work/original")" ] || fail "the file was cut before A stopped"
head -c "$size_a" "$game" | cmp -s - "$work/a_version" || fail "the file does not begin with A's game"
cmp -s <(tail -c +$((size_a + 1)) "$game") <(tail -c +$((size_a + 1)) "$work/original") ||
  fail "the file does not end with the original game's end"
cp "$game" "$work/mix"

# B's save: the file has changed since B opened it, so B asks first; Yes. The save then
# finds the file being written and fails, touching nothing.
x_focus "$win_b" || fail "editor B does not take the focus"
x_wait_idle "$b" || fail "editor B does not settle"
xdotool key ctrl+s
question=$(box_of "$b") || fail "B did not ask about the file changed by A"
answer_box "$question" || fail "the question stays"
failure=$(box_of "$b" "$question") || fail "no message box for B's failed save"
same_file "$work/mix" || fail "B's save changed the file that A is writing"
[ "$(copies | grep -c "\.p$b\.")" = 0 ] || fail "B's save left files beside the game: $(copies)"
modified "$win_b" || fail "B's game is not modified after its failed save: $(xdotool getwindowname "$win_b")"
answer_box "$failure" || fail "the message box of the failed save stays"
kill -0 "$a" 2>/dev/null || fail "editor A ended"
stopped "$a" || fail "editor A is no longer stopped"
x_wait_idle "$b" || fail "editor B does not settle after its failed save"
same_file "$work/mix" || fail "the file changed after B's failed save"
modified "$win_b" || fail "B's game is marked saved: $(xdotool getwindowname "$win_b")"

# A goes on and ends its save: both names hold A's game whole, nothing beside.
kill -CONT "$a"
x_until "$X_TEST_WAIT" unmodified "$win_a" || fail "A's save did not end"
same_file "$work/a_version" || fail "the file after A's save: $(cat "$game")"
[ -z "$(copies)" ] || fail "left beside the game after A's save: $(copies)"

# B saves again: it asks about A's change again; Yes replaces A's game with B's.
x_focus "$win_b" || fail "editor B does not take the focus"
xdotool key ctrl+s
question=$(box_of "$b") || fail "B did not ask about the file changed by A"
answer_box "$question" || fail "the question stays"
x_until "$X_TEST_WAIT" unmodified "$win_b" || fail "B's second save did not end"
blocks_game 5 > "$work/b_version"
same_file "$work/b_version" || fail "the file after B's save: $(cat "$game")"
[ -z "$(copies)" ] || fail "left beside the game after B's save: $(copies)"

for p in "$a" "$b"; do
  kill "$p" 2>/dev/null
  x_wait_ended "$p" >/dev/null; [ $? != 124 ] || fail "the editor $p does not end"
done
pids=()

# 2. An editor opening the game while another holds its lock.
cat "$work/original" > "$game"
start_editor k "$game" truncate
k=$started
start_editor l "$game" lock
l=$started
win_k=$(editor_window "$k") || fail "no window for editor K"
win_l=$(editor_window "$l") || fail "no window for editor L"
edit "$win_k" "$k" ctrl+a ctrl+Right
edit "$win_l" "$l" ctrl+a Delete

# K is killed half-way through its save; then another program writes the game.
x_focus "$win_k" || fail "editor K does not take the focus"
touch "$work/arm-k"
xdotool key ctrl+s
x_until "$X_TEST_WAIT" stopped "$k" || fail "editor K did not stop in its save"
kill -9 "$k"
wait "$k" 2>/dev/null
copies > "$work/k_copies"
[ "$(grep -c "^\.game\.zorlan\.p$k\.[0-9a-f]\{8\}\.\(old\|new\)$" "$work/k_copies")" = 2 ] ||
  fail "beside the game after K's kill: $(cat "$work/k_copies")"
blocks_game 50 > "$work/since"
cat "$work/since" > "$game"
(cd "$work" && cat $(cat k_copies)) > "$work/k_content"

# L saves: it asks about the change (Yes), then stops once it holds the file's lock.
x_focus "$win_l" || fail "editor L does not take the focus"
x_wait_idle "$l" || fail "editor L does not settle"
touch "$work/arm-l"
xdotool key ctrl+s
question=$(box_of "$l") || fail "L did not ask about the file changed since"
answer_box "$question" || fail "the question stays"
x_until "$X_TEST_WAIT" stopped "$l" || fail "editor L did not stop in its save"
[ -e "$work/arm-l" ] && fail "editor L stopped elsewhere than in its save"
cmp -s <(copies) "$work/k_copies" || fail "L made files beside the game before it stopped: $(copies)"

# C opens the game meanwhile: no word of K's save, file and copies as they were.
start_editor c "$game"
c=$started
opened_quietly() {
  [ -n "$(windows_of "$c" ZorlED)" ] && fail "editor C showed a message as it opened the game"
  win_c=$( (windows_of "$c" "$title"; windows_of "$c" "$title*") | head -1)
  [ -n "$win_c" ]
}
x_until "$X_TEST_WAIT" opened_quietly || fail "no window for editor C"
x_wait_idle "$c" || fail "editor C does not settle"
[ -n "$(windows_of "$c" ZorlED)" ] && fail "editor C showed a message once it had opened the game"
unmodified "$win_c" || fail "editor C's game is marked modified: $(xdotool getwindowname "$win_c")"
same_file "$work/since" || fail "editor C's opening changed the file"
cmp -s <(copies) "$work/k_copies" || fail "editor C's opening changed what is beside the game: $(copies)"
cmp -s <(cd "$work" && cat $(cat k_copies)) "$work/k_content" || fail "editor C's opening changed K's copies"
stopped "$l" || fail "editor L is no longer stopped"

# L goes on: its game whole under both names; K's copies stay, L's go.
kill -CONT "$l"
x_until "$X_TEST_WAIT" unmodified "$win_l" || fail "L's save did not end"
same_file "$work/a_version" || fail "the file after L's save: $(cat "$game")"
cmp -s <(copies) "$work/k_copies" || fail "beside the game after L's save: $(copies)"

# With the lock free, the next editor to open the game tells of K's interrupted save.
start_editor d "$game"
d=$started
told=$(box_of "$d") || fail "editor D did not tell of K's interrupted save"
answer_box "$told" || fail "the message stays"
editor_window "$d" >/dev/null || fail "no window for editor D"
same_file "$work/a_version" || fail "editor D's opening changed the file"

for p in "$c" "$l" "$d"; do
  kill "$p" 2>/dev/null
  x_wait_ended "$p" >/dev/null; [ $? != 124 ] || fail "the editor $p does not end"
done
pids=()
echo "PASS"

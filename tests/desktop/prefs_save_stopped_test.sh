#!/usr/bin/env bash
# The game started while another copy of it is stopped half-way through the save
# of their shared preferences, a file with a second hard link elsewhere (a
# rewrite in place, under the file's lock).
#
# Game A is stopped (SIGSTOP, by the preloaded stop_in_write library) as it
# saves pref-mac.ini at its quit: just after taking the file's lock, or as it
# cuts the file to its new, shorter length, the file then holding A's new
# content over the end of the old one and A's copies lying beside it. Game B
# then starts on the same data folder and quits: its start-up clean-up must
# leave the file and A's copies alone without a word, and its own save of the
# preferences must fail within seconds ("being written by another program"),
# touching nothing. Then A either goes on (both names end with A's whole
# content, nothing beside) or is killed, and game C starts: its clean-up puts
# the content from before A's save back under both names, saying nothing.
#
#   prefs_save_stopped_test.sh <zorlan program> <libzor_stop_in_write.so>
set -uo pipefail
program=${1:-}
shim=${2:-}
[ -x "$program" ] || { echo "no game program at '$program': skipped"; exit 77; }
[ -f "$shim" ] || { echo "no stop_in_write library at '$shim': skipped"; exit 77; }
[ -r /proc/self/status ] || { echo "no /proc to watch the games: skipped"; exit 77; }
for tool in md5sum stat find sort cmp; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
shim=$(realpath "$shim")

work=$(mktemp -d)
work=$(realpath "$work")
# The games started and not yet waited for (only their ids are still theirs).
pids=()
killStarted() {
  local p
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}
reaped() {
  local p kept=()
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  pids=("${kept[@]}")
}
cleanup() {
  killStarted
  rm -rf "$work"
}
trap cleanup EXIT

current=""
failures=0
passes=0
fail() {
  echo "FAIL [$current]: $*"
  for f in "$work"/*.err; do
    [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"
  done
  failures=$((failures + 1))
  return 1
}

# The program in a folder of its own: its data folder is the zordata beside it.
folder="$work/game"
mkdir -p "$folder"
cp "$program" "$folder/zorlan"
game="$folder/zorlan"
data="$folder/zordata"
saves="$data/saves"
prefs="$saves/pref-mac.ini"
elsewhere="$work/elsewhere"
link="$elsewhere/prefs-link.ini"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export HOME="$work/home" XDG_DATA_HOME="$work/home/share"
mkdir -p "$HOME"

# What the game writes for these preferences, and what was there before: the
# same values with notes of the player's, which the game does not keep, so that
# its save is shorter than the file it rewrites.
new="$work/new.ini"
printf '%s\n' '; Zorlan 1.3 Pref File' '; ' '[Audio]' 'Sound = 1' 'Music = 1' 'DisableAudio = 0' \
  'DisableMusic = 0' '; ' '[Video]' 'ScreenWidth = 640' 'ScreenHeight = 480' 'ScreenDepth = 32' 'Windowed = 1' \
  'PauseOnUnfocus = 1' '; ' '[Input]' 'JoystickLeap = 1' 'ButtonMap06 = 2' 'ButtonMap07 = 1' 'ButtonMap08 = 5' \
  'ButtonMap09 = 6' 'ButtonMap10 = 8' 'ButtonMap11 = 4' 'ButtonMap12 = 10' 'KeyCode00 = 28' 'KeyCode01 = 29' \
  'KeyCode02 = 102' 'KeyCode03 = 115' 'KeyCode04 = 109' 'KeyCode05 = 136' 'KeyCode06 = 32' 'KeyCode07 = 13' \
  'KeyCode08 = 30' 'KeyCode09 = 31' 'KeyCode10 = 145' 'KeyCode11 = 114' 'KeyCode12 = 27' '; ' >"$new"
planted="$work/planted.ini"
{
  echo '; My preferences, shared with the other machine through a hard link.'
  echo '; Sound and music stay on; the screen is the small one.'
  sed -e 's/^\[Video\]$/[Video]\n; The window, not the full screen: the full screen flickers here./' \
    -e 's/^\[Input\]$/[Input]\n; The keys as on the old keyboard: arrows to move, F to jump, S to shoot, M for the map./' "$new"
  echo '; End of my preferences.'
} >"$planted"
newSize=$(stat -c %s "$new")
plantedSize=$(stat -c %s "$planted")
# The file after the rewrite wrote its new content and before it cut the file.
[ "$plantedSize" -gt "$newSize" ] || { echo "FAIL: the planted preferences are not longer than the game's"; exit 1; }
mixed="$work/mixed.ini"
{ cat "$new"; tail -c +$((newSize + 1)) "$planted"; } >"$mixed"

statusOf() {  # the state letter of a process (R, S, T, Z...), empty once it is gone
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  echo "${stat%% *}"
}

# Starts the game in the background with the given environment (NAME=VALUE
# words before "--") and arguments; its pid in $started, its error output in
# $work/<name>.err.
start() {
  local name=$1
  shift
  local vars=()
  while [ "$1" != "--" ]; do
    vars+=("$1")
    shift
  done
  shift
  env "${vars[@]}" "$game" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  started=$!
  pids+=("$started")
}

# Waits until the game runs its own code and catches SIGTERM (its quit signal).
untilRunning() {
  local pid=$1 name=$2 deadline=$((SECONDS + 120)) mask
  while :; do
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game" ]; then
      mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
      [ -n "$mask" ] && (((0x$mask >> 14) & 1)) && return 0
    fi
    case "$(statusOf "$pid")" in
      "" | Z) fail "$name ended before it ran"; return 1 ;;
    esac
    [ $SECONDS -lt $deadline ] || { fail "$name did not start within 120 s"; return 1; }
    sleep 0.02
  done
}

# Waits until the game has stopped itself (the armed stop fired).
untilStopped() {
  local pid=$1 name=$2 arm=$3 deadline=$((SECONDS + 120))
  while :; do
    case "$(statusOf "$pid")" in
      T | t) break ;;
      "" | Z) fail "$name ended without stopping in its save of the preferences"; return 1 ;;
    esac
    [ $SECONDS -lt $deadline ] || { fail "$name did not stop in its save of the preferences within 120 s"; return 1; }
    sleep 0.02
  done
  [ ! -e "$arm" ] || { fail "$name stopped, but not where it was armed to"; return 1; }
}

# Waits for the game to end; its exit status in $ended. A game that does not
# end within the deadline is killed, and that fails.
untilEnded() {
  local pid=$1 name=$2 deadline=$((SECONDS + 120))
  while :; do
    case "$(statusOf "$pid")" in
      "" | Z) break ;;
    esac
    if [ $SECONDS -ge $deadline ]; then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      reaped "$pid"
      fail "$name did not end within 120 s"
      return 1
    fi
    sleep 0.02
  done
  wait "$pid" 2>/dev/null
  ended=$?
  reaped "$pid"
}

# Starts a plain game (no stop) and quits it through its quit signal.
playAndQuit() {
  local name=$1
  start "$name" -- -s -z first
  local pid=$started
  untilRunning "$pid" "$name" || return 1
  kill -TERM "$pid"
  untilEnded "$pid" "$name" || return 1
  [ "$ended" = 0 ] || { fail "$name ended with status $ended"; return 1; }
}

# Every file of the data folder and the other name (save.ini aside: the games
# write it themselves) by name, file, links, size, change time and content.
snapshot() {
  (
    cd "$work" || exit 1
    find game/zordata elsewhere -path game/zordata/saves/save.ini -prune -o -print | LC_ALL=C sort |
      while IFS= read -r f; do
        if [ -f "$f" ]; then
          echo "$f $(stat -c '%i %h %s %y' "$f") $(md5sum <"$f")"
        else
          echo "$f"
        fi
      done
  )
}

# The files beside the preferences (and beside their other name) that are not
# the preferences and the saved game.
beside() {
  (
    shopt -s nullglob dotglob
    for f in "$saves"/* "$elsewhere"/*; do
      case "$f" in
        "$prefs" | "$saves/save.ini" | "$link") ;;
        *) echo "$f" ;;
      esac
    done
  )
}

holds() {  # holds FILE EXPECTED WHAT
  cmp -s "$1" "$2" && return 0
  fail "$3"
  echo "  it holds:"
  sed 's/^/  | /' "$1"
  return 1
}

noKeptLines() {  # no clean-up report on a game's error output
  local name=$1
  if grep -q 'from before an interrupted save is kept in' "$work/$name.err"; then
    fail "$name reported a kept copy"
    return 1
  fi
}

# One scenario: A stopped at `at` (lock or truncate), B started and quit
# meanwhile, then A continued or killed (`then`: cont or kill).
scenario() {
  local at=$1 then=$2
  current="stopped at $at, then $then"
  rm -rf "$data" "$elsewhere" "$work"/*.err "$work"/*.out
  mkdir -p "$saves" "$elsewhere"
  cp "$planted" "$prefs"
  ln "$prefs" "$link" || { echo "no hard links in $work: skipped"; exit 77; }
  local inode
  inode=$(stat -c %i "$prefs")

  # A, with the stop armed once it runs, so that only its save at the quit stops.
  local arm="$work/arm"
  rm -f "$arm"
  start A "LD_PRELOAD=$shim" "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0" \
    "ZOR_STOP_FILE=$prefs" "ZOR_STOP_ARM=$arm" "ZOR_STOP_AT=$at" -- -s -z first
  local a=$started
  untilRunning "$a" A || return 1
  : >"$arm"
  kill -TERM "$a"
  untilStopped "$a" A "$arm" || return 1

  # What A's stop left: the file and its copies as they are meant to be.
  if [ "$at" = truncate ]; then
    holds "$prefs" "$mixed" "while A is stopped, the file does not hold A's new content over the old one" || return 1
    local copies old="" newCopy="" f
    mapfile -t copies < <(beside)
    for f in "${copies[@]}"; do
      case "${f##*/}" in
        .pref-mac.ini.p$a.????????.old) old=$f ;;
        .pref-mac.ini.p$a.????????.new) newCopy=$f ;;
        *) fail "an unexpected file beside the preferences while A is stopped: $f"; return 1 ;;
      esac
    done
    [ -n "$old" ] && [ -n "$newCopy" ] || { fail "A's copies are not beside the file while it is stopped: ${copies[*]}"; return 1; }
    holds "$old" "$planted" "A's copy of the old content is not the planted preferences" || return 1
    [ "$(tail -c "$newSize" "$newCopy" | md5sum)" = "$(md5sum <"$new")" ] ||
      { fail "A's copy of the new content does not end with its new preferences"; return 1; }
  else
    holds "$prefs" "$planted" "A changed the file before its stop just after taking the lock" || return 1
    [ -z "$(beside)" ] || { fail "files beside the preferences before A wrote anything: $(beside)"; return 1; }
  fi

  # B starts on the same data folder and quits, A still stopped.
  local before after
  before=$(snapshot)
  playAndQuit B || return 1
  after=$(snapshot)
  if [ "$before" != "$after" ]; then
    fail "B changed the preferences or A's copies while A was stopped"
    diff <(echo "$before") <(echo "$after") | sed 's/^/  /'
    return 1
  fi
  noKeptLines B || return 1
  # The game names its files from its own folder, where it runs.
  grep -qxF -e "Zorlan: could not write zordata/saves/pref-mac.ini: The file is being written by another program." \
    -e "Zorlan: could not write $prefs: The file is being written by another program." "$work/B.err" ||
    { fail "B did not say that its save of the preferences failed, the file being written by A"; return 1; }
  [ "$(statusOf "$a")" = T ] || [ "$(statusOf "$a")" = t ] || { fail "A did not stay stopped"; return 1; }

  if [ "$then" = cont ]; then
    # A goes on and ends its save: A's whole content under both names, its copies gone.
    kill -CONT "$a"
    untilEnded "$a" A || return 1
    [ "$ended" = 0 ] || { fail "A ended with status $ended once continued"; return 1; }
    grep -q '^Zorlan:' "$work/A.err" && { fail "A reported a fault"; return 1; }
    holds "$prefs" "$new" "after A's save the file does not hold A's content" || return 1
    holds "$link" "$new" "after A's save the other name does not hold A's content" || return 1
  else
    # A is killed in its save; C's start-up clean-up puts back what was there
    # before A's save (nothing to put back when A had written nothing).
    kill -KILL "$a"
    untilEnded "$a" A || return 1
    start C -- -s -z first
    local c=$started
    untilRunning "$c" C || return 1
    local deadline=$((SECONDS + 60))
    until cmp -s "$prefs" "$planted" && cmp -s "$link" "$planted" && [ -z "$(beside)" ]; do
      case "$(statusOf "$c")" in
        "" | Z) fail "C ended by itself"; return 1 ;;
      esac
      if [ $SECONDS -ge $deadline ]; then
        fail "C's clean-up did not put the preferences from before A's save back within 60 s (beside: $(beside))"
        holds "$prefs" "$planted" "the file does not hold the preferences from before A's save"
        return 1
      fi
      sleep 0.02
    done
    [ "$(stat -c %h "$prefs")" = 2 ] || { fail "the put-back parted the file from its other name"; return 1; }
    # C then quits and saves its preferences as usual: the lock is free.
    kill -TERM "$c"
    untilEnded "$c" C || return 1
    [ "$ended" = 0 ] || { fail "C ended with status $ended"; return 1; }
    noKeptLines C || return 1
    grep -q '^Zorlan: could not write' "$work/C.err" && { fail "C could not save"; return 1; }
    holds "$prefs" "$new" "after C's save the file does not hold C's content" || return 1
    holds "$link" "$new" "after C's save the other name does not hold C's content" || return 1
  fi
  [ "$(stat -c %i "$prefs")" = "$inode" ] && [ "$(stat -c %h "$prefs")" = 2 ] ||
    { fail "the preferences are no longer the file with two names"; return 1; }
  [ -z "$(beside)" ] || { fail "files left beside the preferences: $(beside)"; return 1; }
  echo "passed: $current"
  passes=$((passes + 1))
}

for at in truncate lock; do
  for then in cont kill; do
    scenario "$at" "$then"
    # What a failed scenario left running (or stopped) goes before the next one.
    killStarted
  done
done
echo "$passes passed, $failures failed"
[ "$failures" = 0 ]

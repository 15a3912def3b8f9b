#!/usr/bin/env bash
# Follows the README's "Installing" steps word for word, as a new player would:
# its commands, taken from README.md, run in a fresh copy of the source folder
# (so the build folder is a clean one) with a home folder of their own, so that
# `~/.local` is a fresh prefix. Then it checks what a desktop sees of the
# install: the command, the game's data and the editor with its help pages
# beside the program, the launcher entry (checked by desktop-file-validate),
# whose Exec line starts the installed game with the opened files, and the MIME
# types of game files and run files (well-formed for xmllint, accepted by
# update-mime-database, with the extensions and the magic the game itself goes
# by); that the installed game, though its prefix is writable, keeps its files
# in the per-user data folder; that the game in the build folder, started
# by ./scripts/play.sh, keeps its files beside itself; and that the editor's
# command starts the installed editor, which finds its help pages and its game.
#   install_test.sh <build folder> <source folder>
# The copy is made inside <build folder>, and the compiler cache is used when
# there is one, so that the build is quick when the sources were built before.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
scratch="$build/install-test"
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The README's commands: the indented lines of the "Installing" section.
steps=$(awk '/^### Installing/ { on = 1; next } on && /^#/ { exit } on && /^    / { print substr($0, 5) }' "$source/README.md")
grep -q '^cmake --install ' <<<"$steps" || { echo "FAIL: no install command in the README's Installing section"; exit 1; }
echo "The README's steps:"
echo "$steps"

copy="$scratch/zorlan"
mkdir -p "$copy"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
home="$scratch/home"
mkdir -p "$home"
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
(cd "$copy" && HOME="$home" bash -euo pipefail -c "$steps") >"$scratch/steps.txt" 2>&1 ||
  { tail -40 "$scratch/steps.txt"; echo "FAIL: the README's install steps"; exit 1; }
prefix="$home/.local"
[ -d "$prefix" ] || { echo "FAIL: the README's steps installed nothing in ~/.local"; exit 1; }

# The command and the data beside the program.
[ -L "$prefix/bin/zorlan" ] || fail "bin/zorlan is not a link"
[ -x "$prefix/bin/zorlan" ] || fail "bin/zorlan does not lead to a program"
program=$(readlink -f "$prefix/bin/zorlan")
[ "$program" = "$(readlink -f "$prefix/lib/zorlan/zorlan")" ] || fail "bin/zorlan leads to $program"
for f in sounds/jump.wav sounds/check.wav music/pause.ogg music/first.ogg music/second.ogg; do
  [ -s "$prefix/lib/zorlan/zordata/$f" ] || fail "zordata/$f is not installed beside the program"
done
[ -s "$prefix/share/icons/hicolor/64x64/apps/zorlan.png" ] || fail "no icon"
# The editor beside the game, its help pages in the data folder.
[ -x "$prefix/lib/zorlan/zorled" ] || fail "the editor is not installed beside the game"
for page in index game zone scripts tools shortcuts; do
  cmp -s "$source/editor/help/$page.htm" "$prefix/lib/zorlan/zordata/zorled/$page.htm" ||
    fail "the help page $page.htm is not installed"
done
[ -f "$prefix/lib/zorlan/zorlan.installed" ] || fail "the install does not mark the game as installed"

# The launcher entry.
entry="$prefix/share/applications/zorlan.desktop"
[ -f "$entry" ] || { echo "FAIL: no desktop entry"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate warns: $out"
else
  echo "desktop-file-validate is not installed: entry not validated"
fi
exec_line=$(grep '^Exec=' "$entry")
[ "$exec_line" = "Exec=$prefix/bin/zorlan %F" ] || fail "Exec line is '$exec_line'"
grep -qx 'Type=Application' "$entry" || fail "entry is not an application"
grep -qx 'Icon=zorlan' "$entry" || fail "entry names another icon"

# The MIME types: the entry takes every type the package defines, and only those.
mime="$prefix/share/mime/packages/zorlan.xml"
[ -f "$mime" ] || { echo "FAIL: no MIME package"; exit 1; }
if command -v xmllint >/dev/null; then
  xmllint --noout "$mime" || fail "MIME package is not well-formed"
else
  echo "xmllint is not installed: MIME package not checked"
fi
types=$(grep -o 'mime-type type="[^"]*"' "$mime" | sed 's/.*type="\(.*\)"/\1/' | sort | tr '\n' ';')
listed=$(grep '^MimeType=' "$entry" | sed 's/^MimeType=//' | tr ';' '\n' | grep -v '^$' | sort | tr '\n' ';')
[ "$types" = "$listed" ] || fail "entry lists '$listed', the package defines '$types'"
grep -q 'pattern="\*.zorlan"' "$mime" || fail "no glob for game files"
grep -q 'pattern="\*.zorrun"' "$mime" || fail "no glob for run files"
# The run file's magic is the first line every run file starts with.
head -c 10 "$source/tests/data/runs/whole_game.zorrun" | cmp -s - <(printf 'ZORLANRUN\n') ||
  fail "run files do not start with the magic the MIME type looks for"
if command -v update-mime-database >/dev/null; then
  db=$(mktemp -d)
  mkdir -p "$db/packages"
  cp "$mime" "$db/packages/"
  out=$(update-mime-database "$db" 2>&1) || fail "update-mime-database: $out"
  grep -q 'application/x-zorlan-game:\*\.zorlan' "$db/globs2" || fail "game files not in the MIME database"
  grep -q 'application/x-zorlan-run:\*\.zorrun' "$db/globs2" || fail "run files not in the MIME database"
  rm -rf "$db"
fi

# play_a_moment FOLDER PROGRAM COMMAND...: runs COMMAND in FOLDER with a fresh
# per-user data folder ($user/data) until PROGRAM runs and catches SIGTERM (its
# quit path is in place), lets it play a moment and ends it through its normal
# quit path, which writes the save and preference files.
user="$scratch/user"
# catches_term PID: the process handles SIGTERM (its quit path is in place).
catches_term() {
  local mask
  mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$1/status" 2>/dev/null || true)
  [ -n "$mask" ] && [ $(( (16#$mask >> 14) & 1 )) -eq 1 ]
}
play_a_moment() {
  local folder=$1 exe=$2
  shift 2
  rm -rf "$user"
  mkdir -p "$user/home"
  (cd "$folder" && HOME="$user/home" XDG_DATA_HOME="$user/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    exec "$@" >"$user/out.txt" 2>&1) &
  local pid=$!
  for _ in $(seq 1200); do
    [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null || true)" = "$exe" ] && catches_term "$pid" && break
    sleep 0.1
  done
  sleep 1
  kill -TERM "$pid" 2>/dev/null || true
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$* ended with status $status: $(cat "$user/out.txt")"
}

# An installed game keeps what it writes in the per-user folder, even under a
# prefix it can write to (like ~/.local).
game_folder="$prefix/lib/zorlan"
[ -w "$game_folder" ] || fail "the test's prefix is not writable"
play_a_moment "$scratch" "$program" "$prefix/bin/zorlan" -s
for f in saves/save.ini saves/pref-mac.ini; do
  [ -s "$user/data/Zorlan/zordata/$f" ] || fail "the installed game did not write $f in the per-user folder"
done
for d in saves runs screens test.tmp; do
  [ ! -e "$game_folder/zordata/$d" ] || fail "the installed game made zordata/$d beside itself"
done

# The game in the build folder is no installed one: started as the README says,
# by ./scripts/play.sh, it keeps what it writes in build/release/zordata.
built="$copy/build/release"
[ ! -e "$built/zorlan.installed" ] || fail "the build folder's game carries the install's mark"
play_a_moment "$copy" "$built/zorlan" ./scripts/play.sh -s
for f in saves/save.ini saves/pref-mac.ini; do
  [ -s "$built/zordata/$f" ] || fail "the build folder's game did not write $f beside itself"
done
[ ! -e "$user/data/Zorlan" ] || fail "the build folder's game wrote in the per-user folder"

# The editor's command: bin/zorled starts the installed editor, on a display of
# its own. F1 hands the desktop's handler (a stand-in that notes what it is
# asked to open) the installed help page, and F5 starts the installed game
# found beside the editor, with no game program named in the preferences,
# which are read from the per-user folder.
[ -L "$prefix/bin/zorled" ] || fail "bin/zorled is not a link"
installed=$(readlink -f "$prefix/lib/zorlan")
[ "$(readlink -f "$prefix/bin/zorled")" = "$installed/zorled" ] ||
  fail "bin/zorled leads to $(readlink -f "$prefix/bin/zorled")"
missing=""
for tool in Xvfb xdotool xprop; do command -v "$tool" >/dev/null || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  fail "the editor's command cannot be tried without$missing"
else
  # Each step's failure is reported by the step; none ends the script.
  set +e
  X_TEST_WAIT=120
  . "$source/tests/editor/ui/x_test_lib.sh"
  ed="$scratch/editor"
  mkdir -p "$ed/config/ZorlED" "$ed/home" "$ed/share" "$ed/bin" "$ed/games"
  exec 3>"$ed/display"
  # -noreset: the server stays when its last client leaves.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$ed/xvfb.txt" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$ed/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$ed/display")"
  printf '#!/bin/sh\necho "$*" >> "%s"\n' "$ed/opened" >"$ed/bin/xdg-open"
  chmod +x "$ed/bin/xdg-open"
  printf '%s\n' '<zorlan version="1">' '<zone id="first">' '<levels><level z="0"/></levels>' \
    '<entrance x="0" y="0"/>' '<block x="-50" y="-20" w="100" h="20" flg="solid"/>' '</zone>' '</zorlan>' \
    >"$ed/games/yard.zorlan"
  printf '; ZorlED 1.3\nLastFile = %s\nLastZone = first\n' "$ed/games/yard.zorlan" >"$ed/config/ZorlED/zorled.ini"
  # Started from another folder, with no desktop database (the toolkit's own
  # handler then leaves the page to xdg-open).
  (cd "$ed/home" && HOME="$ed/home" XDG_CONFIG_HOME="$ed/config" XDG_DATA_HOME="$ed/share" \
    XDG_DATA_DIRS="$ed/share" PATH="$ed/bin:$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    GSETTINGS_BACKEND=memory exec "$prefix/bin/zorled" --notemp >"$ed/out.txt" 2>&1) &
  editor=$!
  title="ZorlED - yard.zorlan (first)"
  if ! win=$(x_wait_window "$title" "$editor"); then
    fail "bin/zorled shows no window for the game in its preferences: $(cat "$ed/out.txt")"
  else
    [ "$(readlink -f "/proc/$editor/exe")" = "$installed/zorled" ] ||
      fail "bin/zorled runs $(readlink -f "/proc/$editor/exe")"
    x_focus "$win" || fail "the editor's window does not take the focus"
    x_wait_idle "$editor"
    xdotool key F1
    if x_wait_file "$ed/opened"; then
      page=$(head -n1 "$ed/opened")
      page=${page#file://}
      [ "$page" = "$installed/zordata/zorled/index.htm" ] || fail "F1 opened $page"
      cmp -s "$page" "$source/editor/help/index.htm" || fail "F1's page is not the installed index.htm"
    else
      fail "F1 opened no page"
    fi
    # F5: the installed game, started by the editor on the zone being edited,
    # ended as a player would once its quit path is in place; the editor comes back.
    x_focus "$win" || fail "the editor's window does not take the focus back"
    x_wait_idle "$editor"
    xdotool key F5
    game=""
    game_started() {
      kill -0 "$editor" 2>/dev/null || return 1
      game=$(pgrep -P "$editor" | head -1)
      [ -n "$game" ] && [ "$(readlink -f "/proc/$game/exe" 2>/dev/null)" = "$installed/zorlan" ]
    }
    if ! x_until "$X_TEST_WAIT" game_started; then
      fail "F5 started no installed game: $(cat "$ed/out.txt")"
    else
      mapfile -d '' -t argv <"/proc/$game/cmdline"
      [ "${argv[0]}" = "$installed/zorlan" ] && [ "${argv[1]}" = -g ] && [ "${argv[3]}" = -z ] &&
        [ "${argv[4]}" = first: ] || fail "the game's arguments: ${argv[*]}"
      x_until "$X_TEST_WAIT" catches_term "$game" || fail "the game does not take the quit signal"
      sleep 1
      kill -TERM "$game" 2>/dev/null
      x_wait_window "$title" "$editor" >/dev/null || fail "the editor did not come back after the game"
      ls "$ed/share/Zorlan/zordata/saves/"save-*.ini >/dev/null 2>&1 ||
        fail "the game started by F5 wrote no save in the per-user folder"
    fi
  fi
  kill "$editor" 2>/dev/null
  wait "$editor" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null || true
  # Neither program made anything beside itself.
  [ "$(ls -A "$installed" | tr '\n' ' ')" = "zordata zorlan zorlan.installed zorled " ] ||
    fail "the install folder holds $(ls -A "$installed" | tr '\n' ' ')"
  set -e
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed, 0 passed"
  exit 1
fi
echo "desktop install checks passed"

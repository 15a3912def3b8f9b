#!/usr/bin/env bash
# Installs the Debian packages this project needs, only those that are missing.
# xdg-utils gives the editor's F1 its xdg-open, which opens the help pages in the
# desktop's web browser (a desktop has one; none is installed here).
#
# Another program (on a freshly started machine, most often the system's
# automatic updates) may hold the package manager's lock, and apt-get then fails
# at once. So each apt-get waits for the lock: it is tried again every
# ZOR_APT_LOCK_POLL seconds (5 by default) for up to ZOR_APT_LOCK_WAIT seconds
# (600 by default) before the script gives up.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libexpat1-dev libpng-dev zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  desktop-file-utils libxml2-utils shared-mime-info
  libwxgtk3.2-dev libgtk-3-dev libx11-dev xdotool x11-utils openbox
  xdg-utils
)

lockWait=${ZOR_APT_LOCK_WAIT:-600}
lockPoll=${ZOR_APT_LOCK_POLL:-5}
[[ $lockWait =~ ^[0-9]+$ ]] || { echo "ZOR_APT_LOCK_WAIT must be a number of seconds, not '$lockWait'" >&2; exit 2; }
[[ $lockPoll =~ ^[1-9][0-9]*$ ]] || { echo "ZOR_APT_LOCK_POLL must be a number of seconds above 0, not '$lockPoll'" >&2; exit 2; }

# "10 minutes", "90 seconds", "1 minute".
duration() {
  local n=$1 unit=second
  if ((n >= 60 && n % 60 == 0)); then n=$((n / 60)) unit=minute; fi
  if ((n == 1)); then echo "$n $unit"; else echo "$n ${unit}s"; fi
}

# apt-get with the given arguments, waiting for the package manager's lock while
# another program holds it. Its standard output is shown as it comes; its error
# output is shown after it ends, except that of the tries that only found the
# lock taken. Any other failure ends the script at once with apt-get's status.
# apt-get's own wait for the lock is turned off so that the wait here is the only
# one, and its messages are in English so that a taken lock can be told apart.
aptGet() {
  local deadline=$((SECONDS + lockWait)) waited="" err status left holder
  local heldBy='held by process ([0-9]+)( \(([^)]*)\))?'
  while :; do
    status=0
    err=$("${apt[@]}" "$@" 2>&1 >&3 3>&-) || status=$?
    if ((status == 0)); then
      [ -z "$err" ] || printf '%s\n' "$err" >&2
      return 0
    fi
    if [[ $err != *"Could not get lock"* ]]; then
      printf '%s\n' "$err" >&2
      exit "$status"
    fi
    left=$((deadline - SECONDS))
    if ((left <= 0)); then
      holder=""
      if [[ $err =~ $heldBy ]]; then
        holder=" (process ${BASH_REMATCH[1]}${BASH_REMATCH[3]:+, ${BASH_REMATCH[3]}})"
      fi
      echo "Another program$holder still holds the package manager after $(duration "$lockWait")." \
        "Wait for it to end, or stop it, then run the same command again." >&2
      exit 1
    fi
    if [ -z "$waited" ]; then
      echo "The package manager is in use by another program (often the system's automatic updates);" \
        "waiting for it to finish (up to $(duration "$lockWait"))..." >&2
      waited=yes
    fi
    sleep $((left < lockPoll ? left : lockPoll))
  done
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # env sets the variables past sudo, which clears those it is not told to keep.
  apt=(env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -o DPkg::Lock::Timeout=0)
  if [ "$(id -u)" != 0 ]; then apt=(sudo "${apt[@]}"); fi
  # aptGet passes apt-get's standard output through file 3, the script's own.
  exec 3>&1
  aptGet update -qq
  aptGet install -y -qq --no-install-recommends "${missing[@]}"
fi

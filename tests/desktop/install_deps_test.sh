#!/usr/bin/env bash
# scripts/install-deps.sh while another program holds the package manager's lock
# (as the system's automatic updates do just after a machine's first start), run
# against stand-ins for apt-get, dpkg-query, id and sudo on a PATH of its own, so
# nothing on this machine is installed or locked. The stand-in dpkg-query reports
# one package missing (or none); the stand-in apt-get finds the lock taken for a
# number of tries, or always, or fails for another reason, and each stand-in
# notes its calls in a log. Every case runs as root and as a user who needs sudo.
#   install_deps_test.sh [<source folder>]
set -uo pipefail
source=$(realpath "${1:-$(dirname "$0")/../..}")
script="$source/scripts/install-deps.sh"
[ -f "$script" ] || { echo "FAIL: no $script"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"

cat >"$bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
package=${!#}
echo "dpkg-query $package" >>"$FAKE_LOG"
if [ "$package" = "$FAKE_MISSING" ]; then
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
printf 'install ok installed'
FAKE

cat >"$bin/id" <<'FAKE'
#!/usr/bin/env bash
[ "$*" = "-u" ] || { echo "id: the stand-in only answers -u, not '$*'" >&2; exit 1; }
echo "$FAKE_UID"
FAKE

# Like sudo, it clears the environment but for the PATH (and the stand-ins' own).
cat >"$bin/sudo" <<'FAKE'
#!/usr/bin/env bash
echo "sudo $*" >>"$FAKE_LOG"
keep=(PATH="$PATH")
for v in ${!FAKE_@}; do keep+=("$v=${!v}"); done
exec env -i "${keep[@]}" "$@"
FAKE

# FAKE_APT: "free", "lock-update:N" or "lock-install:N" (the lock is taken for
# the first N tries of that command), "lock-install:always", or "unknown" (the
# install does not know the package).
cat >"$bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
command=""
for a in "$@"; do case $a in update|install) command=$a ;; esac; done
echo "apt-get $command DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$FAKE_LOG"
tries="$FAKE_DIR/tries.$command"
echo x >>"$tries"
try=$(wc -l <"$tries")
held=0
case $FAKE_APT in
  lock-$command:always) held=1 ;;
  lock-$command:*) ((try <= ${FAKE_APT#*:})) && held=1 ;;
esac
if ((held)); then
  if [ "$command" = update ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4321 (unattended-upgr)" >&2
    echo "N: Be aware that removing the lock file is not a solution and may break your system." >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  else
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4321 (unattended-upgr)" >&2
    echo "N: Be aware that removing the lock file is not a solution and may break your system." >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  fi
  exit 100
fi
if [ "$command" = install ]; then
  if [ "$FAKE_APT" = unknown ]; then
    echo "E: Unable to locate package ${!#}" >&2
    exit 100
  fi
  echo "Setting up ${!#} (1.0-1) ..."
fi
exit 0
FAKE
chmod +x "$bin"/*

waiting="The package manager is in use by another program (often the system's automatic updates); waiting for it to finish"
gaveUp="Another program (process 4321, unattended-upgr) still holds the package manager after 3 seconds. Wait for it to end, or stop it, then run the same command again."

failures=0
current=""
problems=()
fail() { problems+=("$*"); }
report() {
  ((${#problems[@]})) || return 0
  echo "FAIL [$current]:"
  printf '  %s\n' "${problems[@]}"
  sed 's/^/  stdout: /' "$work/out"
  sed 's/^/  stderr: /' "$work/err"
  grep -v '^dpkg-query ' "$work/log" | sed 's/^/  log: /'
  failures=$((failures + 1))
}
count() { grep -cF -- "$1" "$2"; }

# The package reported missing, one of those the script installs.
package=xdotool
grep -qw "$package" "$script" || { echo "FAIL: $package is not among the packages of $script"; exit 1; }

# case | apt-get | missing | wait (s) | exit | least..most seconds |
#   update tries | install tries ("n+": at least n) | waiting lines | stderr has
cases=(
  "lock on the update, then free|lock-update:2|$package|30|0|1|12|3|1|1|"
  "lock on the install, then free|lock-install:2|$package|30|0|1|12|1|3|1|"
  "lock held throughout|lock-install:always|$package|3|1|2|10|1|2+|1|$gaveUp"
  "package not known|unknown|$package|30|100|0|5|1|1|0|E: Unable to locate package $package"
  "nothing missing|free||30|0|0|10|0|0|0|"
)
for uid in 0 1000; do
  for row in "${cases[@]}"; do
    IFS='|' read -r name apt missing wait status least most updates installs waits says <<<"$row"
    current="$name, uid $uid"
    problems=()
    rm -f "$work"/tries.* "$work/log"
    : >"$work/log"
    start=$(date +%s%N)
    env -u DEBIAN_FRONTEND PATH="$bin:$PATH" FAKE_LOG="$work/log" FAKE_DIR="$work" FAKE_UID=$uid \
      FAKE_MISSING="$missing" FAKE_APT="$apt" ZOR_APT_LOCK_WAIT="$wait" ZOR_APT_LOCK_POLL=1 \
      bash "$script" >"$work/out" 2>"$work/err" </dev/null
    got=$?
    took=$((($(date +%s%N) - start) / 1000000))

    [ "$got" = "$status" ] || fail "exit status $got, not $status"
    ((took >= least * 1000 && took <= most * 1000)) || fail "took ${took} ms, not ${least}..${most} s"
    [ "$(count "dpkg-query $package" "$work/log")" = 1 ] || fail "dpkg-query was not asked once about $package"
    n=$(grep -c "^apt-get update " "$work/log")
    [ "$n" = "$updates" ] || fail "apt-get update ran $n times, not $updates"
    n=$(grep -c "^apt-get install " "$work/log")
    if [[ $installs == *+ ]]; then
      ((n >= ${installs%+})) || fail "apt-get install ran $n times, not at least ${installs%+}"
    else
      [ "$n" = "$installs" ] || fail "apt-get install ran $n times, not $installs"
    fi
    n=$(grep -c "^apt-get " "$work/log")
    [ "$(grep -c "^apt-get [a-z]* DEBIAN_FRONTEND=noninteractive " "$work/log")" = "$n" ] ||
      fail "apt-get ran without DEBIAN_FRONTEND=noninteractive"
    if ((uid == 0)); then want=0; else want=$n; fi
    [ "$(grep -c "^sudo " "$work/log")" = "$want" ] || fail "sudo ran other than $want times"
    [ "$(count "$waiting" "$work/err")" = "$waits" ] || fail "the waiting line is not there $waits times"
    [ -z "$says" ] || grep -qxF -- "$says" "$work/err" || fail "stderr lacks: $says"
    ! grep -q "Could not get lock" "$work/err" "$work/out" || fail "apt-get's lock messages were shown"
    if [ "$status" = 0 ] && [ "$installs" != 0 ]; then
      grep -qxF "Setting up $package (1.0-1) ..." "$work/out" || fail "the install's output is not shown"
      grep -q "^apt-get install .* -y .*$package\$" "$work/log" || fail "the install was not of the missing package"
    fi
    report
  done
done

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "all passed"

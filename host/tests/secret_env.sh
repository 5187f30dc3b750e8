#!/usr/bin/env bash
# Runs a test program against one kind of desktop secret store, each on a private session bus
# with a throw-away HOME and XDG_RUNTIME_DIR, so nothing touches the user's own keyring:
#   bash secret_env.sh keyring|locked|no_service|no_bus PROGRAM [ARGS...]
#   keyring     gnome-keyring-daemon with an unlocked default collection
#   locked      the same daemon with its default collection locked
#   no_service  a session bus on which nothing owns the Secret Service name (and nothing starts it)
#   no_bus      no DBUS_SESSION_BUS_ADDRESS at all
# The program sees the scenario in KESTRELON_SECRET_SCENARIO.
set -euo pipefail
scenario="${1:?scenario}"
shift
[ "$#" -ge 1 ] || { echo "secret_env: no program given" >&2; exit 2; }

if [ "${KESTRELON_SECRET_INNER:-}" != 1 ]; then
  # KESTRELON_SECRET_HOME keeps the keyring and the home folder for a later run (a restart test);
  # otherwise they are thrown away at the end.
  if [ -n "${KESTRELON_SECRET_HOME:-}" ]; then
    scratch="$KESTRELON_SECRET_HOME"
  else
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
  fi
  mkdir -p "$scratch/home" "$scratch/run"
  chmod 700 "$scratch/run"
  # A bus with no service folders: nothing is started on demand, so "no service" stays true and
  # the keyring the tests see is the one started below.
  cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/home/.local/share"
  export XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
  export KESTRELON_SECRET_SCENARIO="$scenario"
  unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
  case "$scenario" in
    no_bus)
      unset DBUS_SESSION_BUS_ADDRESS
      exec "$@" ;;
    keyring | locked | no_service)
      KESTRELON_SECRET_INNER=1 dbus-run-session --config-file="$scratch/bus.conf" -- bash "$0" "$scenario" "$@"
      exit $? ;;
    *) echo "secret_env: unknown scenario $scenario" >&2; exit 2 ;;
  esac
fi

# Inside the private bus.
service_owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true
}
default_locked() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets/aliases/default \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked 2>/dev/null
}

daemon=""
if [ "$scenario" != no_service ]; then
  printf 'kestrelon-test-password' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  daemon=$!
  trap '[ -n "$daemon" ] && kill "$daemon" 2>/dev/null; wait 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    service_owned && default_locked | grep -q false && break
    sleep 0.05
  done
  default_locked | grep -q false || { echo "secret_env: the test keyring did not come up unlocked" >&2; exit 1; }
  if [ "$scenario" = locked ]; then
    gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
      --method org.freedesktop.Secret.Service.Lock "['/org/freedesktop/secrets/aliases/default']" >/dev/null
    default_locked | grep -q true || { echo "secret_env: the test keyring did not lock" >&2; exit 1; }
  fi
elif service_owned; then
  echo "secret_env: something owns the Secret Service name on a bus that should have none" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"

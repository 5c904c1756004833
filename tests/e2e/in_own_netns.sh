#!/usr/bin/env bash
# in_own_netns.sh COMMAND [ARGS...]: runs COMMAND in a network namespace of its own with only the
# loopback interface, brought up. The program sweeps the machine's port 2620 at every start and exit;
# inside, its sweeps and every server a test starts reach only what that test started, never a
# Vorendale the user has open or another checkout's tests. As root `unshare -n`, otherwise a user
# namespace as well (`unshare -rn`) where the system allows it; where neither works, COMMAND runs
# as it is, after a note on standard error. VORENDALE_OWN_NETNS tells COMMAND which case it is in
# (1: its own namespace, 0: the machine's).
set -euo pipefail

if [ -z "${VORENDALE_OWN_NETNS:-}" ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
  for flags in -n -rn; do
    if unshare "$flags" ip link set lo up 2>/dev/null; then
      exec env VORENDALE_OWN_NETNS=1 unshare "$flags" bash -c 'ip link set lo up && exec "$@"' bash "$@"
    fi
  done
fi
if [ -z "${VORENDALE_OWN_NETNS:-}" ]; then
  echo "note: no network namespace of our own here; the tests share the machine's port 2620" >&2
  export VORENDALE_OWN_NETNS=0
fi
exec "$@"

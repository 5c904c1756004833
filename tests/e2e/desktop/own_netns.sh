# Port 2620 is the machine's: where we may (as root, with unshare), a test re-runs itself in a network
# namespace of its own, so that its port sweeps and those of other checkouts' tests never meet.
# Source it first, before lib.sh.
if [ -z "${VORENDALE_OWN_NETNS:-}" ] && [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  exec env VORENDALE_OWN_NETNS=1 unshare -n bash -c 'ip link set lo up && exec bash "$0"' "$0"
fi

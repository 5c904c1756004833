# Sourced first by lib.sh: the test re-runs itself in a network namespace of its own (see
# ../in_own_netns.sh), so that the port sweeps of the program it starts never meet a Vorendale the
# user has open, nor the tests of other checkouts.
if [ -z "${VORENDALE_OWN_NETNS:-}" ]; then
  exec bash "$(dirname "${BASH_SOURCE[0]}")/../in_own_netns.sh" bash "$0" "$@"
fi

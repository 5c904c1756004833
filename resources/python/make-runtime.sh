#!/usr/bin/env bash
# Makes the self-contained Python runtime shipped in the app folder, offline, from the build machine's
# Debian Python: the interpreter, its standard library (without the EXTERNALLY-MANAGED marker, so pip
# installs skill requirements into this copy) and pip from Debian's pip wheel.
# Usage: make-runtime.sh DEST PYTHON STDLIB PIP_WHEEL
set -euo pipefail

dest=$1 python=$2 stdlib=$3 wheel=$4
version=$(basename "$stdlib")            # python3.11
work="$dest.partial"

rm -rf "$work"
mkdir -p "$work/bin" "$work/lib"
cp "$python" "$work/bin/python3"
cp -a "$stdlib" "$work/lib/$version"
rm -f "$work/lib/$version/EXTERNALLY-MANAGED"

# pip installs itself from its own wheel; Debian's sysconfig puts it under local/lib/<version>/dist-packages,
# which the copy has on its search path.
PYTHONHOME="$work" PYTHONDONTWRITEBYTECODE=1 "$work/bin/python3" "$wheel/pip" install --quiet --no-index \
  --no-warn-script-location --disable-pip-version-check --root-user-action=ignore --prefix "$work" "$wheel"
rm -rf "$work/local/bin"                  # scripts with absolute paths into the build folder

cat >"$work/bin/pip3" <<'PIP'
#!/bin/sh
exec "$(dirname "$0")/python3" -m pip "$@"
PIP
chmod 755 "$work/bin/pip3"

PYTHONHOME="$work" "$work/bin/pip3" --version >/dev/null

rm -rf "$dest"
mv "$work" "$dest"

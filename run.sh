#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vorendale.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh build run
scripts/setup-web.sh
scripts/build.sh
scripts/install-desktop-entry.sh "$PWD/build/app/vorendale"  # the launcher entry; idempotent
exec build/app/vorendale "$@"

#!/usr/bin/env bash
# Installs what is missing, builds what running needs (nothing that is up to date), and starts Vorendale.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh build run
scripts/setup-web.sh
scripts/build.sh app
scripts/install-desktop-entry.sh "$PWD/build/app/vorendale"  # the launcher entry; idempotent
exec build/app/vorendale "$@"

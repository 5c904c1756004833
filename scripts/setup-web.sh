#!/usr/bin/env bash
# Makes sure Node.js (20 or newer) is there and the web interface's npm packages are installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "Node.js 20 or newer with npm is needed to build the web interface; please install it first." >&2
  exit 1
fi
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
  echo "Node.js $(node --version) is too old: the web interface needs Node.js 20 or newer." >&2
  exit 1
fi

stamp=web/node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ web/package-lock.json -nt "$stamp" ]; then
  echo "Installing the web interface's npm packages"
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
# The browser tests live outside web/ and resolve their packages through this link.
ln -sfn ../../web/node_modules tests/e2e/node_modules

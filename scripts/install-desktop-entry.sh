#!/usr/bin/env bash
# Installs Vorendale's desktop entry for the current user, so the desktop's launcher finds it:
# ${XDG_DATA_HOME:-~/.local/share}/applications/com.pellucast.vorendale.desktop, named for the
# application id, and its icon in hicolor sizes 16 to 512 px (and scalable). Launching it again while
# it runs brings its window back. Idempotent: files already as they should be are left untouched.
# Usage: scripts/install-desktop-entry.sh [PROGRAM]   (default: build/app/vorendale of this checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath -m "${1:-$root/build/app/vorendale}")
app_id=com.pellucast.vorendale
data=${XDG_DATA_HOME:-$HOME/.local/share}
icons=$root/resources/icons
changed=0

# place SOURCE TARGET: copies SOURCE to TARGET unless TARGET already has the same bytes.
place() {
  if ! cmp -s "$1" "$2"; then
    mkdir -p "$(dirname "$2")"
    cp "$1" "$2.tmp.$$" && mv "$2.tmp.$$" "$2"
    changed=1
  fi
}

for size in 16 24 32 48 64 128 256 512; do
  place "$icons/vorendale-$size.png" "$data/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
place "$icons/vorendale.svg" "$data/icons/hicolor/scalable/apps/$app_id.svg"

# The Exec key's quoting: inside double quotes, " ` $ \ get a backslash; the value's own escaping
# then doubles every backslash, and a literal % is written %%.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
entry=$(mktemp)
trap 'rm -f "$entry"' EXIT
cat >"$entry" <<ENTRY
[Desktop Entry]
Type=Application
Name=Vorendale
Comment=Desktop research assistant
Exec="$quoted"
Icon=$app_id
Terminal=false
Categories=Office;
StartupNotify=true
StartupWMClass=Vorendale
ENTRY
place "$entry" "$data/applications/$app_id.desktop"

if [ $changed = 1 ]; then
  command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
  command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" || true
  echo "Installed the desktop entry $data/applications/$app_id.desktop"
fi

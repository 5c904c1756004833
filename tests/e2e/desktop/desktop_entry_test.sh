# The desktop entry: scripts/install-desktop-entry.sh puts com.pellucast.vorendale.desktop (the
# application id) into the user's applications folder, starting the given program, with the icon in
# every hicolor size from 16 to 512 px; run again, it changes nothing.
set -euo pipefail
: "${VORENDALE_SOURCE_DIR:?run through ctest}"
fail() { echo "FAIL: $*" >&2; exit 1; }
TEST_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vorendale-entry-XXXXXX")
trap 'rm -rf "$TEST_ROOT"' EXIT
export HOME="$TEST_ROOT/home"
unset XDG_DATA_HOME
data="$HOME/.local/share"
program="$TEST_ROOT/my \"apps\"/vorendale"

out=$("$VORENDALE_SOURCE_DIR/scripts/install-desktop-entry.sh" "$program")
entry="$data/applications/com.pellucast.vorendale.desktop"
[ "$out" = "Installed the desktop entry $entry" ] || fail "first run said: $out"
grep -qx 'Type=Application' "$entry" || fail "no type: $(cat "$entry")"
grep -qx 'Name=Vorendale' "$entry" || fail "no name"
grep -qx 'Icon=com.pellucast.vorendale' "$entry" || fail "no icon name"
# The path is quoted as the Exec key wants it: quotes escaped inside, and that escaping escaped again.
want="Exec=\"$TEST_ROOT/my \\\\\"apps\\\\\"/vorendale\""
grep -qxF "$want" "$entry" || fail "Exec line: $(grep '^Exec=' "$entry"), wanted $want"
for size in 16 24 32 48 64 128 256 512; do
  icon="$data/icons/hicolor/${size}x${size}/apps/com.pellucast.vorendale.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file "$icon")"
done
[ -s "$data/icons/hicolor/scalable/apps/com.pellucast.vorendale.svg" ] || fail "no scalable icon"

# Again: nothing rewritten, nothing said.
before=$(find "$data" -type f -printf '%p %T@\n' | sort)
sleep 1
out=$("$VORENDALE_SOURCE_DIR/scripts/install-desktop-entry.sh" "$program")
[ -z "$out" ] || fail "second run said: $out"
[ "$(find "$data" -type f -printf '%p %T@\n' | sort)" = "$before" ] || fail "second run rewrote files"
echo "ok: desktop entry and icons installed once, idempotent"

# Chinese text is drawn with real glyphs in the real window, not with the missing-glyph box: each CJK
# character of the first Chinese heading the interface shows, drawn in that heading's font, must look
# different from an unassigned code point drawn in the same font (which is always the box).
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_page '
  const cjk = /[\u3400-\u9fff]/;
  const heading = await until(
    () => [...document.querySelectorAll("h1, h2, h3")].find((h) => cjk.test(h.textContent)),
    "a Chinese heading");
  const font = getComputedStyle(heading).font;
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 96;
  const context = canvas.getContext("2d");
  const pixels = (text) => {
    context.clearRect(0, 0, 96, 96);
    context.font = font;
    context.textBaseline = "top";
    context.fillText(text, 8, 8);
    return context.getImageData(0, 0, 96, 96).data.join();
  };
  const box = pixels("\u0378");
  const chars = [...new Set([...heading.textContent, "砚"])].filter((c) => cjk.test(c));
  return { heading: heading.textContent, font, boxed: chars.filter((c) => pixels(c) === box), checked: chars.length };'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
expect_json "$json" 'r["checked"] >= 2 and r["boxed"] == []'
echo "ok: Chinese headings are drawn with CJK glyphs ($json)"

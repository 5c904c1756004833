# The knowledge base in the real window, with the file choosers answered by the dialog hook: chosen
# files land in ~/.vorendale/knowledge under their cleaned, time-prefixed names and a PDF is painted in
# the preview; Add Folder walks a folder tree through the shell (a path of some 300 characters is stored
# within 255 bytes); deleting an item removes its file, and deleting a link whose address holds "../"
# and a stored name touches no file.
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
export VORENDALE_API_TEST=1 VORENDALE_API_STEP_MS=0 VORENDALE_API_OPEN_LOG="$TEST_ROOT/opened.log"
export EVAL_TIMEOUT=240
PICKS="$HOME/picks"
LONG_A=$(printf 'l%.0s' $(seq 120)) LONG_B=$(printf 'm%.0s' $(seq 120))
mkdir -p "$PICKS" "$PICKS/Papers/2024" "$PICKS/Papers/$LONG_A/$LONG_B"
export PICKS LONG_A LONG_B

python3 "$DESKTOP_TEST_DIR/square_pdf.py" "$PICKS/chart.pdf" "$PICKS/Report: Q3?.pdf" "$PICKS/Papers/2024/x.pdf"
echo "deep notes" >"$PICKS/Papers/$LONG_A/$LONG_B/notes-$(printf 'n%.0s' $(seq 50)).txt"
ln -s "$PICKS/chart.pdf" "$PICKS/Papers/outside.pdf"
# The web view's chooser for Add File, then the folder chooser for Add Folder.
printf '%s\t%s\n%s\n' "$PICKS/chart.pdf" "$PICKS/Report: Q3?.pdf" "$PICKS/Papers" >"$TEST_ROOT/answers"
export VORENDALE_TEST_DIALOG="$TEST_ROOT/answers"

# The web view opens its chooser only for a click that comes with a user gesture, which the page body
# loses at its first wait: it asks for the click by naming the input, and a script line sent through
# the control FIFO, a gesture of its own, clicks it.
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
CONTROL="$TEST_ROOT/control"
mkfifo "$CONTROL"
click='script { const id = window.__clickWanted; if (id) { window.__clickWanted = null; document.querySelector("[data-testid=" + id + "]").click(); } }'
( while sleep 0.5; do echo "$click"; done ) >"$CONTROL" 2>/dev/null &
VORENDALE_TEST_CONTROL="$CONTROL" eval_page '
  const rows = () => [...document.querySelectorAll(".knowledge-row")];
  const row = (name) => rows().find((r) => r.querySelector(".knowledge-row-name")?.textContent === name);
  const progress = () => document.querySelector(".knowledge-progress")?.textContent ?? "";
  const button = async (label) => (await until(() => withText("button", label), label)).click();
  const r = {};

  await signedIn();
  go("/knowledge");

  await until(() => withText("button", /^Add File$/), "the knowledge page");
  window.__clickWanted = "knowledge-file-input";
  await until(() => progress() === "Successfully added 2 files", "the files added", 60);
  r.filePaths = rows().map((x) => x.querySelector(".knowledge-row-path")?.textContent);

  row("chart.pdf").querySelector(".knowledge-row-main").click();
  const painted = (canvas) => {
    if (!canvas || canvas.width === 0) return false;
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 100 && pixels[i + 2] > 200) return true;
    return false;
  };
  r.pdfPainted = await until(() => painted(document.querySelector(".knowledge-preview canvas.pdf-page")), "the PDF page drawn", 60);

  await button(/^Add Folder$/);
  await until(() => row("x.pdf") && /^Successfully added \d+ files$/.test(progress()), "the folder added", 60);
  r.folderProgress = progress();
  r.names = rows().map((x) => x.querySelector(".knowledge-row-name").textContent);

  // A link typed with a title is stored as typed, even an address that names a stored file.
  const chartStored = row("chart.pdf").querySelector(".knowledge-row-path").textContent.slice(3);
  await button(/^Add Link$/);
  const dialog = await until(() => document.querySelector("[role=dialog]"), "the link dialog");
  typeInto(dialog.querySelector("input[type=url]"), "../knowledge/" + chartStored);
  typeInto(dialog.querySelectorAll("input")[1], "Sneaky");
  withText("[role=dialog] button", /^Add$/).click();
  await until(() => row("Sneaky"), "the link row");
  row("Sneaky").querySelector(".knowledge-row-delete").click();
  await until(() => !row("Sneaky"), "the link deleted");
  r.chartStored = chartStored;
  // Let the deletion finish before the chart is deleted too.
  await sleep(500);
  r.afterLink = await window.__VORENDALE_IPC__.invoke("fs:exists", { path: "'"$HOME"'/.vorendale/knowledge/" + chartStored });
  row("chart.pdf").querySelector(".knowledge-row-delete").click();
  await until(() => !row("chart.pdf"), "the chart deleted");
  await sleep(500);
  return r;'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the knowledge page in the window")

expect_json "$json" 'len(r["filePaths"]) == 2 and all(__import__("re").fullmatch(r"📁 \d{13}_(chart|Report_ Q3_)\.pdf", p) for p in r["filePaths"])'
expect_json "$json" 'r["pdfPainted"] is True'
echo "ok: chosen files are listed under their stored names and a PDF is painted in the preview"

expect_json "$json" 'r["folderProgress"] == "Successfully added 2 files" and r["names"].count("x.pdf") == 1'
stored=$(ls "$HOME/.vorendale/knowledge")
grep -Eq '^[0-9]{13}_Papers_2024_x\.pdf$' <<<"$stored" || fail "no Papers_2024_x.pdf in: $stored"
long=$(grep -E "^[0-9]{13}_Papers_${LONG_A:0:20}" <<<"$stored") || fail "the deep file is not stored: $stored"
[ "$(printf '%s' "$long" | wc -c)" -le 255 ] && [ "$(printf '%s' "$long" | wc -c)" -ge 250 ] && [[ "$long" == *.txt ]] ||
  fail "the deep file's stored name is not cut to 255 bytes with its extension: $long"
[ "$(cat "$HOME/.vorendale/knowledge/$long")" = "deep notes" ] || fail "the deep file's bytes differ"
! grep -q outside <<<"$stored" || fail "the walk followed a symbolic link: $stored"
echo "ok: Add Folder stores Papers_2024_x.pdf and a 300-character path within 255 bytes, keeping .txt"

expect_json "$json" 'r["afterLink"] is True'
grep -q '_Report_ Q3_\.pdf$' <<<"$stored" || fail "Report: Q3?.pdf is not stored cleaned: $stored"
chart=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["chartStored"])' "$json")
[ ! -e "$HOME/.vorendale/knowledge/$chart" ] || fail "deleting the chart left its file"
echo "ok: deleting a link whose address holds ../ touches no file; deleting the chart removes its file"

# The artifact preview in the real window, where only WebKitGTK draws it: a page the agent wrote runs in
# its frame but the frame's message to the IPC handler is refused; then a PDF is painted onto a canvas,
# a workbook's sheet comes back from the worker, a document and a presentation are drawn, a picture
# loads, a video and a sound in the folder of a skill the run used play through GStreamer, and a PDF
# one byte over the preview limit shows the too-large card, whose button asks the local API server to
# open the file.
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
# The stand-in the program starts plays queued runs and only logs what it is asked to open.
export VORENDALE_API_TEST=1 VORENDALE_API_STEP_MS=0 VORENDALE_API_OPEN_LOG="$TEST_ROOT/opened.log"
# Sign-in, two runs and five previews in one launch: longer than one page check.
export EVAL_TIMEOUT=270
export WORK="$HOME/work"
mkdir -p "$WORK"
# The pane lists media files in the folders of the skills a run used: a skill that carries a video and
# a sound. The video is two seconds of VP8 in WebM (96×64), made once with GStreamer:
#   gst-launch-1.0 videotestsrc num-buffers=30 pattern=ball ! video/x-raw,width=96,height=64,framerate=15/1 \
#     ! vp8enc deadline=1 ! webmmux ! filesink location=clip.webm
MEDIA="$HOME/.vorendale/skills/media-kit"
mkdir -p "$MEDIA"
printf -- '---\nname: media-kit\ndescription: Sample media\n---\n\nSample media.\n' >"$MEDIA/SKILL.md"
cp "$DESKTOP_TEST_DIR/fixtures/clip.webm" "$MEDIA/clip.webm"

python3 - "$WORK" <<'PY'
import os, struct, sys, zipfile, zlib
sys.path.insert(0, os.environ["DESKTOP_TEST_DIR"])
from square_pdf import square_pdf
work = sys.argv[1]

open(f"{work}/chart.pdf", "wb").write(square_pdf())

# Past the preview limit (50 MiB) by one byte, without writing the bytes.
with open(f"{work}/big.pdf", "wb") as f:
    f.truncate(52428801)

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
with zipfile.ZipFile(f"{work}/table.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml",
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
               '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
               '</Types>')
    z.writestr("_rels/.rels", f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" '
               f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr("xl/workbook.xml", f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
               '<sheet name="Cells" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" '
               f'Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    cell = lambda ref, text: f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet xmlns="{MAIN}"><sheetData>'
               f'<row r="1">{cell("A1", "Material")}{cell("B1", "Efficiency")}</row>'
               f'<row r="2">{cell("A2", "Perovskite")}<c r="B2"><v>25.7</v></c></row>'
               '</sheetData></worksheet>')

# A 3×2 red picture.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + b"\xff\0\0" * 3 for _ in range(2))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
open(f"{work}/photo.png", "wb").write(png)

# A heading and a bold paragraph.
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
with zipfile.ZipFile(f"{work}/report.docx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("word/document.xml", f'<w:document xmlns:w="{W}"><w:body>'
               '<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>Findings</w:t></w:r></w:p>'
               '<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Key result</w:t></w:r></w:p>'
               '<w:p><w:r><w:t>Efficiency rose.</w:t></w:r></w:p></w:body></w:document>')

# Two slides: a title with a line of text, and the picture above.
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
P = "http://schemas.openxmlformats.org/presentationml/2006/main"
slide = lambda *texts: (f'<p:sld xmlns:p="{P}" xmlns:a="{A}"><p:cSld><p:spTree>'
                        + "".join(f"<p:sp><p:txBody><a:p><a:r><a:t>{t}</a:t></a:r></a:p></p:txBody></p:sp>" for t in texts)
                        + "</p:spTree></p:cSld></p:sld>")
with zipfile.ZipFile(f"{work}/deck.pptx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("ppt/presentation.xml", f'<p:presentation xmlns:p="{P}"/>')
    z.writestr("ppt/slides/slide1.xml", slide("Overview", "Three cells tested"))
    z.writestr("ppt/slides/slide2.xml", slide("Picture"))
    z.writestr("ppt/slides/_rels/slide2.xml.rels", f'<Relationships xmlns="{PKG}"><Relationship Id="rId2" '
               f'Type="{REL}/image" Target="../media/image1.png"/></Relationships>')
    z.writestr("ppt/media/image1.png", png)

# Two seconds of a 440 Hz tone, 8 kHz mono 16-bit PCM.
import math, wave
with wave.open(f"{work}/../.vorendale/skills/media-kit/tone.wav", "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / 8000))) for i in range(16000)))
PY

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_page "const work = \"$WORK\";"'
  const fileRow = (name) => [...document.querySelectorAll(".right-pane .file-name")].find((b) => b.textContent === name);
  const script = (events) => fetch("http://localhost:2620/__test/script", {
    method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ endpoint: "/agent/execute", events: [{ type: "session" }, ...events,
      { type: "text_final", messageId: "m-end", content: "The files are ready." },
      { type: "result", subtype: "success", content: "ok", cost: 0, duration: 1 }, { type: "done" }] }),
  });
  const run = async (prompt) => {
    await startRun(prompt);
    await until(() => document.querySelector(".task-page")?.innerText.includes("The files are ready."), "the final text");
  };
  const open = async (name) => (await until(() => fileRow(name), name + " in the right pane")).click();
  const r = {};

  // The agent page reports what the IPC handler answered its frame.
  let probe = null;
  addEventListener("message", (e) => { if (e.data && e.data.probe) probe = e.data.probe; });
  const page = `<!doctype html><p>Probe</p><script>
    (async () => {
      const out = { bridge: typeof window.__VORENDALE_IPC__ };
      try {
        out.reply = await window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({ cmd: "greet", args: { name: "frame" } }));
      } catch (e) { out.error = e.message; }
      parent.postMessage({ probe: out }, "*");
    })();
  <\/script>`;
  // The environment check asks the server to probe its programs, which a busy machine makes slow.
  await until(() => {
    withText(".setup-page button", /^Skip/)?.click();
    return document.querySelector(".auth-dialog");
  }, "the sign-in dialog", 150);
  await signInNewAccount();
  await script([
    { type: "tool_use", id: "w1", name: "Write", input: { file_path: work + "/page.html", content: page } },
    { type: "tool_result", toolUseId: "w1", output: "File created successfully", isError: false },
  ]);
  await run("Write a probe page");
  await open("page.html");
  r.sandbox = (await until(() => document.querySelector("iframe.html-frame"), "the page frame")).getAttribute("sandbox");
  r.probe = await until(() => probe, "the frame to report");

  // A second task names the files; each opens in the preview.
  const named = ["chart.pdf", "table.xlsx", "report.docx", "deck.pptx", "photo.png", "big.pdf"].map((n) => "`" + work + "/" + n + "`").join(", ");
  await script([{ type: "tool_use", id: "s1", name: "Skill", input: { skill: "media-kit" } },
    { type: "tool_result", toolUseId: "s1", output: "Launching skill: media-kit", isError: false },
    { type: "text_final", messageId: "m-files", content: "Made " + named + "." }]);
  document.querySelector("a.nav-entry[aria-label=\"New Conversation\"]").click();
  await run("Chart the cell efficiencies");

  await open("chart.pdf");
  const painted = (canvas) => {
    if (!canvas || canvas.width === 0) return false;
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 100 && pixels[i + 2] > 200) return true;
    return false;
  };
  r.pdfPainted = await until(() => painted(document.querySelector(".pdf-preview canvas.pdf-page")), "the PDF page drawn", 60);

  await open("table.xlsx");
  r.sheet = (await until(() => withText(".excel-preview .preview-table", /Perovskite/), "the sheet", 60)).innerText;

  await open("report.docx");
  const docx = await until(() => {
    const column = document.querySelector(".docx-preview .docx-column");
    return column?.querySelector("h1") && column;
  }, "the document drawn");
  r.docx = { heading: docx.querySelector("h1").textContent, bold: docx.querySelector("p.docx-bold")?.textContent,
    text: docx.innerText };

  await open("deck.pptx");
  const slideTitle = await until(() => document.querySelector(".slide-viewer .slide-frame .pptx-slide h3"), "the first slide");
  r.slides = { title: slideTitle.textContent, lines: [...slideTitle.parentElement.querySelectorAll("p")].map((p) => p.textContent),
    corner: document.querySelector(".slide-corner").textContent,
    thumbnails: document.querySelectorAll(".slide-thumbnail").length };
  document.querySelectorAll(".slide-thumbnail")[1].click();
  const slidePicture = await until(() => {
    const img = document.querySelector(".slide-frame .pptx-slide.with-picture img");
    return img?.complete && img.naturalWidth > 0 && img;
  }, "the picture slide");
  r.slides.picture = [slidePicture.naturalWidth, slidePicture.naturalHeight, slidePicture.src.slice(0, 5)];

  // Media plays from an object address; the clock moving shows GStreamer decoding it.
  const played = async (element, start, what) => {
    await until(() => element.readyState >= 1 || element.error, what + " metadata", 30);
    if (!element.error) {
      await start();
      await until(() => element.currentTime > 0.3 || element.error, what + " playing", 30);
    }
    return { src: element.src.slice(0, 5), advanced: element.currentTime > 0.3, error: element.error?.message ?? null };
  };
  const skills = document.querySelector(".right-pane section[aria-label=Skills] .pane-section-toggle");
  if (skills.getAttribute("aria-expanded") === "false") skills.click();
  (await until(() => withText(".right-pane .file-tree button[aria-expanded=false]", /media-kit$/), "the skill folder")).click();
  const openSkillFile = async (name) =>
    (await until(() => withText(".right-pane .file-tree button", new RegExp("^" + name + "$")), name + " in the skill folder")).click();
  await openSkillFile("clip.webm");
  const video = await until(() => document.querySelector(".video-preview video"), "the video");
  r.video = await played(video, () => video.play(), "the video");
  video.pause();
  await openSkillFile("tone.wav");
  const audio = await until(() => document.querySelector("[data-testid=audio-element]"), "the sound");
  // A click made by a script is no user gesture, and WebKit lets only silent media start without one.
  audio.muted = true;
  r.audio = await played(audio, async () => document.querySelector(".round-button.primary").click(), "the sound");
  r.audio.tilePlaying = Boolean(document.querySelector(".audio-tile.playing"));
  audio.pause();

  await open("photo.png");
  const picture = await until(() => {
    const img = document.querySelector(".image-preview img");
    return img?.complete && img.naturalWidth > 0 && img;
  }, "the picture");
  r.picture = [picture.naturalWidth, picture.naturalHeight];

  await open("big.pdf");
  const card = await until(() => document.querySelector("[data-testid=too-large-card]"), "the too-large card");
  r.card = card.innerText;
  withText("[data-testid=too-large-card] button", /Open in System App/).click();
  const opened = async () => {
    const reply = await fetch("http://localhost:2620/__test/requests");
    return (await reply.json()).requests.find((q) => q.method === "POST" && q.path === "/files/open");
  };
  r.openBody = (await until(opened, "the request to open the file")).body;
  return r;'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the previews in the window")
refused='IPC refused: the call does not come from the main window'"'"'s page'
expect_json "$json" "r['sandbox'] == 'allow-scripts' and r['probe'] == {'bridge': 'undefined', 'error': \"$refused\"}"
echo "ok: the agent page runs in its frame and its message to the IPC handler is refused"
expect_json "$json" 'r["pdfPainted"] is True and "Perovskite" in r["sheet"] and "25.7" in r["sheet"] and r["picture"] == [3, 2]'
echo "ok: the PDF page is painted, the sheet is read in the worker, the picture loads"
expect_json "$json" 'r["docx"]["heading"] == "Findings" and r["docx"]["bold"] == "Key result" and "Efficiency rose." in r["docx"]["text"]'
expect_json "$json" 'r["slides"]["title"] == "Overview" and r["slides"]["lines"] == ["Three cells tested"] and r["slides"]["corner"] == "1 / 2" and r["slides"]["thumbnails"] == 2 and r["slides"]["picture"] == [3, 2, "blob:"]'
echo "ok: the document and the slides are drawn"
expect_json "$json" 'r["video"] == {"src": "blob:", "advanced": True, "error": None}'
expect_json "$json" 'r["audio"]["src"] == "blob:" and r["audio"]["advanced"] is True and r["audio"]["error"] is None and r["audio"]["tilePlaying"] is True'
echo "ok: the video and the sound play from object addresses"
expect_json "$json" '"50.0 MB" in r["card"] and "too large to preview" in r["card"] and r["openBody"]["path"].endswith("/work/big.pdf")'
grep -q "/work/big.pdf" "$TEST_ROOT/opened.log" || fail "the stand-in was not asked to open big.pdf: $(cat "$TEST_ROOT/opened.log" 2>/dev/null)"
echo "ok: the file over the limit shows the too-large card, whose button has the file opened"

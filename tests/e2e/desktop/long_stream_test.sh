# A long agent run in the real window, with the real local API server the program supervises: a stream
# of 10,000 generated events, once approved and left to its end, and once stopped in its middle. The
# task's rows in vorendale.db (read through the page's own SQL bridge) are compared, row by row, with the
# rows the stand-in's reply makes, asked from the stand-in directly for the same plan and execution.
source "$(dirname "$0")/lib.sh"
# The page takes its language from the web view's locale: English here.
export LC_ALL=C.UTF-8 LANGUAGE=
# The generated-events scenario is a test aid of the stand-in.
export VORENDALE_API_TEST=1

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
EVAL_TIMEOUT=560 eval_page '
  const EVENTS = 10000;
  const PROMPT = `Long stream #scenario:generated-events #events:${EVENTS}`;
  const ipc = window.__VORENDALE_IPC__;
  const db = await ipc.invoke("sql:load", { db: "sqlite:vorendale.db" });
  const storedRows = (taskId) => ipc.invoke("sql:select", {
    db,
    query: "SELECT type, content, tool_name, tool_output FROM messages WHERE task_id = $1 ORDER BY id",
    values: [taskId],
  });
  const describeRow = (r) =>
    r.type === "tool_use" ? `tool_use ${r.tool_name}`
      : r.type === "tool_result" ? `tool_result ${r.tool_output}`
      : `${r.type} ${r.content}`;

  const ROW_EVENTS = ["text_final", "tool_use", "tool_result", "result"];
  // What each stored row of the stream says, in stream order, read from the reply of the stand-in itself.
  const events = async (path, body) => {
    const reply = await fetch("http://localhost:2620" + path, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ ...body, modelConfig: { apiKey: "k", baseUrl: "http://localhost", model: "claude" } }),
    });
    return (await reply.text()).split("\n").filter((line) => line.startsWith("data: ")).map((line) => JSON.parse(line.slice(6)));
  };
  const plan = (await events("/agent/plan", { prompt: PROMPT })).find((e) => e.type === "plan").plan;
  const want = [];
  for (const e of await events("/agent/execute", { prompt: PROMPT, planId: plan.id })) {
    if (e.type === "text_final") want.push(`text ${e.content}`);
    else if (e.type === "tool_use") want.push(`tool_use ${e.name}`);
    else if (e.type === "tool_result") want.push(`tool_result ${e.output}`);
    else if (e.type === "result") want.push(`result ${e.subtype}`);
  }

  // The rows of a task made by the stream: what comes after the request of the user and the plan (as
  // received, then as approved); head is what those first rows are.
  const streamOf = (rows) => ({ head: rows.slice(0, 3).map((r) => r.type).join(" "), stream: rows.slice(3).map(describeRow) });
  // The rows still on their way to the store when a run ends are written soon after: the stream of a
  // task once two reads a second apart agree. (A row written later still would only make the stream
  // read shorter: none of the checks below can pass because of it.)
  const settledStream = async (taskId) => {
    let read, count = -1;
    await until(async () => {
      await sleep(1000);
      read = streamOf(await storedRows(taskId));
      const settled = read.stream.length === count;
      count = read.stream.length;
      return settled;
    }, "the stored rows to settle", 60);
    return read;
  };
  // Where a stream first differs from the expected rows (-1: nowhere, as far as it goes), and the row there.
  const firstDifference = (stream) => {
    const at = stream.findIndex((row, i) => row !== want[i]);
    return at < 0 ? { at } : { at, got: String(stream[at]).slice(0, 200), want: String(want[at]).slice(0, 200) };
  };

  // Checks at each animation frame, until stopped, whether two drawn items of the list lie over one
  // another; gives the frames checked and those where some did.
  const watchOverlaps = () => {
    const seen = { frames: 0, overlapping: 0 };
    let watching = true;
    const check = () => {
      const boxes = [...document.querySelectorAll(".message-list-item:not(.message-list-unread)")]
        .map((item) => item.getBoundingClientRect()).filter((box) => box.height > 0).sort((a, b) => a.top - b.top);
      seen.frames++;
      if (boxes.some((box, i) => i > 0 && box.top < boxes[i - 1].bottom - 1)) seen.overlapping++;
      if (watching) requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
    return () => { watching = false; return seen; };
  };

  await signedIn();

  // The whole stream, left to its end.
  const fullTask = await startRun(PROMPT);
  const stopWatching = watchOverlaps();
  await until(() => withText(".task-page .message-list-item", new RegExp(`All ${EVENTS} generated events were sent`)),
              "the closing text of the stream", 300);
  const overlaps = stopWatching();
  await until(() => !stopButton(), "the end of the run", 60);
  await until(async () => (await taskStatus(fullTask)) === "completed", "the task completed", 60);
  const full = await settledStream(fullTask);

  // The same stream, stopped in its middle, once a part of it is stored: every row the page had
  // received when Stop was pressed must be stored. What the page received is counted where it reads
  // the reply (the window fetches it in a worker and hands the page its bytes): the row-making events
  // of every chunk the readers of the page have read are counted (rows drawn in the list can only be
  // fewer). The stored stream must be the expected rows from the first on, in order, with nothing
  // missing inside: a prefix of them, at least as long as what was received at the press (and so at
  // least what was stored then).
  let receivedRows = 0;
  const pageRead = ReadableStreamDefaultReader.prototype.read;
  const readers = new WeakMap();
  const countRows = (state, bytes) => {
    const lines = (state.partial + state.decoder.decode(bytes, { stream: true })).split("\n");
    state.partial = lines.pop();
    for (const line of lines) {
      if (!line.startsWith("data: ")) continue;
      try {
        if (ROW_EVENTS.includes(JSON.parse(line.slice(6)).type)) receivedRows++;
      } catch {
        // not an event line of a reply
      }
    }
  };
  // The page is handed the reply 8 KB at a time, each piece after 20 ms, as a slow network would: the
  // stream is still coming when Stop is pressed. What was not handed over by then never arrives.
  let stopPressed = false;
  ReadableStreamDefaultReader.prototype.read = async function (...args) {
    const state = readers.get(this) ?? { decoder: new TextDecoder(), partial: "", left: null };
    readers.set(this, state);
    if (stopPressed) return pageRead.apply(this, args);
    if (!state.left?.length) {
      const result = await pageRead.apply(this, args);
      if (!(result.value instanceof Uint8Array)) return result;
      state.left = result.value;
    }
    const piece = state.left.subarray(0, 8192);
    state.left = state.left.subarray(piece.length);
    await new Promise((resolve) => setTimeout(resolve, 20));
    countRows(state, piece);
    return { done: false, value: piece };
  };
  newConversation();
  const stoppedTask = await startRun(PROMPT);
  const storedCount = async () => (await ipc.invoke("sql:select", {
    db, query: "SELECT count(*) AS n FROM messages WHERE task_id = $1", values: [stoppedTask],
  }))[0].n - 3;
  await until(async () => (await storedCount()) >= 300, "a part of the stream stored", 300);
  const storedAtStop = await storedCount();
  const stop = stopButton();
  if (!stop) throw new Error("no Stop button while the stream runs");
  const receivedAtStop = receivedRows;
  stopPressed = true;
  stop.click();
  ReadableStreamDefaultReader.prototype.read = pageRead;
  await until(() => !stopButton(), "the end of the run after Stop", 60);
  const stopped = await settledStream(stoppedTask);

  return {
    want: want.length,
    overlaps,
    full: { head: full.head, rows: full.stream.length, difference: firstDifference(full.stream) },
    stopped: {
      head: stopped.head, rows: stopped.stream.length, storedAtStop, receivedAtStop,
      difference: firstDifference(stopped.stream), status: await taskStatus(stoppedTask),
    },
  };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the long stream in the window")
echo "$json"
expect_json "$json" 'r["want"] > 1000'
expect_json "$json" 'r["full"]["head"] == "user plan plan" and r["full"]["rows"] == r["want"] and r["full"]["difference"] == {"at": -1}'
echo "ok: every row of the full stream is stored, in order"
expect_json "$json" 'r["overlaps"]["frames"] > 10 and r["overlaps"]["overlapping"] == 0'
echo "ok: no two items of the list were drawn over one another while the stream was shown"
expect_json "$json" 'r["stopped"]["head"] == "user plan plan" and r["stopped"]["difference"] == {"at": -1}'
expect_json "$json" 'r["stopped"]["storedAtStop"] <= r["stopped"]["receivedAtStop"] <= r["stopped"]["rows"] <= r["want"]'
echo "ok: the stream stopped in its middle keeps every row received before Stop, a prefix of the stream in order"

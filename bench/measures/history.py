"""History load: a vorendale.db made by the program's own migrations, then 1,000 tasks and 100,000
messages (100 and 5,000 with --quick) with one task of 5,000 messages (500). Ours: from the click on
the left pane's link to the library until its rows show, and from the click on the long task's row
until its last message is in the page (whether it is also in view is noted). Baseline: the SELECT
statements the program ran for each step (recorded in the same launch by a preloaded statement
recorder), run again directly with sqlite3 on the same file. Beside them: the library with 1,000 tasks
against the same library empty (a copy of the HOME without tasks), and one `sql:select` of the long
task's messages through the bridge against the sqlite3 program writing the same rows as JSON. And the
memory (RSS of the process tree) with the long task open and all its rows read, beside the same with an
ordinary task of the history open (its newest other task). Then, in the launch that opened it, the
long task scrolled: flung up from its end (SCROLL_STEP px a frame for SCROLL_MS, earlier rows read as
they come in view) with its frames per second, frame gaps and frames with an empty view, and moved to
its top until its first message is in view."""
from __future__ import annotations

import json
import sqlite3
import subprocess
import time

from harness.context import Context
from harness.history_data import LAST_MESSAGE_LINK, LONG_TASK_PROMPT, fill
from harness.launch import CpuWatch, Home, memory_of_tree
from harness.results import Row, Series
from measures.start_memory import MIB, by_process


def _unescape(text: str) -> str:
    return text.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


def _statements(trace, pid: int, begin_ms: float, end_ms: float) -> list[dict]:
    """The statements the program with `pid` finished between two moments (epoch ms)."""
    found = []
    for line in trace.read_text(errors="replace").splitlines():
        fields = line.split("\t", 5)
        if len(fields) < 6 or int(fields[0]) != pid:
            continue
        start, end = int(fields[1]) / 1000, int(fields[2]) / 1000
        if begin_ms <= start and end <= end_ms:
            found.append({"start": start, "end": end, "inside_ms": int(fields[3]) / 1000, "rows": int(fields[4]),
                          "sql": _unescape(fields[5])})
    return found


def _replay(database, statements: list[dict]) -> float:
    """Milliseconds to run the SELECTs one after another and read all their rows."""
    con = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    try:
        began = time.perf_counter()
        for statement in statements:
            if statement["sql"].lstrip().upper().startswith(("SELECT", "WITH")):
                con.execute(statement["sql"]).fetchall()
        return (time.perf_counter() - began) * 1000
    finally:
        con.close()


# The fling up through the long task: a fast flick of a wheel or touchpad, 24,000 px/s at 60 frames/s.
SCROLL_STEP = 400
SCROLL_MS = 3000

# The statement the task page reads a task's messages with.
BRIDGE_QUERY = "SELECT * FROM messages WHERE task_id = $1 ORDER BY id ASC"


def _sqlite3_json_ms(database, task_id: str) -> float:
    """Milliseconds for the sqlite3 program to write the long task's messages as JSON (process start
    included), the rows the bridge passes."""
    query = BRIDGE_QUERY.replace("$1", "'" + task_id.replace("'", "''") + "'")
    began = time.perf_counter()
    subprocess.run(["sqlite3", "-readonly", "-json", str(database), query], check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - began) * 1000


def _launch(ctx: Context, home: Home, constants: dict, name: str, trace):
    env = {"BENCH_SQL_TRACE": str(trace), "LD_PRELOAD": str(ctx.bench_bin / "libbench-sql-trace.so")}
    launch = ctx.launch_ours(home, ctx.page_body("history.js", constants), name, env=env)
    watch = CpuWatch(launch.pid)
    try:
        result = json.loads(launch.eval_result(1200))
    finally:
        watch.stop()
    launch.wait(60)
    if "error" in result:
        raise RuntimeError(f"{name}: {result['error']}")
    if "taskClicked" in result:
        result["cpu"] = watch.between(result["taskClicked"] / 1000, result["lastInDom"] / 1000)
    return launch, result


def _other_task(database, long_task_id: str) -> tuple[str, str]:
    """The newest task but the long one, and its first prompt."""
    con = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    try:
        task_id = con.execute("SELECT id FROM tasks WHERE id <> ? ORDER BY created_at DESC LIMIT 1",
                              (long_task_id,)).fetchone()[0]
        prompt = con.execute("SELECT content FROM messages WHERE task_id = ? AND type = 'user' ORDER BY id LIMIT 1",
                             (task_id,)).fetchone()[0]
        return task_id, prompt
    finally:
        con.close()


def _task_memory(ctx: Context, home: Home, task_id: str, first_prompt: str, name: str) -> dict:
    """The memory of the program's process tree with the task open and every row of it read, a few
    seconds after (MiB, as memory_of_tree gives it), and how many items the list drew."""
    marker = home.path / "bench-task-memory.json"
    marker.unlink(missing_ok=True)
    body = ctx.page_body("task_memory.js", {"TASK_ID": task_id, "FIRST_PROMPT": first_prompt, "MARKER": str(marker)})
    launch = ctx.launch_ours(home, body, name)
    shown = launch.marker_result(marker, 600, f"{name}: the task never showed all its rows")["shown"]
    time.sleep(3)
    memory = memory_of_tree(launch.pid)
    if launch.terminate() != 0:
        ctx.problem(f"{name}: the program did not exit cleanly after SIGTERM")
    return {**memory, "items drawn": shown}


def _summary(statements: list[dict]) -> dict:
    selects = [s for s in statements if s["sql"].lstrip().upper().startswith(("SELECT", "WITH"))]
    return {"statements": len(statements), "selects": len(selects), "rows read": sum(s["rows"] for s in selects),
            "ms inside SQLite": round(sum(s["inside_ms"] for s in statements)),
            "ms from first step to last row": round(sum(s["end"] - s["start"] for s in statements)),
            "largest": sorted(({"sql": s["sql"][:160], "rows": s["rows"], "ms": round(s["end"] - s["start"])}
                               for s in selects), key=lambda s: -s["ms"])[:3]}


def run(ctx: Context) -> list[Row]:
    tasks, messages, long_messages = (100, 5000, 500) if ctx.quick else (1000, 100000, 5000)
    template = ctx.copy_of_signed_in_home("history/template")
    empty_template = ctx.copy_of_signed_in_home("history/empty-template")
    ctx.log(f"history: {tasks} tasks, {messages} messages")
    data = fill(template.database, tasks, messages, long_messages)
    constants = {"LONG_TASK_ID": data["long_task_id"], "LONG_TASK_PROMPT": LONG_TASK_PROMPT, "LAST_LINK": LAST_MESSAGE_LINK,
                 "BRIDGE_QUERY": BRIDGE_QUERY, "EMPTY": False, "SCROLL_STEP": SCROLL_STEP, "SCROLL_MS": SCROLL_MS}
    bridge, bridge_floor, empty_library, bridge_rows = Series("vorendale"), Series("sqlite3 -json"), Series("empty library"), None

    library, library_floor = Series("vorendale"), Series("sqlite3")
    task, task_floor = Series("vorendale"), Series("sqlite3")
    task_in_view = Series("vorendale")
    cpu, in_view, library_sql, task_sql, rows_shown = [], [], [], [], None
    long_rss, short_rss = Series("vorendale"), Series("ordinary task")
    memory_samples = {"long": [], "ordinary": []}
    fling_rate = Series("vorendale", higher_is_better=True)
    fling_longest, fling_over, fling_empty, to_top = Series("vorendale"), Series("vorendale"), Series("vorendale"), Series("vorendale")
    fling_runs, top_runs = [], []
    short_task, short_prompt = _other_task(template.database, data["long_task_id"])
    for i in range(ctx.runs):
        ctx.log(f"history: run {i + 1} of {ctx.runs}")
        home = template.copy_to(ctx.work / f"history/run-{i}")
        trace = ctx.work / f"history/statements-{i}.tsv"
        launch, result = _launch(ctx, home, constants, f"history-{i}", trace)
        library_sql = _statements(trace, launch.pid, result["libraryClicked"], result["libraryShown"])
        task_sql = _statements(trace, launch.pid, result["taskClicked"], result["lastInDom"])
        rows_shown = result["libraryRows"]
        library.add(result["libraryShown"] - result["libraryClicked"])
        task.add(result["lastInDom"] - result["taskClicked"])
        in_view.append(result["lastInView"] is not None)
        if result["lastInView"] is not None:
            task_in_view.add(result["lastInView"] - result["taskClicked"])
        else:
            ctx.problem(f"history run {i + 1}: the long task's last message was not in view within 3 s of being in the page")
        library_floor.add(_replay(home.database, library_sql))
        task_floor.add(_replay(home.database, task_sql))
        cpu.append(result["cpu"])
        fling, top = result["fling"], result["toTop"]
        fling_rate.add(fling["frames"] * 1000 / max(1, fling["ms"]))
        fling_longest.add(fling["longest"])
        fling_over.add(fling["over50"])
        fling_empty.add(fling["empty"])
        to_top.add(top["ms"])
        fling_runs.append({k: fling[k] for k in ("frames", "ms", "px", "longGaps", "longestRun", "emptyFrames")})
        top_runs.append({k: top[k] for k in ("frames", "ms", "longest", "over50", "longGaps")})
        bridge.add(result["bridgeMs"])
        bridge_rows = result["bridgeRows"]
        bridge_floor.add(_sqlite3_json_ms(home.database, data["long_task_id"]))
        empty_home = empty_template.copy_to(ctx.work / f"history/empty-{i}")
        _, empty = _launch(ctx, empty_home, {**constants, "EMPTY": True}, f"history-empty-{i}",
                           ctx.work / f"history/statements-empty-{i}.tsv")
        empty_library.add(empty["libraryShown"] - empty["libraryClicked"])
        long_memory = _task_memory(ctx, home, data["long_task_id"], LONG_TASK_PROMPT, f"history-long-memory-{i}")
        short_memory = _task_memory(ctx, home, short_task, short_prompt, f"history-short-memory-{i}")
        long_rss.add(long_memory["rss"])
        short_rss.add(short_memory["rss"])
        memory_samples["long"].append(long_memory)
        memory_samples["ordinary"].append(short_memory)
    return [
        Row("history: library of the long history beside the empty one", Series("vorendale", library.values),
            empty_library, "ms", {"rows shown": rows_shown}),
        Row("history: one sql:select of the long task's messages", bridge, bridge_floor, "ms",
            {"rows": bridge_rows, "query": BRIDGE_QUERY}),
        Row("history: library shows its rows", library, library_floor, "ms",
            {"data": data, "rows shown": rows_shown, "statements (last run)": _summary(library_sql)}),
        Row("history: long task shows its last message", task, task_floor, "ms",
            {"statements (last run)": _summary(task_sql),
             "last message also in view within 3 s (per run)": in_view,
             "CPU seconds by process while opening": cpu}),
        # RSS: the processes' PSS depends on what else maps the same libraries meanwhile.
        Row("history: memory (RSS) with the long task open, every row read", long_rss, short_rss, MIB,
            {"ordinary task": short_task,
             "items drawn (long, ordinary; last run)": [s[-1]["items drawn"] for s in memory_samples.values()],
             "long task by process (median MiB)": by_process(memory_samples["long"]),
             "ordinary task by process (median MiB)": by_process(memory_samples["ordinary"])}),
        Row("history: long task shows its last message in view", task_in_view, task_floor, "ms",
            {"runs where it came into view": len(task_in_view.values)}),
        Row("history: long task flung up, frames per second", fling_rate, None, "frames/s",
            {"px a frame": SCROLL_STEP, "per run": fling_runs}),
        Row("history: long task flung up, longest frame gap", fling_longest, None, "ms"),
        Row("history: long task flung up, frame gaps over 50 ms", fling_over, None, "gaps"),
        Row("history: long task flung up, frames with an empty view", fling_empty, None, "frames"),
        Row("history: long task moved to its top until its first message is in view", to_top, None, "ms",
            {"per run": top_runs}),
    ]

"""Stream ingest: the stand-in's generated-events scenario (10,000 events; 100 with --quick) shown on
the task page and stored, in the real window (rows in vorendale.db) and in Chromium (browser mode,
IndexedDB), beside the floor: a plain client committing the same rows with sqlite3, one transaction
per row. Events per second from the first event to the last row seen, the row count checked, and the
gaps between animation frames during the stream, and the frames in which the conversation shows none of
its items while the view follows the stream's end. One more window run per run has the user scroll up
through the conversation during the stream, counting those frames while scrolling. A long stream
(40,000 events; 400 with --quick) is also run in the real window beside its own floor, to show the rate
holds as a reply grows."""
from __future__ import annotations

import json
import shutil
import subprocess

from harness.context import Context
from harness.launch import CpuWatch, Launch
from harness.results import Row, Series


def _rate(ctx: Context, name: str, result: dict, events: int, expected: int) -> float | None:
    """Events per second; a run cut short by the limit counts the events its rows stand for."""
    first = result.get("firstEventAt") or result["clickedAt"]
    if not result.get("firstEventAt"):
        ctx.problem(f"{name}: the stream's reply was not seen; timed from the click instead")
    if not result["lastRowAt"] or result["rows"] == 0:
        ctx.problem(f"{name}: no row was stored")
        return None
    seconds = (result["lastRowAt"] - first) / 1000
    if not result["finished"]:
        ctx.problem(f"{name}: stopped at the limit with {result['rows']} of {expected} rows; "
                    f"the rate counts the events those rows stand for")
    elif result["settled"] != expected:
        ctx.problem(f"{name}: {result['settled']} rows stored where the stream makes {expected}")
    return events * min(1.0, result["rows"] / expected) / seconds


def _floor(ctx: Context, events: int, i: int | str) -> dict:
    home = ctx.new_home(f"stream/floor-{i}")
    database = ctx.work / f"stream/floor-{i}.db"
    shutil.copy(ctx.signed_in_home().database, database)
    launch = Launch([shutil.which("python3"), str(ctx.root / "bench/harness/stream_floor.py"),
                     str(ctx.app_dir / "vorendale-api"), str(database), str(events)],
                    home, ctx.folder(f"stream/floor-{i}-launch"), xvfb=False)
    result = json.loads(launch.stdout_line("STREAM_FLOOR ", 600))
    launch.wait(30)
    return result


def _window(ctx: Context, constants: dict, i: int | str) -> tuple[dict, dict]:
    home = ctx.copy_of_signed_in_home(f"stream/window-{i}")
    launch = ctx.launch_ours(home, ctx.page_body("stream.js", constants), f"stream-window-{i}")
    watch = CpuWatch(launch.pid)
    try:
        result = json.loads(launch.eval_result(constants["LIMIT_MS"] / 1000 + 300))
    finally:
        watch.stop()
    launch.wait(60)
    if "error" in result:
        raise RuntimeError(f"stream in the window: {result['error']}")
    cpu = watch.between((result.get("firstEventAt") or result["clickedAt"]) / 1000, (result["lastRowAt"] or 0) / 1000)
    return result, cpu


def _profile_build(ctx: Context):
    """The interface built again with source maps, for reading a profile by source file."""
    dist = ctx.work / "stream/dist-with-source-maps"
    subprocess.run([str(ctx.root / "web/node_modules/.bin/vite"), "build", "--sourcemap", "--emptyOutDir",
                    "--outDir", str(dist)], cwd=ctx.root / "web", check=True, stdout=subprocess.DEVNULL)
    return dist


def _chromium(ctx: Context, constants: dict, i: int, profile: bool = False) -> dict:
    body = ctx.folder("stream") / f"chromium-{i}.js"
    body.write_text(ctx.page_body("stream.js", constants))
    home = ctx.new_home(f"stream/chromium-home-{i}")
    launch = Launch(["node", str(ctx.root / "bench/chromium/run_body.mjs"), str(body)], home,
                    ctx.folder(f"launches/stream-chromium-{i}"), xvfb=False,
                    env={"BENCH_PROFILE": "1", "BENCH_DIST": str(_profile_build(ctx))} if profile else None)
    result = json.loads(launch.stdout_line("CHROMIUM_RESULT ", constants["LIMIT_MS"] / 1000 + 300))
    launch.wait(60)
    return result


def _where_gaps_fell(result: dict) -> dict:
    """The stream's first event and last row, and each gap over 50 ms as [start, length], in ms from
    the click on "Start Execution"."""
    since_click = lambda at: None if at is None else round(at - result["clickedAt"])
    return {"first event": since_click(result.get("firstEventAt")), "last row": since_click(result.get("lastRowAt")),
            "gaps over 50 ms": result.get("longGaps", [])}


# How long after the click the user of the scroll-up run starts scrolling up (the view follows the end).
SCROLL_UP_AFTER_MS = 600
# The per-run notes of the empty-view rows (emptyFrames: [ms, scroll offset, items in view] of the first).
EMPTY_VIEW_NOTES = "per run (frames watched, empty, longest run of empty frames, the first empty frames)"


def _stream_constants(floor: dict, events: int, limit: float, scroll_up_after_ms: int | None = None) -> dict:
    # The task's rows from the stream, and the plan stored again when it is approved.
    return {"EVENTS": events, "EXPECTED_ROWS": floor["rows"] + 1, "LIMIT_MS": int(limit * 1000),
            "SCROLL_UP_AFTER_MS": scroll_up_after_ms}


def run(ctx: Context, limit: float, profile: bool = False) -> list[Row]:
    events = 100 if ctx.quick else 10000
    long_events = events * 4
    window, chromium = Series("real window", higher_is_better=True), Series("Chromium", higher_is_better=True)
    floor_rates = Series("sqlite3 floor", higher_is_better=True)
    long_window = Series("real window", higher_is_better=True)
    long_floor_rates = Series("sqlite3 floor", higher_is_better=True)
    long_notes: list[dict] = []
    gap_w, gap_c, over_w, over_c = Series("real window"), Series("Chromium"), Series("real window"), Series("Chromium")
    cpu_notes, notes = [], {"events": events, "limit seconds": limit}
    gap_notes = {"real window": [], "Chromium": []}
    empty_up, empty_up_notes = Series("real window"), []
    moved_up, moved_up_notes = Series("real window"), []
    empty_follow = {"real window": Series("real window"), "Chromium": Series("Chromium")}
    empty_follow_notes = {"real window": [], "Chromium": []}

    def add_follow_view(where: str, result: dict) -> None:
        view = result.get("followView") or {}
        empty_follow[where].add(view.get("empty"))
        empty_follow_notes[where].append(view)

    for i in range(ctx.runs):
        ctx.log(f"stream: run {i + 1} of {ctx.runs} ({events} events)")
        floor = _floor(ctx, events, i)
        floor_rates.add(floor["events"] / floor["seconds"])
        constants = _stream_constants(floor, events, limit)
        expected = constants["EXPECTED_ROWS"]
        result, cpu = _window(ctx, constants, i)
        window.add(_rate(ctx, f"window run {i + 1}", result, events, expected))
        gap_w.add(result["longest"])
        over_w.add(result["over50"])
        gap_notes["real window"].append(_where_gaps_fell(result))
        add_follow_view("real window", result)
        cpu_notes.append(cpu)
        result, _ = _window(ctx, {**constants, "SCROLL_UP_AFTER_MS": SCROLL_UP_AFTER_MS}, f"scroll-up-{i}")
        empty_up.add(result["scrollUp"]["empty"])
        moves = result["scrollUp"].pop("moves")
        empty_up_notes.append(result["scrollUp"])
        moved_up.add(moves["moved"])
        moved_up_notes.append(moves)
        result = _chromium(ctx, constants, i)
        chromium.add(_rate(ctx, f"Chromium run {i + 1}", result, events, expected))
        gap_c.add(result["longest"])
        over_c.add(result["over50"])
        gap_notes["Chromium"].append(_where_gaps_fell(result))
        add_follow_view("Chromium", result)
        ctx.log(f"stream: long run {i + 1} of {ctx.runs} ({long_events} events, real window)")
        floor = _floor(ctx, long_events, f"long-{i}")
        long_floor_rates.add(floor["events"] / floor["seconds"])
        constants_long = _stream_constants(floor, long_events, limit)
        result, cpu = _window(ctx, constants_long, f"long-{i}")
        long_window.add(_rate(ctx, f"long window run {i + 1}", result, long_events, constants_long["EXPECTED_ROWS"]))
        long_notes.append({"CPU seconds by process": cpu, "gaps over 50 ms": result["over50"],
                           "longest gap ms": result["longest"]})
    notes["window CPU seconds by process during the stream"] = cpu_notes
    profile_notes = {}
    if profile:
        ctx.log("stream: one more Chromium run under the profiler")
        result = _chromium(ctx, constants, ctx.runs, profile=True)
        profile_notes = {"Chromium profile (self time, one extra run)": result.get("profile")}
    return [
        Row("stream ingest, real window", window, floor_rates, "events/s", notes),
        Row("stream ingest, Chromium", chromium, floor_rates, "events/s", profile_notes),
        Row(f"long stream ingest ({long_events} events), real window", long_window, long_floor_rates, "events/s",
            {"per run": long_notes}),
        Row("longest frame gap, real window", gap_w, None, "ms", {"per run": gap_notes["real window"]}),
        Row("frame gaps over 50 ms, real window", over_w, None, "gaps"),
        Row("longest frame gap, Chromium", gap_c, None, "ms", {"per run": gap_notes["Chromium"]}),
        Row("frame gaps over 50 ms, Chromium", over_c, None, "gaps"),
        Row("frames with an empty view while following the end, real window", empty_follow["real window"], None,
            "frames", {EMPTY_VIEW_NOTES: empty_follow_notes["real window"]}),
        Row("frames with an empty view while following the end, Chromium", empty_follow["Chromium"], None, "frames",
            {EMPTY_VIEW_NOTES: empty_follow_notes["Chromium"]}),
        Row("frames with an empty view while scrolling up, real window", empty_up, None, "frames",
            {EMPTY_VIEW_NOTES: empty_up_notes}),
        Row("frames in which the items in view moved while scrolling up, real window", moved_up, None, "frames",
            {"per run (frames watched, frames with a move, px moved in all, largest move, first moves as "
             "[ms after the scrolling began, px])": moved_up_notes}),
    ]

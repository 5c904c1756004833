"""Start to an interactive home page, and idle memory, beside a bare WebKitGTK window.

Ours: process start to the home page's prompt box accepting input, in a copy of the signed-in HOME.
Bare: process start to its page's load event. Each run launches both twice, interleaved: a first
launch with empty caches, then a warm one in the same HOME, whose memory is read `idle` seconds after
it became interactive (RSS and PSS summed over the program and all its descendants)."""
from __future__ import annotations

import datetime
import json
import statistics
import time
from pathlib import Path

from harness.context import Context
from harness.launch import Home, memory_of_tree
from harness.results import Row, Series

MIB = "MiB"


def _program_log(home: Home, pid: int) -> dict[str, float]:
    """The first time (epoch s) of each production-log event the program with `pid` wrote."""
    events: dict[str, float] = {}
    log = home.path / ".vorendale/logs/app.log"
    if not log.exists():
        return events
    for line in log.read_text(errors="replace").splitlines():
        try:
            entry = json.loads(line)
        except ValueError:
            continue
        if entry.get("pid") != pid:
            continue
        stamp = entry["timestamp"]
        moment = datetime.datetime.fromisoformat(stamp[:26] + stamp[stamp.index("+", 19):]).timestamp()
        events.setdefault(entry["event"], moment)
    return events


def _breakdown(started: float, result: dict, log: dict[str, float]) -> dict[str, float]:
    """Where the time to interactive went (ms), in order."""
    ms = lambda later, earlier: round(later - earlier) if later and earlier else None  # noqa: E731
    start = started * 1000
    hook = log.get("setup.started", 0) * 1000
    server = log.get("sidecar.setup_complete", 0) * 1000
    m = result["milestones"]
    parts = {
        "process start to start-up hook": ms(hook, start),
        "start-up hook until the API server is spawned": ms(server, hook),
        "then to navigation start": ms(m["navigationStart"], server),
        "navigation start to load event": ms(m["load"], m["navigationStart"]),
        "load event to prompt box accepting input": ms(result["interactive"], m["load"]),
    }
    account = [r for r in result.get("requests", []) if "/tarnwick/" in r["path"]]
    if account:
        parts["of which account requests (first start to last end)"] = ms(max(r["end"] for r in account),
                                                                          min(r["start"] for r in account))
    return parts


def _bare(ctx: Context, home: Home, name: str, idle: float | None) -> tuple[float, dict | None]:
    launch = ctx.launch_bare(home, name, stay=idle is not None)
    loaded = float(launch.stdout_line("BARE_WINDOW_LOADED ", 120))
    memory = None
    if idle is not None:
        time.sleep(max(0.0, loaded / 1000 + idle - time.time()))
        memory = memory_of_tree(launch.pid)
        launch.terminate()
    else:
        launch.wait(60)
    return loaded - launch.started * 1000, memory


def _ours(ctx: Context, home: Home, name: str, idle: float | None) -> tuple[float, dict | None, dict]:
    marker = home.path / "bench-interactive.json"
    marker.unlink(missing_ok=True)
    body = ctx.page_body("interactive.js", {"MARKER": str(marker) if idle is not None else None})
    launch = ctx.launch_ours(home, body, name)
    memory = None
    if idle is not None:
        result = launch.marker_result(marker, 180, f"{name}: the home page never accepted input")
        time.sleep(max(0.0, result["interactive"] / 1000 + idle - time.time()))
        memory = memory_of_tree(launch.pid)
        if launch.terminate() != 0:
            ctx.problem(f"{name}: the program did not exit cleanly after SIGTERM")
    else:
        result = json.loads(launch.eval_result(180))
        launch.wait(60)
    if "interactive" not in result:
        raise RuntimeError(f"{name}: {result}")
    if not result["signedIn"]:
        ctx.problem(f"{name}: the sign-in dialog showed: the session was not renewed in time")
    if result["readyAtFirstLook"]:
        ctx.problem(f"{name}: the prompt box accepted input before the page's load event; the time is an upper bound")
    result["breakdown"] = _breakdown(launch.started, result, _program_log(home, launch.pid))
    return result["interactive"] - launch.started * 1000, memory, result


def by_process(samples: list[dict]) -> dict[str, dict]:
    """Median RSS and PSS per process name over the samples."""
    names: dict[str, dict[str, list[float]]] = {}
    for sample in samples:
        totals: dict[str, dict[str, float]] = {}
        for p in sample["processes"]:
            entry = totals.setdefault(p["name"], {"rss": 0.0, "pss": 0.0})
            entry["rss"] += p.get("rss", 0.0)
            entry["pss"] += p.get("pss", 0.0)
        for name, values in totals.items():
            for key, value in values.items():
                names.setdefault(name, {}).setdefault(key, []).append(value)
    return {n: {k: round(statistics.median(v), 1) for k, v in kv.items()} for n, kv in names.items()}


def _median_breakdown(results: list[dict]) -> dict[str, float]:
    keys = results[0]["breakdown"].keys() if results else []
    return {k: statistics.median([r["breakdown"][k] for r in results if r["breakdown"].get(k) is not None] or [0])
            for k in keys}


def run(ctx: Context, start: bool, memory: bool) -> list[Row]:
    idle = 2.0 if ctx.quick else 10.0
    ours_first, bare_first = Series("vorendale"), Series("bare window")
    ours_warm, bare_warm = Series("vorendale"), Series("bare window")
    rss, bare_rss = Series("vorendale"), Series("bare window")
    pss, bare_pss = Series("vorendale"), Series("bare window")
    ours_samples, bare_samples, first_results, warm_results = [], [], [], []
    for i in range(ctx.runs):
        ctx.log(f"start and memory: run {i + 1} of {ctx.runs}")
        bare_home = ctx.new_home(f"start/bare-{i}")
        ours_home = ctx.copy_of_signed_in_home(f"start/ours-{i}", empty_caches=True)
        if start:
            bare_first.add(_bare(ctx, bare_home, f"bare-first-{i}", None)[0])
            ms, _, result = _ours(ctx, ours_home, f"ours-first-{i}", None)
            ours_first.add(ms)
            first_results.append(result)
        ms, bare_memory = _bare(ctx, bare_home, f"bare-warm-{i}", idle if memory else None)
        bare_warm.add(ms)
        ms, ours_memory, result = _ours(ctx, ours_home, f"ours-warm-{i}", idle if memory else None)
        ours_warm.add(ms)
        warm_results.append(result)
        if memory:
            for series, sample, samples in ((rss, ours_memory, ours_samples), (bare_rss, bare_memory, bare_samples)):
                series.add(sample["rss"])
                samples.append(sample)
            pss.add(ours_memory["pss"])
            bare_pss.add(bare_memory["pss"])
    rows = []
    if start:
        rows.append(Row("start to interactive, first run", ours_first, bare_first, "ms",
                        {"breakdown (median ms)": _median_breakdown(first_results)}))
        rows.append(Row("start to interactive, warm", ours_warm, bare_warm, "ms",
                        {"breakdown (median ms)": _median_breakdown(warm_results)}))
    if memory:
        processes = {"vorendale by process (median MiB)": by_process(ours_samples),
                      "bare window by process (median MiB)": by_process(bare_samples)}
        rows.append(Row("idle memory, RSS", rss, bare_rss, MIB, {"idle seconds": idle}))
        rows.append(Row("idle memory, PSS", pss, bare_pss, MIB, {"idle seconds": idle, **processes}))
    return rows

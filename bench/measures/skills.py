"""list_installed_skills at 500 generated skills (50 with --quick), half of them with a complete
private configuration: in-process through the command table (the median of warm calls; the first call
is reported apart), and through `vorendale-cli invoke` (process start included), beside the floor: one
plain loop reading the same registry and every skill's SKILL.md, in a small program of its own (its
warm calls for the in-process row, its whole process for the vorendale-cli row)."""
from __future__ import annotations

import json
import statistics
import subprocess
import time

from harness.context import Context
from harness.launch import Home
from harness.results import Row, Series
from harness.skill_data import installed_skills

CALLS = 20


def _json_of(argv: list[str], home: Home, env: dict) -> dict:
    done = subprocess.run(argv, cwd=home.path, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]} {argv[1]}: {done.stderr.strip()[-1500:]}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def _process_ms(argv: list[str], home: Home, env: dict) -> float:
    began = time.perf_counter()
    subprocess.run(argv, cwd=home.path, env=env, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - began) * 1000


def run(ctx: Context) -> list[Row]:
    count = 50 if ctx.quick else 500
    home = ctx.new_home("skills/home")
    env = home.env({"VORENDALE_RESOURCE_DIR": str(ctx.app_dir)})
    cli = [str(ctx.app_dir / "vorendale-cli"), "invoke", "list_installed_skills"]
    driver = [str(ctx.bench_bin / "vorendale-bench-driver"), "invoke", "list_installed_skills", "{}", str(CALLS)]
    floor_program = str(ctx.bench_bin / "bench-read-floor")
    subprocess.run([str(ctx.app_dir / "vorendale-cli"), "startup"], env=env, cwd=home.path, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    installed_skills(home.path, count)
    # One call first: the built-in entries are brought into line once, so later calls only read.
    listed = json.loads(subprocess.run(cli, env=env, cwd=home.path, check=True, capture_output=True, text=True).stdout)
    if len(listed) < count:
        ctx.problem(f"skills: list_installed_skills gave {len(listed)} entries for {count} generated skills")

    in_process, first, through_cli = Series("vorendale"), Series("vorendale"), Series("vorendale")
    floor, floor_process = Series("plain loop"), Series("plain loop process")
    for i in range(ctx.runs):
        ctx.log(f"skills: run {i + 1} of {ctx.runs} ({count} skills)")
        calls = _json_of(driver, home, env)["ms"]
        first.add(calls[0])
        in_process.add(statistics.median(calls[1:]))
        floor.add(statistics.median(_json_of([floor_program, str(CALLS)], home, env)["ms"][1:]))
        through_cli.add(_process_ms(cli, home, env))
        floor_process.add(_process_ms([floor_program, "1"], home, env))
    notes = {"skills": count, "entries listed": len(listed), "calls per run": CALLS,
             "first call in the process (median ms)": first.median}
    return [
        Row(f"list_installed_skills at {count} skills, in process", in_process, floor, "ms", notes),
        Row(f"list_installed_skills at {count} skills, vorendale-cli", through_cli, floor_process, "ms"),
    ]

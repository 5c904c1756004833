"""Zip import: a generated skill package of 300 MB in about 2,000 files (20 MB, 200 files with
--quick), text and incompressible data mixed, zipped once per method with 7-Zip. Ours: uncompressed
MB/s of the program's zip extraction as the import stages a package (in-process driver), beside
`bsdtar -xf`, `unzip -q` and 7-Zip extracting the same archive into a fresh folder on the same disk
(the baseline is the fastest of those that can read the method). Also the whole preview and install
of the Deflate archive (validator included) through the command table, with how many times the
validator ran, beside one extraction by the fastest tool plus one validator run."""
from __future__ import annotations

import json
import os
import shutil
import subprocess
import time
from pathlib import Path

from harness.context import Context
from harness.launch import Home
from harness.results import Row, Series
from harness.skill_data import package_tree

INPUTS_VERSION = 1
# Our name of each method, and 7-Zip's.
METHODS = {"Deflate": "Deflate", "Deflate64": "Deflate64", "BZip2": "BZip2", "LZMA": "LZMA", "stored": "Copy"}
TOOLS = {
    "bsdtar": lambda archive, out: ["bsdtar", "-xf", str(archive), "-C", str(out)],
    "unzip": lambda archive, out: ["unzip", "-q", str(archive), "-d", str(out)],
    "7-Zip": lambda archive, out: ["7zz", "x", "-y", "-bso0", "-bsp0", f"-o{out}", str(archive)],
}


def _tree_bytes(folder: Path) -> int:
    return sum(p.stat().st_size for p in folder.rglob("*") if p.is_file() and not p.is_symlink())


def _inputs(ctx: Context) -> tuple[Path, dict[str, Path], dict]:
    """The package tree and one archive per method, made once per size and kept in bench/results/inputs/."""
    total_mb, files = (20, 200) if ctx.quick else (300, 2000)
    folder = ctx.root / f"bench/results/inputs/zip-{total_mb}mb-{files}-v{INPUTS_VERSION}"
    info_file = folder / "tree.json"
    if not info_file.exists():
        ctx.log(f"zip: generating a {total_mb} MB package of {files} files")
        shutil.rmtree(folder, ignore_errors=True)
        info = package_tree(folder / "tree", total_mb, files)
        info_file.write_text(json.dumps(info))
    archives = {}
    for method, name in METHODS.items():
        archive = folder / f"{method}.zip"
        if not archive.exists():
            ctx.log(f"zip: zipping it with {method}")
            partial = archive.with_suffix(".partial.zip")
            partial.unlink(missing_ok=True)
            subprocess.run(["7zz", "a", "-tzip", f"-mm={name}", "-mx=5", "-bso0", "-bsp0", str(partial), "bench-large-skill"],
                           cwd=folder / "tree", check=True)
            partial.rename(archive)
        archives[method] = archive
    return folder / "tree", archives, json.loads(info_file.read_text())


def _extract(ctx: Context, argv: list[str], out: Path, expected: int) -> float | None:
    """Seconds for one extraction into the fresh folder `out`; None when the tool fails or writes other bytes."""
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    began = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    seconds = time.perf_counter() - began
    if argv[0].endswith("vorendale-bench-driver") and done.returncode == 0:
        seconds = float(done.stdout.split()[1])  # timed in process
    written = _tree_bytes(out) if done.returncode == 0 else 0
    shutil.rmtree(out, ignore_errors=True)
    if done.returncode != 0 or written != expected:
        return None
    return seconds


def _validator_app(ctx: Context, log: Path) -> Path:
    """An app folder like build/app (links to it) whose validator script counts its runs in `log`."""
    app = ctx.folder("zip/app")
    if (app / "resources").exists():
        return app
    real = ctx.app_dir
    for entry in real.iterdir():
        if entry.name != "resources":
            os.symlink(entry, app / entry.name)
    script = Path("skills-builtin/skill-validator/scripts/validate.py")
    source = real / "resources"
    for parent in [Path("."), *reversed(script.parents[:-1])]:
        (app / "resources" / parent).mkdir(parents=True, exist_ok=True)
        for entry in (source / parent).iterdir():
            relative = parent / entry.name
            if relative != script and relative not in script.parents:
                os.symlink(entry, app / "resources" / relative)
    (app / "resources" / script).write_text(
        "# Counts the validator's runs for the benchmarks, then runs the real one.\n"
        "import runpy, sys\n"
        f"with open({str(log)!r}, 'a') as log:\n    log.write(' '.join(sys.argv[1:]) + '\\n')\n"
        f"sys.argv[0] = {str(source / script)!r}\n"
        f"sys.path[0] = {str((source / script).parent)!r}\n"
        f"runpy.run_path({str(source / script)!r}, run_name='__main__')\n")
    return app


def _import_home(ctx: Context, app: Path, i: int) -> Home:
    home = ctx.new_home(f"zip/import-home-{i}")
    subprocess.run([str(ctx.app_dir / "vorendale-cli"), "startup"], env=home.env({"VORENDALE_RESOURCE_DIR": str(app)}),
                   cwd=home.path, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return home


def _import(ctx: Context, archive: Path, app: Path, log: Path, i: int) -> tuple[float, int, dict]:
    """Seconds for preview and install in process, and how many validator runs they made."""
    home = _import_home(ctx, app, i)
    log.write_text("")
    done = subprocess.run([str(ctx.bench_bin / "vorendale-bench-driver"), "import", str(archive)], cwd=home.path,
                          env=home.env({"VORENDALE_RESOURCE_DIR": str(app)}), capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"import failed: {done.stderr.strip()[-1500:]}")
    result = json.loads(done.stdout.split("IMPORT ", 1)[1])
    shutil.rmtree(home.path, ignore_errors=True)
    return result["seconds"], len(log.read_text().splitlines()), result


def _validate_once(ctx: Context, tree: Path) -> float:
    python = ctx.app_dir / "resources/python/bin/python3"
    script = ctx.app_dir / "resources/skills-builtin/skill-validator/scripts/validate.py"
    began = time.perf_counter()
    subprocess.run([str(python), str(script), str(tree / "bench-large-skill")], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - began


def run(ctx: Context) -> list[Row]:
    tree, archives, info = _inputs(ctx)
    mb = info["bytes"] / 1e6
    driver = str(ctx.bench_bin / "vorendale-bench-driver")
    ours = {m: Series("vorendale", higher_is_better=True) for m in METHODS}
    tools = {m: {t: Series(t, higher_is_better=True) for t in TOOLS} for m in METHODS}
    failed: dict[str, set[str]] = {m: set() for m in METHODS}
    log = ctx.work / "zip/validator-runs.log"
    app = _validator_app(ctx, log)
    whole, floor, validator_runs, import_notes = Series("vorendale"), Series("extract once + validate once"), [], {}
    out = ctx.folder("zip") / "out"
    for i in range(ctx.runs):
        ctx.log(f"zip: run {i + 1} of {ctx.runs} ({mb:.0f} MB)")
        for method, archive in archives.items():
            seconds = _extract(ctx, [driver, "extract", str(archive), str(out)], out, info["bytes"])
            if seconds is None:
                ctx.problem(f"zip: our extraction of the {method} archive failed or wrote other bytes")
            ours[method].add(mb / seconds if seconds else None)
            for tool, argv in TOOLS.items():
                seconds = _extract(ctx, argv(archive, out), out, info["bytes"])
                if seconds is None:
                    failed[method].add(tool)
                tools[method][tool].add(mb / seconds if seconds else None)
        seconds, runs, import_notes = _import(ctx, archives["Deflate"], app, log, i)
        whole.add(seconds * 1000)
        validator_runs.append(runs)
        fastest = max((s.values[-1] for s in tools["Deflate"].values() if s.values), default=None)
        floor.add((mb / fastest + _validate_once(ctx, tree)) * 1000 if fastest else None)
    rows = []
    for method in METHODS:
        usable = [s for t, s in tools[method].items() if t not in failed[method] and s.values]
        best = max(usable, key=lambda s: s.median, default=None)
        notes = {"MB": round(mb, 1), "files": info["files"], "archive MB": round(archives[method].stat().st_size / 1e6, 1),
                 "each tool (median MB/s)": {t: s.median for t, s in tools[method].items() if t not in failed[method]},
                 "cannot read this method": sorted(failed[method])}
        rows.append(Row(f"zip extraction, {method}", ours[method], best, "MB/s", notes))
    rows.append(Row("zip import: preview and install", whole, floor, "ms",
                    {"validator runs per import": validator_runs, "last import": import_notes}))
    return rows

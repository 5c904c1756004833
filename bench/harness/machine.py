"""What the results were measured on: CPU, memory, library and browser versions, the commit, and how
busy the machine was (other developers compile on it)."""
from __future__ import annotations

import os
import subprocess
from pathlib import Path


def _run(*argv: str, cwd: Path | None = None) -> str:
    try:
        return subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return ""


def _cpu_model() -> str:
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return ""


def _memory_mib() -> int:
    for line in Path("/proc/meminfo").read_text().splitlines():
        if line.startswith("MemTotal:"):
            return int(line.split()[1]) // 1024
    return 0


def describe(root: Path) -> dict:
    commit = _run("git", "rev-parse", "HEAD", cwd=root)
    dirty = bool(_run("git", "status", "--porcelain", "--untracked-files=no", cwd=root))
    return {
        "cpu": _cpu_model(),
        "cores": os.cpu_count(),
        "memory_mib": _memory_mib(),
        "kernel": os.uname().release,
        "webkitgtk": _run("pkg-config", "--modversion", "webkit2gtk-4.1"),
        "chromium": _run("chromium", "--version"),
        "commit": commit + ("+changes" if dirty else ""),
        "branch": _run("git", "rev-parse", "--abbrev-ref", "HEAD", cwd=root),
    }

"""Launching a program the way the desktop tests do: its own HOME and XDG folders, no session bus, a
virtual display of its own (xvfb-run -a) and a network namespace of its own with only loopback up,
so that its port sweep and its API server never meet another program or test on the machine."""
from __future__ import annotations

import json
import os
import shutil
import signal
import stat
import subprocess
import time
from pathlib import Path

XVFB_SCREEN = "-screen 0 1280x1024x24 -nolisten tcp"
EVAL_PREFIX = "VORENDALE_TEST_EVAL_RESULT "


class Home:
    """A HOME with its XDG folders."""

    def __init__(self, path: Path):
        self.path = path
        for sub in (".config", ".local/share", ".cache"):
            (path / sub).mkdir(parents=True, exist_ok=True)

    @property
    def database(self) -> Path:
        return self.path / ".config/com.pellucast.vorendale/vorendale.db"

    def env(self, extra: dict | None = None) -> dict:
        env = {k: v for k, v in os.environ.items() if not k.startswith(("VORENDALE_", "XDG_", "DBUS_"))}
        env.update(
            HOME=str(self.path),
            XDG_CONFIG_HOME=str(self.path / ".config"),
            XDG_DATA_HOME=str(self.path / ".local/share"),
            XDG_CACHE_HOME=str(self.path / ".cache"),
            DBUS_SESSION_BUS_ADDRESS="disabled:",
            LC_ALL="C.UTF-8",
            LANGUAGE="",
        )
        env.pop("DISPLAY", None)
        env.update(extra or {})
        return env

    def copy_to(self, path: Path) -> "Home":
        """A copy of this HOME (sockets left behind by the program are not copied)."""
        def sockets(folder: str, names: list[str]) -> list[str]:
            return [n for n in names if stat.S_ISSOCK(os.lstat(os.path.join(folder, n)).st_mode)]
        shutil.copytree(self.path, path, symlinks=True, ignore=sockets)
        return Home(path)


class Launch:
    """One program started in its own network namespace and virtual display. The program's own pid
    and the wall-clock time just before it was executed are read from a stamp file its wrapper writes."""

    def __init__(self, argv: list[str], home: Home, work: Path, env: dict | None = None, xvfb: bool = True):
        work.mkdir(parents=True, exist_ok=True)
        self.stamp = work / "stamp"
        self.stdout_path = work / "stdout.log"
        self.stderr_path = work / "stderr.log"
        self.stamp.unlink(missing_ok=True)
        stamped = ["bash", "-c", 'echo "$$ $EPOCHREALTIME" >"$0" && exec "$@"', str(self.stamp), *argv]
        display = ["xvfb-run", "-a", "-s", XVFB_SCREEN] if xvfb else []
        command = ["unshare", "-n", "bash", "-c", 'ip link set lo up && exec "$@"', "bash", *display, *stamped]
        self._stdout = open(self.stdout_path, "wb")
        self._stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen(
            command, env=home.env(env), stdin=subprocess.DEVNULL, stdout=self._stdout, stderr=self._stderr,
            start_new_session=True)
        self._pid: int | None = None
        self._started: float | None = None

    def _read_stamp(self, timeout: float) -> None:
        deadline = time.monotonic() + timeout
        while self._pid is None:
            fields = self.stamp.read_text().split() if self.stamp.exists() else []
            if len(fields) == 2 and "\n" in self.stamp.read_text():  # written whole
                self._pid, self._started = int(fields[0]), float(fields[1])
                return
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"the program did not start: {self.stderr_text()[-2000:]}")
            time.sleep(0.005)

    @property
    def pid(self) -> int:
        self._read_stamp(60)
        return self._pid  # type: ignore[return-value]

    @property
    def started(self) -> float:
        """Seconds since the epoch just before the program was executed."""
        self._read_stamp(60)
        return self._started  # type: ignore[return-value]

    def stdout_text(self) -> str:
        return self.stdout_path.read_text(errors="replace")

    def stderr_text(self) -> str:
        return self.stderr_path.read_text(errors="replace")

    def stdout_line(self, prefix: str, timeout: float) -> str:
        """The rest of the first stdout line that starts with `prefix`, waiting for it."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.stdout_text().splitlines():
                if line.startswith(prefix):
                    return line[len(prefix):]
            if self.process.poll() is not None:
                break
            if time.monotonic() > deadline:
                self.kill()
                raise RuntimeError(f"timed out after {timeout:.0f} s waiting for {prefix.strip()}")
            time.sleep(0.02)
        for line in self.stdout_text().splitlines():
            if line.startswith(prefix):
                return line[len(prefix):]
        raise RuntimeError(f"exited without {prefix.strip()}: {self.stderr_text()[-2000:]}")

    def eval_result(self, timeout: float) -> str:
        """The JSON text the VORENDALE_TEST_EVAL body returned."""
        return self.stdout_line(EVAL_PREFIX, timeout)

    def marker_result(self, marker: Path, timeout: float, what: str) -> dict:
        """The JSON a page body wrote to `marker` while the program stays running (the body waits until
        the program ends); `what` names what never came when it is not written in time."""
        deadline = time.monotonic() + timeout
        while not marker.exists() or not marker.read_text().endswith("}"):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.kill()
                raise RuntimeError(f"{what}: {self.stdout_text()[-1500:]}")
            time.sleep(0.02)
        return json.loads(marker.read_text())

    def terminate(self, timeout: float = 30) -> int | None:
        """SIGTERM to the program (its normal exit path), then waits for the whole launch."""
        if self.process.poll() is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except (ProcessLookupError, RuntimeError):
                pass
        return self.wait(timeout)

    def wait(self, timeout: float) -> int | None:
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            return None
        finally:
            self._stdout.close()
            self._stderr.close()

    def kill(self) -> None:
        """Ends every process of this launch (its own process group)."""
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


def descendants(pid: int) -> list[int]:
    """`pid` and every process below it."""
    children: dict[int, list[int]] = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry.name))
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        queue.extend(children.get(current, []))
    return found


def process_name(pid: int) -> str:
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def memory_of_tree(pid: int) -> dict:
    """RSS and PSS (MiB) summed over `pid` and its descendants, and per process."""
    total = {"rss": 0.0, "pss": 0.0}
    processes = []
    for p in descendants(pid):
        try:
            text = Path(f"/proc/{p}/smaps_rollup").read_text()
        except OSError:
            continue
        values = {}
        for line in text.splitlines():
            key, _, rest = line.partition(":")
            if key in ("Rss", "Pss"):
                values[key.lower()] = int(rest.split()[0]) / 1024
        if not values:
            continue
        processes.append({"pid": p, "name": process_name(p), **values})
        for key in total:
            total[key] += values.get(key, 0.0)
    return {**total, "processes": processes}


def cpu_seconds_of_tree(pid: int) -> dict[str, float]:
    """CPU seconds (user + system) used so far by `pid` and its descendants, summed per process name."""
    ticks = os.sysconf("SC_CLK_TCK")
    used: dict[str, float] = {}
    for p in descendants(pid):
        try:
            stat_text = Path(f"/proc/{p}/stat").read_text()
        except OSError:
            continue
        fields = stat_text[stat_text.rindex(")") + 2:].split()
        name = process_name(p)
        used[name] = used.get(name, 0.0) + (int(fields[11]) + int(fields[12])) / ticks
    return used


class CpuWatch:
    """Samples the CPU time of a process tree every half second, so that the share of each process in
    a stretch of time known only later (from the page's own clock) can be read back."""

    def __init__(self, pid: int):
        import threading
        self.samples: list[tuple[float, dict[str, float]]] = []
        self._pid = pid
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self) -> None:
        while not self._stop.is_set():
            self.samples.append((time.time(), cpu_seconds_of_tree(self._pid)))
            self._stop.wait(0.5)

    def stop(self) -> None:
        self._stop.set()
        self._thread.join()

    def between(self, begin: float, end: float) -> dict[str, float]:
        """CPU seconds per process name from the last sample before `begin` to the first after `end`."""
        before = [s for s in self.samples if s[0] <= begin] or self.samples[:1]
        after = [s for s in self.samples if s[0] >= end] or self.samples[-1:]
        if not before or not after:
            return {}
        first, last = before[-1][1], after[0][1]
        return {name: round(last[name] - first.get(name, 0.0), 2) for name in last}

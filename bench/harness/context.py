"""What every measure shares: the folders, the options, the prepared HOME with its signed-in
session, the page bodies, and the list of problems met on the way (reported, never fatal)."""
from __future__ import annotations

import json
import shutil
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

from .launch import Home, Launch

# The stand-in in test mode without pauses; access tokens short-lived, so that each launch renews its
# session first (the stand-in keeps the refresh tokens in the HOME, so a copied HOME's session renews).
STANDIN_ENV = {
    "VORENDALE_API_TEST": "1",
    "VORENDALE_API_STEP_MS": "0",
    "VORENDALE_API_ACCESS_TOKEN_SECONDS": "30",
    "VORENDALE_API_OPEN_LOG": "/dev/null",
    "VORENDALE_OPENER_LOG": "/dev/null",
}


@dataclass
class Context:
    root: Path
    work: Path
    runs: int
    quick: bool
    options: dict = field(default_factory=dict)
    problems: list[str] = field(default_factory=list)
    _signed_in: Home | None = None
    _launches: int = 0

    @property
    def app_dir(self) -> Path:
        return self.root / "build/app"

    @property
    def bench_bin(self) -> Path:
        return self.root / "build/bench"

    def log(self, text: str) -> None:
        print(f"[bench {time.strftime('%H:%M:%S')}] {text}", file=sys.stderr, flush=True)

    def problem(self, text: str) -> None:
        self.log("problem: " + text)
        self.problems.append(text)

    def folder(self, name: str) -> Path:
        path = self.work / name
        path.mkdir(parents=True, exist_ok=True)
        return path

    def new_home(self, name: str) -> Home:
        return Home(self.folder(name))

    def page_body(self, name: str, constants: dict | None = None) -> str:
        """A page body of bench/page/ after the page helpers, with its constants defined first."""
        parts = [(self.root / "tests/e2e/desktop/page_helpers.js").read_text(),
                 (self.root / "bench/page/bench_helpers.js").read_text()]
        parts += [f"const {k} = {json.dumps(v)};" for k, v in (constants or {}).items()]
        parts.append((self.root / "bench/page" / name).read_text())
        return "\n".join(parts)

    def launch_ours(self, home: Home, body: str, name: str, env: dict | None = None) -> Launch:
        """The program of the app folder with a page body."""
        self._launches += 1
        return Launch([str(self.app_dir / "vorendale")], home, self.folder(f"launches/{self._launches:03d}-{name}"),
                      env={**STANDIN_ENV, "VORENDALE_TEST_EVAL": body, **(env or {})})

    def launch_bare(self, home: Home, name: str, stay: bool) -> Launch:
        self._launches += 1
        argv = [str(self.bench_bin / "bare-window")] + (["--stay"] if stay else [])
        return Launch(argv, home, self.folder(f"launches/{self._launches:03d}-{name}"))

    def signed_in_home(self) -> Home:
        """A HOME where the program ran once and an account signed in (made once, then copied)."""
        if self._signed_in is None:
            home = self.new_home("signed-in-home")
            launch = self.launch_ours(home, self.page_body("sign_in.js"), "sign-in")
            result = json.loads(launch.eval_result(180))
            if launch.wait(60) != 0 or "account" not in result:
                raise RuntimeError(f"signing in failed: {result} {launch.stderr_text()[-2000:]}")
            self._signed_in = home
        return self._signed_in

    def copy_of_signed_in_home(self, name: str, empty_caches: bool = False) -> Home:
        """A copy of the signed-in HOME; with `empty_caches` its cache folder (shader cache, icons) emptied."""
        home = self.signed_in_home().copy_to(self.work / name)
        if empty_caches:
            shutil.rmtree(home.path / ".cache")
            (home.path / ".cache").mkdir()
        return home

"""Rows of the results table: a figure of ours beside its baseline, with median, best and ratio."""
from __future__ import annotations

import json
import statistics
from dataclasses import dataclass, field


@dataclass
class Series:
    """The values of one figure over the runs. `higher_is_better` decides which value is the best."""

    name: str
    values: list[float] = field(default_factory=list)
    higher_is_better: bool = False

    def add(self, value: float | None) -> None:
        if value is not None:
            self.values.append(float(value))

    @property
    def median(self) -> float | None:
        return statistics.median(self.values) if self.values else None

    @property
    def best(self) -> float | None:
        if not self.values:
            return None
        return max(self.values) if self.higher_is_better else min(self.values)

    def as_json(self) -> dict:
        return {"name": self.name, "median": self.median, "best": self.best, "values": self.values}


@dataclass
class Row:
    measure: str
    ours: Series
    baseline: Series | None
    unit: str
    notes: dict = field(default_factory=dict)

    @property
    def ratio(self) -> float | None:
        """Ours over the baseline, medians; what it means (higher or lower is better) follows the unit."""
        if self.baseline is None or self.ours.median is None or not self.baseline.median:
            return None
        return self.ours.median / self.baseline.median

    @property
    def runs(self) -> int:
        return len(self.ours.values)

    def as_json(self) -> dict:
        return {
            "measure": self.measure,
            "ours": self.ours.as_json(),
            "baseline": self.baseline.as_json() if self.baseline else None,
            "ratio": self.ratio,
            "unit": self.unit,
            "higher_is_better": self.ours.higher_is_better,
            "runs": self.runs,
            "notes": self.notes,
        }


def number(value: float | None) -> str:
    if value is None:
        return "—"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    if abs(value) >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}"


def cell(series: Series | None) -> str:
    """"median (best)" of a series, or a dash."""
    if series is None or series.median is None:
        return "—"
    if len(series.values) == 1:
        return number(series.median)
    return f"{number(series.median)} ({number(series.best)})"


def table(rows: list[Row]) -> str:
    """The results as a plain text table: values are "median (best)"."""
    header = ["measure", "ours", "baseline", "ratio", "unit", "runs"]
    lines = []
    for row in rows:
        baseline = "—"
        if row.baseline is not None:
            baseline = f"{cell(row.baseline)} {row.baseline.name}".strip()
        ratio = f"{row.ratio:.2f}×" if row.ratio is not None else "—"
        unit = row.unit + (" ↑" if row.ours.higher_is_better else "")
        lines.append([row.measure, cell(row.ours), baseline, ratio, unit, str(row.runs)])
    widths = [max(len(r[i]) for r in [header, *lines]) for i in range(len(header))]
    out = ["  ".join(h.ljust(w) for h, w in zip(header, widths)), "  ".join("-" * w for w in widths)]
    out += ["  ".join(c.ljust(w) for c, w in zip(r, widths)) for r in lines]
    return "\n".join(out)


def write_json(path, machine: dict, options: dict, rows: list[Row], problems: list[str]) -> None:
    document = {"machine": machine, "options": options, "rows": [r.as_json() for r in rows], "problems": problems}
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(document, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")

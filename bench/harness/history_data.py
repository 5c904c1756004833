"""A long history for the history measure, generated from a fixed seed into a vorendale.db that the
program's own migrations created: tasks (one session each) with their messages, and one long task,
the newest, whose last message ends with a link to LAST_MESSAGE_LINK."""
from __future__ import annotations

import datetime
import json
import random
import sqlite3
from pathlib import Path

SEED = 20260126
LAST_MESSAGE_LINK = "https://example.org/bench-last-message"
LONG_TASK_PROMPT = "Long task for the history benchmark"
LARGE_OUTPUT_BYTES = 50 * 1024

WORDS = ("battery graphene anode cathode sample cycle capacity voltage measured results suggest the of and with "
         "under compared baseline higher lower stable current density layer coating thermal analysis review source "
         "study reported figure table method synthesis electrode interface lithium sodium silicon carbon porous "
         "surface retention loss efficient model data").split()


class Writer:
    def __init__(self, draw: random.Random):
        self.draw = draw

    def words(self, low: int, high: int) -> str:
        return " ".join(self.draw.choice(WORDS) for _ in range(self.draw.randint(low, high)))

    def markdown(self, size: int) -> str:
        """Paragraphs, lists and now and then a code block, about `size` characters."""
        parts: list[str] = []
        while sum(map(len, parts)) < size:
            kind = self.draw.randrange(6)
            if kind == 0:
                parts.append("## " + self.words(2, 5).capitalize())
            elif kind == 1:
                parts.append("\n".join("- " + self.words(5, 12).capitalize() + "." for _ in range(self.draw.randint(2, 5))))
            elif kind == 2:
                parts.append("```python\n" + "\n".join(f"{self.draw.choice(WORDS)}_{i} = {self.draw.choice(WORDS)}({i})"
                                                        for i in range(self.draw.randint(2, 6))) + "\n```")
            else:
                parts.append(" ".join(self.words(6, 16).capitalize() + "." for _ in range(self.draw.randint(2, 5))))
        return "\n\n".join(parts)

    def output(self, size: int) -> str:
        lines, total = [], 0
        while total < size:
            line = f"{len(lines) + 1:>6}\t{self.words(4, 12)}"
            lines.append(line)
            total += len(line) + 1
        return "\n".join(lines)


def _plan(goal: str) -> str:
    steps = [{"id": f"step-{i}", "description": d, "status": "completed"}
             for i, d in enumerate(["Read the sources", "Compare the results", "Write the summary"], 1)]
    return json.dumps({"id": "plan-1", "goal": goal, "steps": steps, "notes": ""})


def _messages(writer: Writer, prompt: str, count: int, text_size: int, output_size: int, large_every: int,
              last_text: str | None) -> list[tuple]:
    """(type, content, tool_name, tool_input, tool_output, tool_use_id, subtype) rows of one task."""
    rows = [("user", prompt, None, None, None, None, None), ("plan", _plan(prompt), None, None, None, None, None),
            ("plan", _plan(prompt), None, None, None, None, None)]
    tool = 0
    while len(rows) < count - 1:
        rows.append(("text", writer.markdown(writer.draw.randint(text_size // 2, text_size * 3 // 2)),
                     None, None, None, None, None))
        if len(rows) + 2 > count - 1:
            continue
        tool += 1
        name = writer.draw.choice(["Read", "Bash", "Grep", "WebSearch"])
        size = LARGE_OUTPUT_BYTES if large_every and tool % large_every == 0 else writer.draw.randint(output_size // 2, output_size * 3 // 2)
        rows.append(("tool_use", None, name, json.dumps({"query": writer.words(2, 5)}), None, f"toolu-{tool}", None))
        rows.append(("tool_result", None, None, None, writer.output(size), f"toolu-{tool}", None))
    if last_text is not None:
        rows.append(("text", last_text, None, None, None, None, None))
    else:
        rows.append(("result", "success", None, None, None, None, "success"))
    return rows[:count]


def fill(database: Path, tasks: int, messages: int, long_task_messages: int) -> dict:
    """Inserts the history; returns the long task's id and what was written."""
    draw = random.Random(SEED)
    writer = Writer(draw)
    con = sqlite3.connect(database)
    con.execute("PRAGMA foreign_keys = ON")
    newest = datetime.datetime(2026, 12, 1, 12, 0, 0)
    others = tasks - 1
    per_task, extra = divmod(messages - long_task_messages, others) if others else (0, 0)
    long_task_id = None
    with con:
        for i in range(tasks):
            created = newest - datetime.timedelta(hours=i)
            stamp = created.strftime("%Y-%m-%d %H:%M:%S")
            session_id = created.strftime("%Y%m%d%H%M%S") + f"_bench-{i}"
            task_id = str(1796000000000 - i * 3600000)
            if i == 0:
                long_task_id, prompt = task_id, LONG_TASK_PROMPT
                rows = _messages(writer, prompt, long_task_messages, 3300, 1700, 20,
                                 f"The long task ends here: [the end]({LAST_MESSAGE_LINK}).")
            else:
                prompt = writer.words(4, 10).capitalize()
                rows = _messages(writer, prompt, per_task + (1 if i <= extra else 0), 600, 400, 0, None)
            con.execute("INSERT INTO sessions (id, prompt, task_count, created_at, updated_at) VALUES (?, ?, 1, ?, ?)",
                        (session_id, prompt, stamp, stamp))
            con.execute("INSERT INTO tasks (id, session_id, task_index, prompt, status, created_at, updated_at) "
                        "VALUES (?, ?, 1, ?, 'completed', ?, ?)", (task_id, session_id, prompt, stamp, stamp))
            con.executemany("INSERT INTO messages (task_id, type, content, tool_name, tool_input, tool_output, "
                            "tool_use_id, subtype, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            [(task_id, *row, stamp) for row in rows])
    long_bytes = con.execute("SELECT sum(length(coalesce(content, '')) + length(coalesce(tool_output, '')) + "
                             "length(coalesce(tool_input, ''))) FROM messages WHERE task_id = ?", (long_task_id,)).fetchone()[0]
    total = con.execute("SELECT count(*) FROM messages").fetchone()[0]
    con.close()
    return {"long_task_id": long_task_id, "tasks": tasks, "messages": total, "long_task_messages": long_task_messages,
            "long_task_mb": round(long_bytes / 1e6, 1), "database_mb": round(database.stat().st_size / 1e6, 1)}

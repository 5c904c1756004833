"""The floor of stream ingest (run inside a network namespace of its own): a plain client reads the
stand-in's generated-events stream and commits each row the page would store (a text message when it
is final, each tool use, each tool result, the result) into a copy of vorendale.db with sqlite3, one
transaction per row. Prints "STREAM_FLOOR <json>": events and rows, the text messages and tool calls
the stream's result names, and the seconds from the first event to the last commit.

Usage: stream_floor.py <vorendale-api> <vorendale.db> <events>"""
from __future__ import annotations

import http.client
import json
import os
import re
import sqlite3
import subprocess
import sys
import time


def main(api: str, database: str, events: int) -> int:
    server = subprocess.Popen([api], env={**os.environ, "PORT": "0", "VORENDALE_API_TEST": "1", "VORENDALE_API_STEP_MS": "0"},
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(re.search(r"localhost:(\d+)", server.stdout.readline()).group(1))
        con = sqlite3.connect(database, isolation_level=None)
        con.execute("PRAGMA foreign_keys = ON")
        con.execute("INSERT INTO sessions (id, prompt) VALUES ('bench-floor', 'floor')")
        con.execute("INSERT INTO tasks (id, session_id, task_index, prompt) VALUES ('bench-floor', 'bench-floor', 1, 'floor')")

        def store(**row: object) -> None:
            names = ", ".join(row)
            con.execute("BEGIN")
            con.execute(f"INSERT INTO messages (task_id, {names}) VALUES ('bench-floor', {', '.join('?' * len(row))})",
                        list(row.values()))
            con.execute("COMMIT")

        connection = http.client.HTTPConnection("localhost", port, timeout=60)
        body = json.dumps({"prompt": f"#scenario:generated-events #events:{events}", "workDir": "/tmp",
                           "modelConfig": {"apiKey": "k", "baseUrl": "http://localhost", "model": "m"}})
        connection.request("POST", "/agent", body=body, headers={"Content-Type": "application/json"})
        reply = connection.getresponse()
        first = None
        received = rows = 0
        summary = ""
        for line in reply:
            if not line.startswith(b"data: "):
                continue
            first = first or time.monotonic()
            received += 1
            event = json.loads(line[6:])
            kind = event["type"]
            if kind == "text_final":
                store(type="text", content=event["content"])
            elif kind == "tool_use":
                store(type="tool_use", tool_name=event["name"], tool_input=json.dumps(event["input"]), tool_use_id=event["id"])
            elif kind == "tool_result":
                store(type="tool_result", tool_output=event["output"], tool_use_id=event["toolUseId"])
            elif kind == "result":
                store(type="result", content=event["subtype"], subtype=event["subtype"])
                summary = event["content"]
            else:
                continue
            rows += 1
        seconds = time.monotonic() - first
        counts = re.search(r"(\d+) text messages, (\d+) tool calls", summary)
        print("STREAM_FLOOR " + json.dumps({"events": received, "rows": rows, "seconds": seconds,
                                            "messages": int(counts.group(1)), "tools": int(counts.group(2))}))
        return 0
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3])))

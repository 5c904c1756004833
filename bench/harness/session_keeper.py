"""Keeps a prepared HOME signed in across launches (run inside the launch's network namespace).

The stand-in account service keeps tokens in memory only, so the session a prepared HOME holds is
unknown to the API server of the next launch. The page renews a session that is about to expire
before anything else; so HOMEs are prepared with short-lived access tokens, and this helper, as soon
as the launch's API server answers, signs the account in and queues the new tokens (a test-mode reply)
as the answer to the page's renewal. Everything after that is the server's own."""
from __future__ import annotations

import http.client
import json
import sys
import time

PORT = 2620


def request(method: str, path: str, body: dict | None = None) -> tuple[int, dict]:
    connection = http.client.HTTPConnection("localhost", PORT, timeout=5)
    try:
        data = json.dumps(body).encode() if body is not None else None
        headers = {"Content-Type": "application/json"} if data else {}
        connection.request(method, path, body=data, headers=headers)
        reply = connection.getresponse()
        return reply.status, json.loads(reply.read() or b"null")
    finally:
        connection.close()


def main(account: str, password: str, timeout: float = 90) -> int:
    deadline = time.monotonic() + timeout
    while True:
        try:
            if request("GET", "/health")[0] == 200:
                break
        except (OSError, http.client.HTTPException, ValueError):
            pass
        if time.monotonic() > deadline:
            print("session keeper: the API server never answered", file=sys.stderr)
            return 1
        time.sleep(0.01)
    status, reply = request("POST", "/tarnwick/auth/login", {
        "login_type": "account_password", "account": account, "password": password,
        "client_app": "vorendale", "client_version": "bench", "platform": "linux", "device_id": "bench"})
    if status != 200 or reply.get("code") != 0:
        print(f"session keeper: sign-in failed: {status} {reply}", file=sys.stderr)
        return 1
    request("POST", "/__test/script", {"endpoint": "/tarnwick/auth/refresh", "json": reply})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

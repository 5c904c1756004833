"""A small loopback web server for the desktop tests: serves a folder on a free port on both ::1 and
127.0.0.1, and appends the body of every POST to posted.log in that folder. Prints the port."""
import http.server
import socket
import socketserver
import sys
import threading
import urllib.parse
from pathlib import Path

root = Path(sys.argv[1])


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=str(root), **kwargs)

    # /redirect?to=<address> answers 302 to that address, as it stands.
    def do_GET(self):
        if self.path.startswith("/redirect?to="):
            self.send_response(302)
            self.send_header("Location", urllib.parse.unquote(self.path[len("/redirect?to="):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(root / "posted.log", "ab") as log:
            log.write(body + b"\n")
        self.send_response(204)
        self.end_headers()

    def log_message(self, fmt, *args):
        with open(root / "requests.log", "a") as log:
            log.write(f"{self.command} {self.path}\n")


class LoopbackServer(http.server.ThreadingHTTPServer):
    # The base class looks its address up in DNS (getfqdn); where /etc/hosts lacks the address and no
    # name server can be reached (a test's own network namespace) that takes many seconds.
    def server_bind(self):
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


class IPv6Server(LoopbackServer):
    address_family = socket.AF_INET6


# One port on both loopback addresses (never on other interfaces).
v6 = IPv6Server(("::1", 0), Handler)
port = v6.server_address[1]
v4 = LoopbackServer(("127.0.0.1", port), Handler)
threading.Thread(target=v6.serve_forever, daemon=True).start()
print(port, flush=True)
v4.serve_forever()

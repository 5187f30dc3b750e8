#!/usr/bin/env python3
"""A loopback HTTP server for the relay and media tests, and a small stand-in centre for the
self-test. Prints "PORTS <plain> <tls> <witness>" once listening (tls is 0 without
--cert/--key) and serves until stdin closes or the process is killed.

The witness listens on 127.0.0.2, a loopback address that the relay's rules do not allow over
plain http: it answers every request with the echo and keeps it, so that a test can show that
nothing reached it (/public/apps/witnessed on the main listeners lists what it kept).

Routes (any method unless noted):
  /public/apps/echo...            JSON of the request: method, target, headers, body
  /public/apps/status/<code>      that status with a small JSON body (none for 204)
  /public/apps/html               an HTML page
  /public/apps/cp1251             JSON encoded as windows-1251, labelled so
  /public/apps/bom                JSON after a UTF-8 byte-order mark
  /public/apps/utf16-bom          UTF-16LE JSON after its mark, labelled windows-1251
  /public/apps/charset/<label>    the text "é" in JSON, Latin-1 bytes, labelled <label>
  /public/apps/silent             accepts and never answers
  /public/apps/stall-body         headers, ten body bytes, then nothing
  /public/apps/redirect/<n>       n redirects in a row, then the echo
  /public/apps/redirect-to/<code>?to=<address>   that status with Location: <address>
                                  (percent-decoded; may be relative)
  /public/apps/witnessed          the requests the witness has kept (a JSON list of echoes)
  /nested/<kind>/<levels>/...     JSON nested <levels> deep: kind "arrays", "objects", or
                                  "open-arrays" (never closed); any path below it, so that it
                                  can serve as a centre's base address
  /public/apps/ielts/attempts/    200 for "Bearer good-token", else 401
  /public/apps/ielts/rooms/<code>/  200 for KL-1234, else 404
  /media/bytes/<n>                n bytes with a length
  /media/chunked/<n>              n bytes without a length
  /media/announce/<n>             announces n bytes, then sends none
  /media/status/<code>            that status
  /media/slow/<n>/<ms>            n bytes spread over ms milliseconds
"""
import json
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

witnessed = []
witnessed_lock = threading.Lock()


def pattern(n):
    block = bytes(range(256)) * 4096  # 1 MiB
    while n > 0:
        piece = block[: min(n, len(block))]
        n -= len(piece)
        yield piece


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.route()

    do_POST = do_PUT = do_DELETE = do_PATCH = do_GET

    def read_body(self):
        length = self.headers.get("Content-Length")
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        if length is None:
            return None
        return self.rfile.read(int(length))

    def send(self, status, body=b"", content_type="application/json", extra=()):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body and self.command != "HEAD":
            self.wfile.write(body)

    def record(self, body):
        headers = {}
        for name, value in self.headers.items():
            headers.setdefault(name.lower(), []).append(value)
        return {
            "method": self.command,
            "target": self.path,
            "headers": headers,
            "body": None if body is None else body.decode("latin-1"),
        }

    def echo(self, body):
        self.send(200, json.dumps(self.record(body)).encode())

    def route(self):
        body = self.read_body()
        if getattr(self.server, "witness", False):
            with witnessed_lock:
                witnessed.append(self.record(body))
            return self.echo(body)
        path = self.path.split("?")[0]
        query = urllib.parse.parse_qs(self.path.partition("?")[2])
        parts = [p for p in path.split("/") if p]
        if path.startswith("/public/apps/echo"):
            return self.echo(body)
        if path.startswith("/public/apps/status/"):
            code = int(parts[3])
            return self.send(code, b"" if code == 204 else json.dumps({"code": code}).encode())
        if path == "/public/apps/html":
            return self.send(200, b"<html><body>not json</body></html>", "text/html")
        if path == "/public/apps/cp1251":
            text = json.dumps({"name": "Привет, мир"}, ensure_ascii=False)
            return self.send(200, text.encode("cp1251"), "application/json; charset=windows-1251")
        if path == "/public/apps/bom":
            return self.send(200, b"\xef\xbb\xbf" + b'{"bom":true}')
        if path == "/public/apps/utf16-bom":
            text = json.dumps({"wide": "Ж"}, ensure_ascii=False)
            return self.send(200, b"\xff\xfe" + text.encode("utf-16-le"), "application/json; charset=windows-1251")
        if path.startswith("/public/apps/charset/"):
            label = parts[3]
            return self.send(200, '{"text":"\u00e9"}'.encode("latin-1"), "application/json; charset=" + label)
        if path == "/public/apps/silent":
            time.sleep(30)
            return
        if path == "/public/apps/stall-body":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b'{"partial":')
            self.wfile.flush()
            time.sleep(30)
            return
        if path.startswith("/public/apps/redirect-to/"):
            return self.send(int(parts[3]), b"", None, [("Location", query["to"][0])])
        if path == "/public/apps/witnessed":
            with witnessed_lock:
                return self.send(200, json.dumps(witnessed).encode())
        if path.startswith("/nested/"):
            kind, levels = parts[1], int(parts[2])
            if kind == "objects":
                text = b'{"a":' * levels + b"0" + b"}" * levels
            else:
                text = b"[" * levels + b"0" + (b"" if kind == "open-arrays" else b"]" * levels)
            return self.send(200, text)
        if path.startswith("/public/apps/redirect/"):
            left = int(parts[3])
            if left == 0:
                return self.echo(body)
            return self.send(302, b"", None, [("Location", "/public/apps/redirect/%d" % (left - 1))])
        if path == "/public/apps/ielts/attempts/":
            if self.headers.get("Authorization") == "Bearer good-token":
                return self.send(200, b'{"results":[]}')
            return self.send(401, b'{"code":"unauthorized"}')
        if path.startswith("/public/apps/ielts/rooms/"):
            if len(parts) == 5 and parts[4] == "KL-1234" and path.endswith("/"):
                return self.send(200, b'{"code":"KL-1234","title":"Mock room"}')
            return self.send(404, b'{"code":"not_found"}')
        if path.startswith("/media/bytes/"):
            n = int(parts[2])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(n))
            self.end_headers()
            for piece in pattern(n):
                self.wfile.write(piece)
            return
        if path.startswith("/media/chunked/"):
            n = int(parts[2])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                for piece in pattern(n):
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if path.startswith("/media/announce/"):
            self.send_response(200)
            self.send_header("Content-Length", parts[2])
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
            return
        if path.startswith("/media/status/"):
            return self.send(int(parts[2]), b"gone", "text/plain")
        if path.startswith("/media/slow/"):
            n, ms = int(parts[2]), int(parts[3])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            steps = 10
            for i in range(steps):
                self.wfile.write(b"x" * (n // steps + (n % steps if i == steps - 1 else 0)))
                self.wfile.flush()
                time.sleep(ms / 1000 / steps)
            return
        self.send(404, b'{"code":"no_route"}')


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 256  # a hundred calls at once must not wait in SYN retries

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests


def main():
    args = sys.argv[1:]
    cert = key = None
    if "--cert" in args:
        cert = args[args.index("--cert") + 1]
        key = args[args.index("--key") + 1]
    plain = Server(("127.0.0.1", 0), Handler)
    witness = Server(("127.0.0.2", 0), Handler)
    witness.witness = True
    servers = [plain, witness]
    tls_port = 0
    if cert:
        secure = Server(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        servers.append(secure)
        tls_port = secure.server_address[1]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORTS %d %d %d" % (plain.server_address[1], tls_port, witness.server_address[1]), flush=True)
    sys.stdin.read()  # the test closes our stdin (or ends) when it is done


if __name__ == "__main__":
    main()

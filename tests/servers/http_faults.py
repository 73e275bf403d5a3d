#!/usr/bin/env python3
"""A loopback HTTP server that misbehaves on request, for the network tests.

Serves the files of --directory like http.server; these paths answer otherwise:
  /status/<code>        that status with a small HTML page
  /html/<name>          200 with an HTML page (a portal or error page sent as success)
  /truncated/<name>     Content-Length of the whole file, then half of it and a closed socket
  /chunked-cut/<name>   chunked reply that stops before the last chunk
  /stall                reads the request, then sends nothing
  /stall-body/<name>    headers and the first bytes of the file, then nothing
  /redirect?to=<url>    302 to that URL
  /echo                 JSON of the request: method, path, headers, body
  /no-content           204 with no body
  /empty                200, Content-Length 0
  /empty-close          200 without a length, then a closed socket (no body at all)
  /chunked/<name>       the whole file, chunked (no length announced)
Prints "Serving HTTP on 127.0.0.1 port N" once it listens (port 0 picks a free one).
"""
import argparse
import functools
import http.server
import json
import os
import socket
import socketserver
import ssl
import sys
import time
import urllib.parse

STALL_SECONDS = 120


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def _file_bytes(self, name):
        path = os.path.join(self.directory, urllib.parse.unquote(name).lstrip("/"))
        with open(path, "rb") as f:
            return f.read()

    def _hold(self):
        # Keep the socket open without sending until the client goes away (or a long time).
        self.connection.settimeout(0.5)
        end = time.time() + STALL_SECONDS
        while time.time() < end:
            try:
                if self.connection.recv(1) == b"":
                    break
            except socket.timeout:
                continue
            except OSError:
                break
        self.close_connection = True

    def _send(self, code, body, ctype="text/plain", extra=()):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _route(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.split("/", 2)
        head = parts[1] if len(parts) > 1 else ""
        rest = parts[2] if len(parts) > 2 else ""
        if head == "status":
            code = int(rest)
            page = b"<html><body><h1>%d</h1></body></html>" % code
            self._send(code, page, "text/html")
            return True
        if head == "html":
            page = b"<!DOCTYPE html><html><body>Please sign in to the network</body></html>"
            self._send(200, page, "text/html; charset=utf-8")
            return True
        if head == "truncated":
            data = self._file_bytes(rest)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return True
        if head == "chunked-cut":
            data = self._file_bytes(rest)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            half = data[: max(1, len(data) // 2)]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(half), half))
            self.wfile.flush()
            self.close_connection = True
            return True
        if head == "no-content":
            self.send_response(204)
            self.end_headers()
            return True
        if head == "empty":
            self._send(200, b"", "application/octet-stream")
            return True
        if head == "empty-close":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            self.close_connection = True
            return True
        if head == "chunked":
            data = self._file_bytes(rest)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(data), 16384):
                piece = data[i : i + 16384]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return True
        if head == "stall":
            self._hold()
            return True
        if head == "stall-body":
            data = self._file_bytes(rest)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: max(1, len(data) // 4)])
            self.wfile.flush()
            self._hold()
            return True
        if head == "redirect":
            to = urllib.parse.parse_qs(url.query).get("to", [""])[0]
            self._send(302, b"", "text/plain", [("Location", to)])
            return True
        if head == "echo":
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            reply = {
                "method": self.command,
                "path": self.path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("utf-8", "replace"),
            }
            self._send(200, json.dumps(reply).encode(), "application/json")
            return True
        return False

    def do_GET(self):
        if not self._route():
            super().do_GET()

    def do_HEAD(self):
        if not self._route():
            super().do_HEAD()

    def do_POST(self):
        if not self._route():
            self._send(405, b"method not allowed")

    do_PUT = do_POST
    do_DELETE = do_POST


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int, nargs="?", default=0)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--directory", default=os.getcwd())
    ap.add_argument("--cert")
    ap.add_argument("--key")
    args = ap.parse_args()
    handler = functools.partial(Handler, directory=args.directory)
    server = Server((args.bind, args.port), handler)
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    host, port = server.socket.getsockname()[:2]
    print("Serving HTTP on %s port %d" % (host, port), flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())

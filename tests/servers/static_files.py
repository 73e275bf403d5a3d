#!/usr/bin/env python3
"""A small, fast static file server for benchmarks: HTTP/1.1 with keep-alive, GET and HEAD,
one event loop (no thread per connection), a deep listen backlog. http.server's thread per
connection and backlog of 5 would otherwise be what a download benchmark measures.

Takes the same arguments as http.server (port, --bind, --directory) and prints the same
start-up line.
"""
import argparse
import asyncio
import mimetypes
import os
import urllib.parse


def make_handler(root):
    root = os.path.realpath(root)

    async def handle(reader, writer):
        try:
            while True:
                head = await reader.readuntil(b"\r\n\r\n")
                lines = head.decode("latin-1").split("\r\n")
                method, target, _ = lines[0].split(" ", 2)
                headers = {}
                for line in lines[1:]:
                    if ":" in line:
                        k, v = line.split(":", 1)
                        headers[k.strip().lower()] = v.strip()
                path = urllib.parse.unquote(urllib.parse.urlsplit(target).path)
                full = os.path.realpath(os.path.join(root, path.lstrip("/")))
                body, status, ctype = b"not found", "404 Not Found", "text/plain"
                if method not in ("GET", "HEAD"):
                    body, status = b"method not allowed", "405 Method Not Allowed"
                elif full.startswith(root + os.sep) and os.path.isfile(full):
                    with open(full, "rb") as f:
                        body = f.read()
                    status = "200 OK"
                    ctype = mimetypes.guess_type(full)[0] or "application/octet-stream"
                close = headers.get("connection", "").lower() == "close"
                out = (
                    "HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n%s\r\n"
                    % (status, ctype, len(body), "Connection: close\r\n" if close else "")
                ).encode("latin-1")
                writer.write(out if method == "HEAD" else out + body)
                await writer.drain()
                if close:
                    break
        except (asyncio.IncompleteReadError, ConnectionError, ValueError):
            pass
        finally:
            writer.close()

    return handle


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int, nargs="?", default=0)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--directory", default=os.getcwd())
    args = ap.parse_args()
    server = await asyncio.start_server(
        make_handler(args.directory), args.bind, args.port, backlog=512
    )
    host, port = server.sockets[0].getsockname()[:2]
    print("Serving HTTP on %s port %d" % (host, port), flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass

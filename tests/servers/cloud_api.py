#!/usr/bin/env python3
"""A loopback stand-in of the cloud storage API, version 1, for tests and the demo.

One server plays the API host, the content host and the web host of the cloud, and the
product site's welcome-mail page. The app folder is --directory: its top-level folders are
the games, and listings and sizes come from the files really there.

  POST /1/oauth/request_token    Authorization: OAuth PLAINTEXT with the consumer key and
                                 secret -> oauth_token_secret=<rs>&oauth_token=<rt>
  GET  /1/oauth/authorize        ?oauth_token=<rt>&oauth_callback=<cb>: 302 to the allow
                                 page, which answers 302 to <cb>?uid=<uid>&oauth_token=<rt>
  POST /1/oauth/access_token     Authorization with the request token and its secret
                                 -> oauth_token_secret=<as>&oauth_token=<at>&uid=<uid>
  GET  /1/account/info           \
  GET  /1/metadata/sandbox/<p>    | the auth query (or an Authorization header) with the
  GET  /1/shares/sandbox/<p>      | access token: replies in the API's JSON layout
  GET  /1/files/sandbox/<p>      /  (the file's bytes for files)
  GET  /vorstelWelcomeMail/downloadMail.php   recorded, answers "ok"

A request whose credentials are not exactly right gets 401 {"error": "Unauthorized"}.

For tests:
  --cert, --key     serve https (the certificate's CA file is then the app's caFile)
  --log FILE        every request as one JSON line (method, path as sent, decoded path,
                    query, Authorization), written before the reply goes out
  --faults FILE     read before each request when it changed: a JSON list of rules
                    {"match": "<text in the decoded path>", "method": "GET", "status": 500,
                     "body": "<reply text>", "truncate": true, "stall": true, "times": 1}
                    (status and body replace the reply; truncate sends half the body after
                    a Content-Length of all of it; stall answers nothing)
  GET  /_control/log, POST /_control/faults (the rules as the body), POST /_control/reset
Prints "Serving HTTP on 127.0.0.1 port N" once it listens (port 0 picks a free one).
"""
import argparse
import hashlib
import http.server
import json
import os
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

STALL_SECONDS = 120
API_VERSION = "/1/"


def oauth_escape(text):
    return urllib.parse.quote(text, safe="-._~")


class Cloud:
    """The server's state: accounts, tokens, request log and fault rules."""

    def __init__(self, args):
        self.args = args
        self.root = os.path.realpath(args.directory)
        self.lock = threading.Lock()
        self.log = []
        self.rules = []
        self.faults_stamp = None
        self.request_token = None
        self.authorized = False

    def record(self, entry):
        with self.lock:
            self.log.append(entry)
            if self.args.log:
                with open(self.args.log, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry) + "\n")
                    f.flush()

    def load_faults(self):
        path = self.args.faults
        if not path:
            return
        try:
            st = os.stat(path)
        except OSError:
            with self.lock:
                if self.faults_stamp is not None:
                    self.rules, self.faults_stamp = [], None
            return
        stamp = (st.st_ino, st.st_mtime_ns, st.st_size)
        with self.lock:
            if stamp == self.faults_stamp:
                return
            try:
                with open(path, encoding="utf-8") as f:
                    self.rules = json.load(f)
            except (OSError, ValueError):
                self.rules = []
            self.faults_stamp = stamp

    def fault_for(self, method, path):
        with self.lock:
            for rule in self.rules:
                if rule.get("match", "") not in path:
                    continue
                if rule.get("method") and rule["method"] != method:
                    continue
                times = rule.get("times")
                if times is not None:
                    if times <= 0:
                        continue
                    rule["times"] = times - 1
                return rule
        return None

    def header_expected(self, token=None, token_secret=""):
        a = self.args
        parts = [
            'oauth_version="1.0"',
            'oauth_signature_method="PLAINTEXT"',
            'oauth_consumer_key="%s"' % oauth_escape(a.consumer_key),
        ]
        if token is not None:
            parts.append('oauth_token="%s"' % oauth_escape(token))
        parts.append(
            'oauth_signature="%s&%s"' % (oauth_escape(a.consumer_secret), oauth_escape(token_secret))
        )
        return "OAuth " + ", ".join(parts)

    def query_ok(self, query):
        a = self.args
        want = {
            "oauth_version": "1.0",
            "oauth_signature_method": "PLAINTEXT",
            "oauth_consumer_key": a.consumer_key,
            "oauth_token": a.access_token,
            "oauth_signature": oauth_escape(a.consumer_secret) + "&" + oauth_escape(a.access_secret),
        }
        got = {k: v for k, v in query.items()}
        return all(got.get(k) == [v] for k, v in want.items())

    # --- the app folder ---

    def local(self, cloud_path):
        """The file-system path of a cloud path, or None when it leaves the app folder."""
        pieces = [p for p in cloud_path.split("/") if p != ""]
        if any(p in (".", "..") or "\\" in p or "\0" in p for p in pieces):
            return None
        full = os.path.realpath(os.path.join(self.root, *pieces))
        if full != self.root and not full.startswith(self.root + os.sep):
            return None
        return full

    def entry(self, cloud_path, full):
        st = os.stat(full)
        is_dir = os.path.isdir(full)
        size = 0 if is_dir else st.st_size
        rev = hashlib.sha1(("%s:%d:%d" % (cloud_path, size, st.st_mtime_ns)).encode()).hexdigest()
        e = {
            "revision": int(st.st_mtime) % 100000,
            "rev": rev[:10],
            "thumb_exists": False,
            "bytes": size,
            "modified": time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(st.st_mtime)),
            "path": cloud_path,
            "is_dir": is_dir,
            "icon": "folder" if is_dir else "page_white",
            "root": "app_folder",
            "size": "%d bytes" % size,
        }
        if not is_dir:
            e["mime_type"] = "application/octet-stream"
        return e

    def listing(self, cloud_path, full):
        meta = self.entry(cloud_path, full)
        if meta["is_dir"]:
            meta["hash"] = meta["rev"]
            children = []
            for name in sorted(os.listdir(full)):
                if name.startswith("."):
                    continue
                child_path = (cloud_path.rstrip("/") + "/" + name) if cloud_path != "/" else "/" + name
                children.append(self.entry(child_path, os.path.join(full, name)))
            meta["contents"] = children
        return meta


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    cloud = None  # set by main
    fault = None

    def log_message(self, format, *args):
        pass

    # --- replies ---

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

    def _reply(self, code, body, ctype="application/json", extra=()):
        if isinstance(body, str):
            body = body.encode("utf-8")
        fault = self.fault
        if fault is not None:
            if fault.get("stall"):
                self._hold()
                return
            if "status" in fault:
                code = int(fault["status"])
            if "body" in fault:
                body = fault["body"].encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if fault is not None and fault.get("truncate"):
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if self.command != "HEAD":
            self.wfile.write(body)

    def _json(self, code, value):
        self._reply(code, json.dumps(value))

    def _unauthorized(self):
        self._json(401, {"error": "Unauthorized"})

    def _not_found(self):
        self._json(404, {"error": "Path not found"})

    # --- dispatch ---

    def _handle(self):
        cloud = self.cloud
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        if path.startswith("/_control/"):
            self._control(path, length)
            return
        cloud.load_faults()
        cloud.record(
            {
                "method": self.command,
                "rawPath": url.path,
                "path": path,
                "query": url.query,
                "authorization": self.headers.get("Authorization"),
                "contentType": self.headers.get("Content-Type"),
            }
        )
        self.fault = cloud.fault_for(self.command, path)
        a = cloud.args
        if path == "/1/oauth/request_token" and self.command == "POST":
            if self.headers.get("Authorization") != cloud.header_expected():
                return self._unauthorized()
            with cloud.lock:
                cloud.request_token = a.request_token
                cloud.authorized = False
            body = "oauth_token_secret=%s&oauth_token=%s" % (
                oauth_escape(a.request_secret),
                oauth_escape(a.request_token),
            )
            return self._reply(200, body, "text/plain")
        if path in ("/1/oauth/authorize", "/1/oauth/allow") and self.command == "GET":
            token = query.get("oauth_token", [""])[0]
            callback = query.get("oauth_callback", [""])[0]
            if token != cloud.request_token or not callback:
                return self._unauthorized()
            if path == "/1/oauth/authorize":
                # The sign-in page: the user allows access on the next page.
                nxt = "/1/oauth/allow?" + urllib.parse.urlencode(
                    {"oauth_token": token, "oauth_callback": callback}
                )
                return self._reply(302, "", "text/plain", [("Location", nxt)])
            with cloud.lock:
                cloud.authorized = True
            sep = "&" if "?" in callback else "?"
            to = callback + sep + urllib.parse.urlencode({"uid": a.uid, "oauth_token": token})
            return self._reply(302, "", "text/plain", [("Location", to)])
        if path == "/1/oauth/access_token" and self.command == "POST":
            want = cloud.header_expected(a.request_token, a.request_secret)
            if not cloud.authorized or self.headers.get("Authorization") != want:
                return self._unauthorized()
            body = "oauth_token_secret=%s&oauth_token=%s&uid=%s" % (
                oauth_escape(a.access_secret),
                oauth_escape(a.access_token),
                a.uid,
            )
            return self._reply(200, body, "text/plain")
        if path == "/vorstelWelcomeMail/downloadMail.php":
            return self._reply(200, "ok", "text/plain")
        if path.startswith(API_VERSION):
            if not self._api_auth_ok(query):
                return self._unauthorized()
            return self._api(path)
        self._not_found()

    def _api_auth_ok(self, query):
        cloud = self.cloud
        if "oauth_token" in query:
            return cloud.query_ok(query)
        a = cloud.args
        return self.headers.get("Authorization") == cloud.header_expected(
            a.access_token, a.access_secret
        )

    def _api(self, path):
        cloud = self.cloud
        a = cloud.args
        if path == "/1/account/info":
            return self._reply(
                200,
                json.dumps(
                    {
                        "referral_link": "https://cloud.example/referrals/r1",
                        "display_name": a.display_name,
                        "uid": a.uid,
                        "country": "DE",
                        "quota_info": {"shared": 0, "quota": 2147483648, "normal": 1024},
                        "email": a.email,
                    }
                ),
            )
        for prefix, kind in (
            ("/1/metadata/sandbox", "metadata"),
            ("/1/shares/sandbox", "shares"),
            ("/1/files/sandbox", "files"),
        ):
            if path == prefix or path.startswith(prefix + "/"):
                cloud_path = "/" + path[len(prefix) :].strip("/")
                full = cloud.local(cloud_path)
                if full is None or not os.path.exists(full):
                    return self._not_found()
                if kind == "metadata":
                    return self._json(200, cloud.listing(cloud_path, full))
                if kind == "shares":
                    host, port = self.server.server_address[:2]
                    link = "%s://%s:%d/s/%s" % (
                        "https" if a.cert else "http",
                        host,
                        port,
                        urllib.parse.quote(cloud_path.lstrip("/")),
                    )
                    return self._json(
                        200, {"url": link, "expires": "Tue, 01 Jan 2030 00:00:00 +0000"}
                    )
                if os.path.isdir(full):
                    return self._not_found()
                with open(full, "rb") as f:
                    data = f.read()
                return self._reply(200, data, "application/octet-stream")
        self._not_found()

    def _control(self, path, length):
        cloud = self.cloud
        self.fault = None
        if path == "/_control/log":
            with cloud.lock:
                return self._json(200, list(cloud.log))
        if path == "/_control/reset":
            with cloud.lock:
                cloud.log, cloud.rules = [], []
            return self._json(200, {"ok": True})
        self._json(404, {"error": "no such control"})

    def do_GET(self):
        self._handle()

    def do_HEAD(self):
        self._handle()

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_control/faults":
            length = int(self.headers.get("Content-Length") or 0)
            try:
                rules = json.loads(self.rfile.read(length) or b"[]")
            except ValueError:
                rules = None
            self.fault = None
            if not isinstance(rules, list):
                return self._json(400, {"error": "a JSON list of rules"})
            with self.cloud.lock:
                self.cloud.rules = rules
            return self._json(200, {"ok": True})
        self._handle()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int, nargs="?", default=0)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--directory", default=os.getcwd(), help="the app folder")
    ap.add_argument("--consumer-key", default="testconsumerkey")
    ap.add_argument("--consumer-secret", default="testconsumersec")
    ap.add_argument("--request-token", default="reqtoken1234567")
    ap.add_argument("--request-secret", default="reqsecret123456")
    ap.add_argument("--access-token", default="acctoken1234567")
    ap.add_argument("--access-secret", default="accsecret123456")
    ap.add_argument("--uid", type=int, default=12345678901234567)
    ap.add_argument("--display-name", default="Ada Lovelace")
    ap.add_argument("--email", default="ada+games@example.org")
    ap.add_argument("--log")
    ap.add_argument("--faults")
    ap.add_argument("--cert", help="serve https with this certificate (PEM)")
    ap.add_argument("--key", help="the certificate's private key (PEM)")
    args = ap.parse_args()
    Handler.cloud = Cloud(args)
    server = Server((args.bind, args.port), Handler)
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

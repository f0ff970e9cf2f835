#!/usr/bin/env python3
"""Serves the built page (a folder of static files) on 127.0.0.1 for
./scripts/web, with the headers a page of its kind should have:
- Content-Security-Policy: the page's own files alone (its WebAssembly
  compiled, data: for the empty icon, blob: for downloads), never framed;
- X-Content-Type-Options: nosniff, with the right type for every file;
- Cache-Control: no-cache, so a browser checks each file again (by its
  Last-Modified) and a new build is seen at once, while the service worker
  keeps the page for use offline.
A path that is not a plain name of a file in the folder (a NUL byte,
a control character, a ".." part, bad percent escapes) is answered with
400, a missing file with 404; anything but GET and HEAD with 405.
usage: web_server.py FOLDER PORT   (PORT 0: any free port; the address is printed)"""

import email.utils
import http.server
import os
import sys
import urllib.parse

CONTENT_SECURITY_POLICY = "; ".join([
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "style-src 'self'",
    "img-src 'self' data:",
    "connect-src 'self'",
    "manifest-src 'self'",
    "worker-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'self'",
    "frame-ancestors 'none'",
])

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class PageHandler(http.server.BaseHTTPRequestHandler):
    server_version = "quendrilvasteum-page"
    sys_version = ""
    folder = "."

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def do_POST(self):
        self.refuse(405, "Method Not Allowed")

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_POST

    def send_common_headers(self):
        self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Referrer-Policy", "no-referrer")
        self.send_header("Cache-Control", "no-cache")

    def refuse(self, status, reason):
        body = ("%d %s\n" % (status, reason)).encode()
        self.send_response(status, reason)
        self.send_common_headers()
        if status == 405:
            self.send_header("Allow", "GET, HEAD")
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def file_of(self):
        """The file a request names, or the status to refuse it with."""
        raw = urllib.parse.urlsplit(self.path).path
        try:
            name = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            return None, 400
        if not name.startswith("/") or any(ord(c) < 0x20 or ord(c) == 0x7F or c == "\\" for c in name):
            return None, 400
        parts = [part for part in name.split("/") if part]
        if any(part in (".", "..") for part in parts):
            return None, 400
        path = os.path.join(self.folder, *parts) if parts else self.folder
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return None, 404
        return path, 200

    def answer(self, with_body):
        path, status = self.file_of()
        if path is None:
            self.refuse(status, "Bad Request" if status == 400 else "Not Found")
            return
        stat = os.stat(path)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since is not None and since == modified:
            self.send_response(304)
            self.send_common_headers()
            self.send_header("Last-Modified", modified)
            self.end_headers()
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_common_headers()
        self.send_header("Content-Type", CONTENT_TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), format % args))


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    PageHandler.folder = os.path.abspath(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), PageHandler)
    print("the page: http://127.0.0.1:%d/   (Ctrl+C stops serving it)" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The page as it is served and kept, in headless Chromium:
- ./scripts/web's server (scripts/web_server.py) sends a Content-Security-
  Policy, X-Content-Type-Options and cache headers with every file and every
  refusal, the right type for each file, and answers a malformed path (a NUL
  byte, "..", a bad escape) with 400, a missing file with 404 and a POST
  with 405, never a dropped connection; the page it serves runs a session
  under that policy without a single violation;
- the page can be installed (manifest, icon, service worker: no
  installability errors), and once visited it opens and runs with the
  network cut off.

usage: page_offline_test.py PROGRAM PAGE_DIRECTORY NODE_MODULES"""

import os
import socket
import subprocess
import sys

import page_browser as pb
import cleanup
from checks import check, exit_status

program, page_directory, modules = sys.argv[1:4]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "scripts", "web_server.py")
HEADERS = ["Content-Security-Policy", "X-Content-Type-Options", "Cache-Control"]


class PageServer:
    """scripts/web_server.py on a free port of 127.0.0.1."""

    def __init__(self, folder):
        self.process = subprocess.Popen([sys.executable, SERVER, folder, "0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self._cleanup = cleanup.register(self.close)
        line = self.process.stdout.readline()
        self.address = line.split()[2] if line.startswith("the page: ") else None
        self.port = int(self.address.rstrip("/").rsplit(":", 1)[1]) if self.address else None

    def raw(self, request_line):
        """The status line and headers the server answers a raw request with ("" for none)."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as connection:
            connection.sendall(request_line.encode("latin-1") + b"\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            answer = b""
            while True:
                try:
                    got = connection.recv(65536)
                except OSError:
                    break
                if not got:
                    break
                answer += got
        return answer.decode("latin-1")

    def close(self):
        cleanup.unregister(self._cleanup)
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


def headers_of(answer):
    head = answer.split("\r\n\r\n", 1)[0].split("\r\n")
    fields = [line.split(":", 1) for line in head[1:] if ":" in line]
    return head[0], {name.strip().lower(): value.strip() for name, value in fields}


def check_server(server):
    if not check(server.address is not None, "scripts/web_server.py serves the page and says where"):
        return
    for path, status, content_type in [("/", 200, "text/html"),
                                       ("/quendrilvasteum.wasm", 200, "application/wasm"),
                                       ("/page.js", 200, "text/javascript"),
                                       ("/quendrilvasteum.webmanifest", 200, "application/manifest+json"),
                                       ("/nothing-here", 404, None), ("/%00", 400, None), ("/a%00b.js", 400, None),
                                       ("/../etc/passwd", 400, None), ("/%2e%2e/etc/passwd", 400, None),
                                       ("/%ff", 400, None), ("/%0a", 400, None)]:
        status_line, headers = headers_of(server.raw("GET %s HTTP/1.1" % path))
        check(status_line.startswith("HTTP/1.") and status_line.split()[1:2] == [str(status)],
              "GET %s: %d (%r)" % (path, status, status_line))
        missing = [h for h in HEADERS if h.lower() not in headers]
        check(not missing, "GET %s: the headers are sent (missing: %s)" % (path, missing))
        if content_type:
            check(headers.get("content-type", "").startswith(content_type), "GET %s: %s" % (path, content_type))
    status_line, headers = headers_of(server.raw("POST / HTTP/1.1"))
    check(status_line.split()[1:2] == ["405"], "POST: 405 (%r)" % status_line)
    _, headers = headers_of(server.raw("GET / HTTP/1.1"))
    policy = headers.get("content-security-policy", "")
    check("default-src 'self'" in policy and "frame-ancestors 'none'" in policy and "'unsafe-inline'" not in policy,
          "the policy allows the page's own files alone (%s)" % policy)
    check(headers.get("x-content-type-options") == "nosniff", "X-Content-Type-Options: nosniff")
    check(headers.get("cache-control") == "no-cache", "Cache-Control: no-cache")


def check_under_policy(browser, server):
    """A session with each control in the page as the server serves it: no violation of its policy."""
    tab = "served"
    browser.request("origin", name="served", url=server.address)
    browser.request("open", tab=tab, origin="served")
    terminal = pb.PageTerminal(browser, tab)
    browser.request("paste", tab=tab, text="3\r" + "\r".join("p%d" % k for k in range(10)) + "\r4\ry\rn\r3\rn\r")
    ended = terminal.poll(lambda: terminal.read()["state"] == "ended", 20)
    check(ended and terminal.read()["exitCode"] == 0, "a session with the file output and the printer runs to its end")
    browser.request("click", tab=tab, selector="#view-results")
    check(terminal.poll(lambda: browser.request("text", tab=tab, selector="#results-text").startswith("p"), 5),
          "results.txt is shown")
    browser.request("download", tab=tab, selector="#download-results", file="results.txt")
    violations = browser.request("run", tab=tab, script="return window.policyViolations")
    check(violations == [], "no violation of the Content-Security-Policy (%s)" % violations)


def check_installed_and_offline(browser):
    tab = "installed"
    browser.request("open", tab=tab, plain=True)
    ready = browser.request("run", tab=tab, script="""
        await navigator.serviceWorker.ready;
        return true;""")
    check(ready, "the service worker is ready after the first visit")
    check(browser.request("installability", tab=tab) == [], "the page can be installed (%s)" % browser.request(
        "installability", tab=tab))
    browser.request("cut")
    browser.request("reload", tab=tab)
    terminal = pb.PageTerminal(browser, tab)
    check(terminal.read()["state"] == "running", "with the network cut off the page opens again and runs")
    controlled = browser.request("run", tab=tab, script="return navigator.serviceWorker.controller !== null")
    check(controlled, "the service worker gave the page")
    browser.request("paste", tab=tab, text="2\r" + "\r".join("o%d" % k for k in range(10)) + "\r4\r")
    check(terminal.poll(lambda: terminal.text()[0] == "results written to file c:\\results.txt", 10),
          "offline, the file output runs")


def main():
    server = PageServer(page_directory)
    browser = pb.PageBrowser(page_directory, modules)
    try:
        check_server(server)
        if server.address:
            check_under_policy(browser, server)
        check_installed_and_offline(browser)  # last: it cuts the network
    finally:
        browser.close()
        server.close()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())

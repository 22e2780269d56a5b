#!/usr/bin/env python3
"""Runs the update tests against a real HTTP server on 127.0.0.1.

Usage: serve.py SAMPLE_PLIST DRIVE -- TEST_COMMAND...

Makes the fixture files from the sample country file in a fresh temporary folder, starts the
server on a free port of 127.0.0.1, runs the test command with CORVANE_TEST_SERVER
(http://127.0.0.1:PORT) and CORVANE_TEST_FIXTURES (the folder, after DRIVE: "Z:" under Wine,
else empty) in its environment, then stops the server, removes the folder and exits with the
test command's status.

The paths it serves:
  /good/cty.plist     the new country file, with an ETag and a Last-Modified date; answers
                      304 Not Modified to a request that names either
  /old/cty.plist      the file the tests' folders start with (one entry fewer)
  /tenth/cty.plist    a complete country file of a tenth of the entries
  /404/cty.plist      404 Not Found
  /500/cty.plist      500 Internal Server Error
  /html/cty.plist     a web page with status 200, named application/octet-stream
  /cut/cty.plist      half the file, then the connection closed (the length says the whole)
  /stall/cty.plist    the start of the file, then nothing until the server stops
  /redirect/cty.plist a redirect to /good/cty.plist
  /clublog/good       Club Log's cty.xml packed with gzip, for ?api=TESTKEY only (else 403)
  /clublog/broken     the same file's gzip cut off mid-way
  /clublog/badxml     well-packed XML that is not well-formed
"""

import gzip
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

ETAG = '"good-2026-12-01"'
LAST_MODIFIED = "Tue, 01 Dec 2026 10:00:00 GMT"
KEY = "TESTKEY"


def split_entries(text):
    """The head up to the first entry, the entries, and the tail after the last one."""
    lines = text.splitlines(keepends=True)
    starts = [i for i, line in enumerate(lines) if line.startswith("\t<key>")]
    end = max(i for i, line in enumerate(lines) if line == "</dict>\n")
    head = "".join(lines[: starts[0]])
    entries = ["".join(lines[a:b]) for a, b in zip(starts, starts[1:] + [end])]
    return head, entries, "".join(lines[end:])


def make_fixtures(sample, folder):
    with open(sample, encoding="utf-8") as f:
        head, entries, tail = split_entries(f.read())
    entries = entries[:400]
    files = {
        "good.plist": head + "".join(entries) + tail,
        "old.plist": head + "".join(entries[1:]) + tail,
        "tenth.plist": head + "".join(entries[:40]) + tail,
    }
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    xml = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<clublog date="2026-12-01T10:00:00+00:00" xmlns="https://clublog.org/cty/v1.2">\n'
        "<entities>\n"
        "<entity><adif>1</adif><name>CANADA</name><prefix>VE</prefix></entity>\n"
        "<entity><adif>230</adif><name>FEDERAL REPUBLIC OF GERMANY</name><prefix>DL</prefix>"
        "</entity>\n"
        "</entities>\n"
        "<exceptions>\n"
        '<exception record="1"><call>VE1ABC</call><entity>CANADA</entity><adif>1</adif>'
        "</exception>\n"
        "</exceptions>\n"
        "<prefixes>\n"
        '<prefix record="1"><call>VE</call><entity>CANADA</entity><adif>1</adif></prefix>\n'
        '<prefix record="2"><call>DL</call><entity>FEDERAL REPUBLIC OF GERMANY</entity>'
        "<adif>230</adif></prefix>\n"
        '<prefix record="3"><call>DA</call><entity>FEDERAL REPUBLIC OF GERMANY</entity>'
        "<adif>230</adif></prefix>\n"
        "</prefixes>\n"
        "</clublog>\n"
    )
    with open(os.path.join(folder, "cty.xml"), "w", encoding="utf-8", newline="") as f:
        f.write(xml)
    packed = gzip.compress(xml.encode(), mtime=0)
    with open(os.path.join(folder, "cty.xml.gz"), "wb") as f:
        f.write(packed)
    with open(os.path.join(folder, "broken.xml.gz"), "wb") as f:
        f.write(packed[: len(packed) // 2])
    with open(os.path.join(folder, "badxml.xml.gz"), "wb") as f:
        f.write(gzip.compress(xml.replace("</entities>", "</entity>").encode(), mtime=0))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = ""
    stop = threading.Event()

    def log_message(self, *args):  # quiet: the test's own output is what counts
        pass

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def send(self, status, body=b"", kind="application/octet-stream", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        path = url.path
        if path == "/good/cty.plist":
            validators = [("ETag", ETAG), ("Last-Modified", LAST_MODIFIED)]
            if (self.headers.get("If-None-Match") == ETAG
                    or self.headers.get("If-Modified-Since") == LAST_MODIFIED):
                self.send_response(304)
                for name, value in validators:
                    self.send_header(name, value)
                self.end_headers()
            else:
                self.send(200, self.read("good.plist"), headers=validators)
        elif path == "/old/cty.plist":
            self.send(200, self.read("old.plist"))
        elif path == "/tenth/cty.plist":
            self.send(200, self.read("tenth.plist"))
        elif path == "/404/cty.plist":
            self.send(404, b"<html><body>Not Found</body></html>", "text/html")
        elif path == "/500/cty.plist":
            self.send(500, b"<html><body>Server Error</body></html>", "text/html")
        elif path == "/html/cty.plist":
            page = (b"<!DOCTYPE html>\n<html><head><title>Are you human?</title></head>\n"
                    b"<body><form>Please solve the captcha</form></body></html>\n")
            self.send(200, page)
        elif path == "/cut/cty.plist":
            body = self.read("good.plist")
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif path == "/stall/cty.plist":
            body = self.read("good.plist")
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:1000])
            self.wfile.flush()
            self.stop.wait(60)
            self.close_connection = True
        elif path == "/redirect/cty.plist":
            self.send(302, headers=[("Location", "/good/cty.plist")])
        elif path.startswith("/clublog/"):
            if query.get("api") != [KEY]:
                self.send(403, b"Invalid API key", "text/plain")
                return
            name = {"good": "cty.xml.gz", "broken": "broken.xml.gz", "badxml": "badxml.xml.gz"}
            if path[len("/clublog/"):] in name:
                self.send(200, self.read(name[path[len("/clublog/"):]]), "application/x-gzip")
            else:
                self.send(404, b"Not Found", "text/plain")
        else:
            self.send(404, b"Not Found", "text/plain")


def main():
    separator = sys.argv.index("--")
    sample, drive = sys.argv[1], sys.argv[2]
    command = sys.argv[separator + 1:]
    folder = tempfile.mkdtemp(prefix="corvane-update-server-")
    try:
        make_fixtures(sample, folder)
        Handler.folder = folder
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.daemon_threads = True
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        environment = dict(os.environ)
        environment["CORVANE_TEST_SERVER"] = "http://127.0.0.1:%d" % server.server_address[1]
        environment["CORVANE_TEST_FIXTURES"] = drive + folder
        try:
            status = subprocess.run(command, env=environment, check=False).returncode
        finally:
            Handler.stop.set()
            server.shutdown()
            server.server_close()
        return status
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

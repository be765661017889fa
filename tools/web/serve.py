"""Serves the browser build from the loopback address, as a web host would.

Sends the .br or .gz copy of a file (tools/web/pack_page.py writes them) to a browser that
accepts that encoding, with Content-Encoding and Vary saying so; the right types for the game
(a .wasm compiles while it streams in only as application/wasm); and asks browsers to check
back each time (Cache-Control: no-cache with an ETag), so that a new build is seen at once and
an unchanged file costs a 304.

  serve.py DIR [PORT [LOG]]   (PORT 0 picks a free one; the first line printed names the
                               address; LOG gets a line "path status bytes" per answer)
"""

import email.utils
import http.server
import pathlib
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".png": "image/png", ".json": "application/json"}


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.1: browsers keep (and revalidate) only such answers in their cache.
    protocol_version = "HTTP/1.1"
    root = pathlib.Path(".")
    log = None

    def log_message(self, *args):
        pass

    def sent(self, status, size):
        if self.log:
            self.log.write(f"{urllib.parse.urlsplit(self.path).path} {status} {size}\n")
            self.log.flush()

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        file = (self.root / path.lstrip("/")).resolve()
        if path.endswith("/"):
            file = file / "index.html"
        if self.root not in file.parents or not file.is_file():
            self.send_error(404)
            self.sent(404, 0)
            return
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        body, encoding = file, None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            packed = file.with_name(file.name + suffix)
            if enc in accepted and packed.is_file() and packed.stat().st_mtime >= file.stat().st_mtime:
                body, encoding = packed, enc
                break
        st = body.stat()
        etag = f'"{st.st_mtime_ns:x}-{st.st_size:x}{"-" + encoding if encoding else ""}"'
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            self.sent(304, 0)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(file.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(st.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.end_headers()
        self.sent(200, st.st_size if send_body else 0)
        if send_body:
            with open(body, "rb") as f:
                try:
                    while chunk := f.read(1 << 16):
                        self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    pass


def main():
    Handler.root = pathlib.Path(sys.argv[1]).resolve()
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    if len(sys.argv) > 3:
        Handler.log = open(sys.argv[3], "a", encoding="utf-8")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

"""Puts the page together in the browser build's folder, after the game is linked.

Copies the page's own files (web/) and its icons beside the linked game, writes into
loader.js the decoded sizes its loading bar counts against and into sw.js the list of this
build's files with their SHA-256 (the service worker keeps a file only when its bytes match,
and names its cache for the build), and writes a .gz copy (and a .br one where Debian's brotli
is installed) of each file that compression shrinks, for the server to send to browsers that
accept them.

  pack_page.py [--quick] BUILD_DIR WEB_SOURCE_DIR ICON_DIR
--quick compresses less hard, for tests that pack builds of their own.
"""

import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

PAGE_FILES = ["index.html", "screen.js", "audio_unlock.js", "page_input.js", "tab_lock.js", "loader.js",
              "fullscreen.js", "manifest.webmanifest"]
GAME_FILES = ["quillmaze.js", "quillmaze.wasm", "quillmaze.data"]
ICONS = {"quillmaze-192.png": "icons/quillmaze-192.png",
         "quillmaze-512.png": "icons/quillmaze-512.png",
         "quillmaze-32.png": "icons/favicon-32.png"}
TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png"}
# Already compressed inside: a second pass only costs the server a file.
STORED = {".png"}


def write_if_changed(path, data):
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def compress(path, quick):
    """The .gz and .br copies beside a file; a stale copy of an older build is removed."""
    gz = path.with_name(path.name + ".gz")
    br = path.with_name(path.name + ".br")
    for old in (gz, br):
        old.unlink(missing_ok=True)
    if path.suffix in STORED:
        return
    raw = path.read_bytes()
    packed = gzip.compress(raw, compresslevel=1 if quick else 9, mtime=0)
    if len(packed) < len(raw):
        gz.write_bytes(packed)
    if shutil.which("brotli"):
        # --no-copy-stat: a copy dated as its original (to the second) looks older than it.
        subprocess.run(["brotli", f"--quality={4 if quick else 11}", "--force", "--no-copy-stat",
                        "--output=" + str(br), str(path)], check=True)
        if br.stat().st_size >= len(raw):
            br.unlink()


def main():
    args = sys.argv[1:]
    quick = args[:1] == ["--quick"]
    build, web, icons = map(pathlib.Path, args[quick:quick + 3])
    for name in PAGE_FILES:
        write_if_changed(build / name, (web / name).read_bytes())
    (build / "icons").mkdir(exist_ok=True)
    for source, name in ICONS.items():
        write_if_changed(build / name, (icons / source).read_bytes())

    sizes = {name: (build / name).stat().st_size for name in GAME_FILES if name != "quillmaze.js"}
    loader = build / "loader.js"
    loader.write_text(loader.read_text(encoding="utf-8").replace("/*@SIZES@*/ {}", json.dumps(sizes)),
                      encoding="utf-8")

    names = PAGE_FILES + GAME_FILES + list(ICONS.values())
    files = {}
    for name in names:
        data = (build / name).read_bytes()
        files[name] = {"sha256": hashlib.sha256(data).hexdigest(),
                       "type": TYPES[pathlib.PurePath(name).suffix]}
    build_id = hashlib.sha256("".join(f["sha256"] for f in files.values()).encode()).hexdigest()[:16]
    worker = (web / "sw.js").read_text(encoding="utf-8")
    if "/*@BUILD@*/ null" not in worker:
        sys.exit("web/sw.js has lost the marker its build list goes in")
    worker = worker.replace("/*@BUILD@*/ null", json.dumps({"id": build_id, "files": files}))
    (build / "sw.js").write_text(worker, encoding="utf-8")

    for name in names + ["sw.js"]:
        compress(build / name, quick)
    raw = sum((build / n).stat().st_size for n in names)
    print(f"page of build {build_id}: {len(names)} files, {raw / 1e6:.2f} MB")


if __name__ == "__main__":
    main()

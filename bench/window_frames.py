#!/usr/bin/env python3
"""Frame rate and CPU time a frame of the real window under Xvfb, against the floor program F2
in the same run: home, the level-select menu and level 1, each held still for SECONDS. CPU time
is the whole process's (the software renderer's threads included), read from /proc between two
state dumps; the dump's own frame figures are printed beside it.

    cmake --preset release && cmake --build --preset release -j8
    bench/window_frames.py [SECONDS] [ROUNDS]      (defaults 4 and 3; BUILD=build/release)

Each screen is measured as players get it, then with QUILLMAZE_DRAW_EVERY_FRAME=1 ("drawn"),
which draws and presents every frame, changed or not.
"""
import json, os, shutil, signal, statistics, subprocess, sys, tempfile, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.join(root, os.environ.get("BUILD", "build/release"))
game_bin = os.path.join(build, "app", "quillmaze")
f2_bin = os.path.join(build, "bench", "bench_floor_f2")
hold = float(sys.argv[1]) if len(sys.argv) > 1 else 4
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
tick = os.sysconf("SC_CLK_TCK")
work = tempfile.mkdtemp()


def name_of(d):
    return d.get("scene", "?") + " " + str(len(d.get("shown", [])))


def cpu_seconds(pid):
    f = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(f[11]) + int(f[12])) / tick


r, w = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1423x24",
                         "-nolisten", "tcp", "-noreset"], pass_fds=[w],
                        stderr=subprocess.DEVNULL)
os.close(w)
display = os.read(r, 64).decode().split()[0]
env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER="dummy")


def f2_round():
    p = subprocess.Popen([f2_bin, str(hold + 3)], stdout=subprocess.PIPE, env=env, text=True)
    frames = 0

    def read_until(t):
        nonlocal frames
        while time.monotonic() < t:
            line = p.stdout.readline()
            if line.startswith("frames"):
                frames = int(line.split()[1])

    read_until(time.monotonic() + 1.5)
    c0, f0, t0 = cpu_seconds(p.pid), frames, time.monotonic()
    read_until(t0 + hold)
    c1, f1, t1 = cpu_seconds(p.pid), frames, time.monotonic()
    p.wait()
    return {"fps": (f1 - f0) / (t1 - t0), "cpu": (c1 - c0) / (f1 - f0) * 1000}


class Game:
    def __init__(self, extra={}):
        self.stem = os.path.join(work, "dump")
        for s in (".json", ".png"):
            if os.path.exists(self.stem + s): os.remove(self.stem + s)
        prefs = os.path.join(work, "progress.save")
        for f in os.listdir(work):
            if f.startswith("progress.save"): os.remove(os.path.join(work, f))
        self.p = subprocess.Popen([game_bin, "--prefs", prefs], env=dict(env, QUILLMAZE_DUMP=self.stem, **extra),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.last = 0
        self.dump_wait(0)

    def dump_wait(self, after):
        until = time.monotonic() + 30
        while time.monotonic() < until:
            try:
                j = json.load(open(self.stem + ".json"))
                if j["dump"] > after:
                    self.last = j["dump"]
                    self.d = j
                    return j
            except (OSError, ValueError):
                pass
            time.sleep(0.02)
        raise SystemExit("no dump from the game")

    def dump(self):
        self.p.send_signal(signal.SIGUSR1)
        return self.dump_wait(self.last)

    def click(self, path):
        d = self.dump()
        x, y = d["positions"][path]
        c = d["canvas"]
        wx = round((x + 360) * c["scale"] + c["x"])
        wy = round(d["window"]["height"] - ((y + 640) * c["scale"] + c["y"]))
        subprocess.run(["xdotool", "search", "--name", "^Quillmaze$", "mousemove", "--window", "%1",
                        str(wx), str(wy), "click", "1"], env=env, stdout=subprocess.DEVNULL)

    def measure(self):
        time.sleep(1.5)
        a = self.dump(); c0, t0 = cpu_seconds(self.p.pid), time.monotonic()
        # The first dump after a click covers the frame the screen changed on.
        change = a.get("milliseconds", {}).get("longestWork")
        time.sleep(hold)
        b = self.dump(); c1, t1 = cpu_seconds(self.p.pid), time.monotonic()
        frames = b["frame"] - a["frame"]
        out = {"fps": frames / (t1 - t0), "cpu": (c1 - c0) / frames * 1000}
        if change is not None: out["change"] = change
        ms = b.get("milliseconds", {})
        for k in ("work", "present"):
            if k in ms: out[k] = ms[k]
        fr = b.get("frames", {})
        if "presentedShare" in fr: out["presented"] = fr["presentedShare"]
        if "maxAllocations" in fr: out["allocs"] = fr["maxAllocations"]
        r = b.get("rendered", {})
        if "overdraw" in r: out["overdraw"] = r["overdraw"]
        if "stateChanges" in r: out["states"] = r["stateChanges"]
        return out

    def end(self):
        self.p.send_signal(signal.SIGTERM)
        self.p.wait()


results = {}
try:
    for _ in range(rounds):
        results.setdefault("F2", []).append(f2_round())
        # As players get it, then with every frame drawn (what drawing a changing frame costs).
        for suffix, extra in (("", {}), (" drawn", {"QUILLMAZE_DRAW_EVERY_FRAME": "1"})):
            g = Game(extra)
            time.sleep(1)  # the window takes the pointer a little after its first frame
            # A new player is offered the daily gift first.
            if "DailyGiftPanel/Card/Later" in g.dump()["positions"]:
                g.click("DailyGiftPanel/Card/Later")
            results.setdefault("home" + suffix, []).append(g.measure())
            g.click("Home/Play")
            results.setdefault("menu" + suffix, []).append(g.measure())
            g.click("LevelsMenu/Page1/L1")
            results.setdefault("level" + suffix, []).append(g.measure())
            g.end()
finally:
    xvfb.terminate()
    shutil.rmtree(work, ignore_errors=True)

f2 = statistics.median(x["cpu"] for x in results["F2"])
print(f"medians of {rounds} rounds, {hold:g} s each")
for name, rows in results.items():
    keys = rows[0].keys()
    med = {k: statistics.median(r[k] for r in rows if isinstance(r.get(k), (int, float)))
           for k in keys if isinstance(rows[0][k], (int, float))}
    extra = "  ".join(f"{k} {v:.3g}" for k, v in med.items() if k not in ("fps", "cpu"))
    print(f"{name:12} {med['fps']:5.1f} fps, CPU {med['cpu']:6.2f} ms a frame = {med['cpu'] / f2:5.2f} x F2  {extra}")

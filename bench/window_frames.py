#!/usr/bin/env python3
"""Frame rate and CPU time a frame of the real window under Xvfb, against the floor program F2
in the same run: home, the level-select menu and level 1, each held still for SECONDS, and
level 19 while its chick is dragged to and fro for SECONDS, then level 8 while its sun is
(every frame changes). CPU time
is the whole process's (the software renderer's threads included), read from /proc between two
state dumps; the dump's own frame figures are printed beside it.

    cmake --preset release && cmake --build --preset release -j8
    bench/window_frames.py [SECONDS] [ROUNDS]      (defaults 4 and 3; BUILD=build/release)
    PIN=12,13 bench/window_frames.py               (everything it starts on those cores)

Each screen is measured as players get it, then with QUILLMAZE_DRAW_EVERY_FRAME=1 ("drawn"),
which draws and presents every frame, changed or not. The drag is measured as players get it,
on progress made by the headless runner (levels 1 to 18 solved) with no interstitials.

    GAMES="gl=build/release/app/quillmaze,QUILLMAZE_RENDERER=accelerated;sw=...,QUILLMAZE_RENDERER=software"
        measures each game named, with the environment given, side by side in every round
        (labels before "=", then the program, then VAR=VALUE pairs; paths from the repository).
"""
import json, math, os, shutil, signal, statistics, subprocess, sys, tempfile, threading, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.join(root, os.environ.get("BUILD", "build/release"))
game_bin = os.path.join(build, "app", "quillmaze")
games = {"": (game_bin, {})}
if os.environ.get("GAMES"):
    games = {}
    for entry in os.environ["GAMES"].split(";"):
        label, rest = entry.split("=", 1)
        parts = rest.split(",")
        games[label + " "] = (os.path.join(root, parts[0]),
                              dict(kv.split("=", 1) for kv in parts[1:]))
f2_bin = os.path.join(build, "bench", "bench_floor_f2")
hold = float(sys.argv[1]) if len(sys.argv) > 1 else 4
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
tick = os.sysconf("SC_CLK_TCK")
if os.environ.get("PIN"):
    # Inherited by Xvfb, the floor and the game, the software renderer's threads included.
    os.sched_setaffinity(0, {int(c) for c in os.environ["PIN"].split(",")})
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
    def __init__(self, extra={}, args=(), progress=None, binary=game_bin):
        self.stem = os.path.join(work, "dump")
        for s in (".json", ".png"):
            if os.path.exists(self.stem + s): os.remove(self.stem + s)
        prefs = os.path.join(work, "progress.save")
        for f in os.listdir(work):
            if f.startswith("progress.save"): os.remove(os.path.join(work, f))
        if progress: shutil.copy(progress, prefs)
        self.p = subprocess.Popen([binary, "--prefs", prefs, *args], env=dict(env, QUILLMAZE_DUMP=self.stem, **extra),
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

    def at(self, path):
        d = self.dump()
        x, y = d["positions"][path]
        c = d["canvas"]
        return (round((x + 360) * c["scale"] + c["x"]),
                round(d["window"]["height"] - ((y + 640) * c["scale"] + c["y"])))

    def click(self, path):
        wx, wy = self.at(path)
        subprocess.run(["xdotool", "search", "--name", "^Quillmaze$", "mousemove", "--window", "%1",
                        str(wx), str(wy), "click", "1"], env=env, stdout=subprocess.DEVNULL)

    def dragged(self, path):
        """measure() while the object is held and moved to and fro by the mouse."""
        wx, wy = self.at(path)
        win = subprocess.run(["xdotool", "search", "--name", "^Quillmaze$"], env=env,
                             capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "mousemove", "--window", win, str(wx), str(wy), "mousedown", "1"],
                       env=env)
        stop = threading.Event()

        def move():
            i = 0
            while not stop.is_set():
                i += 1
                subprocess.run(["xdotool", "mousemove", "--window", win,
                                str(wx + round(80 * math.sin(i / 9))), str(wy + round(40 * math.sin(i / 13)))],
                               env=env)
                time.sleep(1 / 60)

        mover = threading.Thread(target=move)
        mover.start()
        try:
            return self.measure()
        finally:
            stop.set()
            mover.join()
            subprocess.run(["xdotool", "mouseup", "1"], env=env)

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


def make_progress(path):
    """Progress up to drag_level, made as a player makes it: the levels before it solved by their
    own solutions in the headless runner."""
    steps = ["wait 5"]
    for n in range(1, drag_level):
        with open(os.path.join(root, "assets", "scenes", "levels", f"level{n:02d}.json")) as f:
            level = json.loads("\n".join(l for l in f if not l.lstrip().startswith("//")))
        steps += [s for s in level["solution"] if not s.startswith("expect")]
        steps += ["wait 70", "tap TruePanel/Card/Next", "wait 30"]
    script = os.path.join(work, "progress.script")
    with open(script, "w") as f:
        f.write("\n".join(steps + [f"expect key level = {drag_level}"]) + "\n")
    subprocess.run([game_bin, "--headless", *no_ads, "--scene",
                    os.path.join(root, "assets", "scenes", "game_scene.json"), "--prefs", path,
                    "--script", script], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def at_home(*args, **kwargs):
    """A game started and waited for at home, with the daily gift a new player is offered put off."""
    g = Game(*args, **kwargs)
    time.sleep(1)  # the window takes the pointer a little after its first frame
    if "DailyGiftPanel/Card/Later" in g.dump()["positions"]:
        g.click("DailyGiftPanel/Card/Later")
    return g


drag_level = 19
no_ads = ("--set", "adNetwork.fill=never")
progress = os.path.join(work, "progress-dragged.save")
results = {}
try:
    make_progress(progress)
    for _ in range(rounds):
        results.setdefault("F2", []).append(f2_round())
        for label, (binary, genv) in games.items():
            # As players get it, then with every frame drawn (what drawing a changing frame costs).
            for suffix, extra in (("", {}), (" drawn", {"QUILLMAZE_DRAW_EVERY_FRAME": "1"})):
                g = at_home(dict(genv, **extra), binary=binary)
                results.setdefault(label + "home" + suffix, []).append(g.measure())
                g.click("Home/Play")
                results.setdefault(label + "menu" + suffix, []).append(g.measure())
                g.click("LevelsMenu/Page1/L1")
                results.setdefault(label + "level" + suffix, []).append(g.measure())
                g.end()
            for level, thing in ((drag_level, "Chick"), (8, "Sun")):
                g = at_home(genv, args=no_ads, progress=progress, binary=binary)
                g.click("Home/Play")
                time.sleep(0.5)
                g.click(f"LevelsMenu/Page1/L{level}")
                time.sleep(1)
                results.setdefault(f"{label}{level} dragged", []).append(
                    g.dragged(f"Level{level}/{thing}"))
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
    print(f"{name:16} {med['fps']:5.1f} fps, CPU {med['cpu']:6.2f} ms a frame = {med['cpu'] / f2:5.2f} x F2  {extra}")

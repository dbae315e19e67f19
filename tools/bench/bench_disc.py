"""The first run from disc 1 as a player's drive reads it: blocks, seeks, modelled time.

    tools/bench/bench --disc [--arch wow64|win32|x64]

For today's layout (files by name) and the sorted one (the first run's files first, as the
build lays disc 1 out), each on the demo disc and on a full disc (a publisher's 600 MB of game
data beside the game, a sparse file in an image made here, never the shipped one): the image is
served by the harness's traced drive (tests/harness/traced_drive.py, under fuseiso) as drive
E: under Wine; AutoPlay's read of autorun.inf, E:\\start.exe's relocation to the menu's first
paint, then Read me and Install; every block read is traced and charged to the drive model
(drive.py). Writes $BENCH_OUT/raw-disc-ARCH.json and report-disc-ARCH.md, and prints the report.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

import drive
import harness
from kelvaro import facts

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TRACED_DRIVE = os.path.join(REPO, "tests", "harness", "traced_drive.py")
GAME_DATA = facts.DISC_FOLDER + "/gamedata.pak"
GAME_DATA_BYTES = 600 * 1000 * 1000


class Run:
    """The bench's state (bench.Bench: the architecture, the Windows build, where figures go)
    and the disc runs' own: their prefix, display and drive."""

    def __init__(self, bench):
        self.arch = bench.arch
        self.build = bench.win_build
        self.out = bench.out
        self.wine = harness.Wine(self.arch, os.path.join(self.out, "prefix-disc-" + self.arch))
        self.display = None
        self.drive = None  # the traced drive's process while a disc is in it
        self.mount = os.path.join(self.out, "drive")

    def log(self, text):
        print(text, file=sys.stderr, flush=True)


def file_blocks(image):
    """The image's files, {path: (first block, blocks)}, as xorriso reports them."""
    report = subprocess.run(["xorriso", "-indev", image, "-find", "/", "-type", "f", "-exec",
                             "report_lba", "--"], capture_output=True, text=True,
                            check=True).stdout
    files = {}
    for line in report.splitlines():
        if line.startswith("File data lba:"):
            fields = [f.strip() for f in line.split(":", 1)[1].split(",", 4)]
            files[fields[4].strip("'").lstrip("/")] = (int(fields[1]), int(fields[2]))
    return files


def first_reads(image):
    """The shipped image's own order: its files from the lowest block up to the installer."""
    ordered = [path for path, _ in sorted(file_blocks(image).items(), key=lambda i: i[1][0])]
    return ordered[:ordered.index("setup.exe") + 1]


def make_image(folder, image, first=None):
    """FOLDER as an image, laid out by name, or with FIRST's files first in that order."""
    weights = []
    for weight, path in enumerate(reversed(first or []), 1):
        weights += ["--sort-weight", str(weight), "/" + path]
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-o", image, "-V", "KELVARO_DISC1",
                    "-J", "-r"] + weights + [folder], check=True, stderr=subprocess.DEVNULL)


def insert(run, image):
    """The image in the traced drive; its files' folder for drive E:, and the trace's path."""
    raw, disc = os.path.join(run.mount, "raw"), os.path.join(run.mount, "disc")
    os.makedirs(raw, exist_ok=True)
    os.makedirs(disc, exist_ok=True)
    trace = os.path.join(run.mount, "trace")
    open(trace, "w").close()
    run.drive = subprocess.Popen(["/usr/bin/python3", TRACED_DRIVE, image, raw, trace])
    for _ in range(100):
        if os.path.ismount(raw):
            break
        time.sleep(0.1)
    else:
        raise RuntimeError("the traced drive did not mount")
    subprocess.run(["fuseiso", os.path.join(raw, os.path.basename(image)), disc], check=True)
    return disc, trace


def eject(run):
    disc, raw = os.path.join(run.mount, "disc"), os.path.join(run.mount, "raw")
    if os.path.ismount(disc):
        subprocess.run(["fusermount", "-uz", disc], check=False)
    if run.drive is not None:
        run.drive.send_signal(signal.SIGTERM)
        try:
            run.drive.wait(10)
        except subprocess.TimeoutExpired:
            run.drive.kill()
            run.drive.wait()
        run.drive = None
    if os.path.ismount(raw):
        subprocess.run(["fusermount", "-uz", raw], check=False)


def read_trace(path):
    with open(path) as f:
        return [tuple(int(n) for n in line.split()) for line in f if line.strip()]


def settled(trace, quiet=2.0, limit=30.0):
    """Waits until the drive has been asked for nothing for QUIET seconds."""
    end = time.monotonic() + limit
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        now = os.path.getsize(trace)
        if now != size:
            size, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
        time.sleep(0.1)


def click(run, button):
    left, top, width, height = facts.BUTTONS[button]
    x, y = facts.CLIENT_ORIGIN[0] + left + width // 2, facts.CLIENT_ORIGIN[1] + top + height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=run.wine.env,
                   check=True, timeout=30)


def first_run(run, image):
    """One first run from IMAGE: the trace, and whether the copy's menu came up."""
    wine = run.wine
    wine.stop()
    temp = wine.temp_dir()
    # Nothing of an earlier run: the relocation copies everything afresh.
    shutil.rmtree(os.path.join(temp, "Res"), ignore_errors=True)
    if os.path.exists(os.path.join(temp, "start.exe")):
        os.remove(os.path.join(temp, "start.exe"))
    disc, trace = insert(run, image)
    try:
        wine.map_drive("e", disc, "cdrom")
        # AutoPlay reads autorun.inf as the disc comes in, before anything starts.
        with open(os.path.join(disc, "autorun.inf"), "rb") as f:
            f.read()
        subprocess.Popen(wine.command("start", "/d", "E:\\", "E:\\start.exe"), env=wine.env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        info = wine.report([os.path.join(run.build, "tests", "wine", "window_info.exe"),
                            facts.MENU_CLASS, "--appear", "30"], timeout=60)
        menu = info.get("module", "")
        settled(trace)
        click(run, "readme")
        settled(trace)
        click(run, "install")
        settled(trace)
        return read_trace(trace), menu
    finally:
        wine.stop()
        eject(run)


def figures(trace):
    charged = drive.charge(trace)
    seconds, floor, ratio = drive.after_spin_up(charged)
    return dict(charged, after_spin_up=seconds, floor_after_spin_up=floor, ratio=ratio,
                reads=len(trace))


def report(raw):
    lines = ["# The first run from disc 1 on a modelled 48x drive (%s)" % raw["arch"], "",
             "Drive: %s. Times after the spin-up of %.1f s, which every layout pays alike." % (
                 raw["drive"], raw["spin_up"]), "",
             "| Disc | Layout | Blocks read | Seeks after the first | Modelled (s) | Floor (s) "
             "| Ratio | Menu from |", "|---|---|---|---|---|---|---|---|"]
    for row in raw["runs"]:
        f = row["figures"]
        lines.append("| %s | %s | %d | %d | %.3f | %.3f | %.3f | %s |" % (
            row["disc"], row["layout"], f["blocks"], f["seeks"], f["after_spin_up"],
            f["floor_after_spin_up"], f["ratio"], row["menu"] or "no menu"))
    return "\n".join(lines) + "\n"


def is_raw(path):
    """Whether a raw-figures file is the disc runs'."""
    with open(path) as f:
        return "order" in json.load(f)


def write_report(raw_path, out=None):
    """The report again from the raw figures alone: printed, and written to OUT or beside them."""
    with open(raw_path) as f:
        raw = json.load(f)
    text = report(raw)
    out = out or os.path.join(os.path.dirname(raw_path), "report-disc-%s.md" % raw["arch"])
    with open(out, "w") as f:
        f.write(text)
    print(text)
    return 0


def main(bench):
    run = Run(bench)
    arch, build, out = run.arch, run.build, run.out
    os.makedirs(out, exist_ok=True)
    shipped = os.path.join(build, "disc1.iso")
    folder = os.path.join(build, "disc", "disc1")
    if not os.path.exists(shipped):
        sys.exit("no %s: build the Windows tree first" % shipped)
    order = first_reads(shipped)
    # The full disc: disc 1's files and the publisher's data beside the game, sparse.
    full = os.path.join(out, "disc1-full")
    shutil.rmtree(full, ignore_errors=True)
    shutil.copytree(folder, full)
    with open(os.path.join(full, GAME_DATA), "wb") as f:
        f.truncate(GAME_DATA_BYTES)
    images = []
    for disc, source in (("demo", folder), ("full", full)):
        for layout, first in (("by name", None), ("sorted", order)):
            image = os.path.join(out, "disc1-%s-%s.iso" % (disc, layout.replace(" ", "-")))
            run.log("writing %s" % image)
            make_image(source, image, first)
            images.append((disc, layout, image))

    run.display = harness.Display.start()
    run.wine.env["DISPLAY"] = run.display.name
    raw = {"arch": arch, "build": build, "order": order, "spin_up": drive.SPIN_UP,
           "drive": "%gx CAV, %d ms average access, %d ms full stroke, read-ahead %d blocks, "
                    "buffer %d blocks" % (drive.MAX_SPEED, drive.AVERAGE_ACCESS * 1000,
                                          drive.FULL_STROKE * 1000, drive.READ_AHEAD,
                                          drive.BUFFER), "runs": []}
    try:
        run.log("booting a fresh prefix at " + run.wine.prefix)
        run.wine.boot(fresh=True)
        for disc, layout, image in images:
            run.log("first run: %s disc, %s" % (disc, layout))
            trace, menu = first_run(run, image)
            raw["runs"].append({"disc": disc, "layout": layout, "image_bytes":
                                os.path.getsize(image), "menu": menu, "trace": trace,
                                "figures": figures(trace)})
            os.remove(image)
    finally:
        eject(run)
        run.wine.stop()
        run.display.stop()
    shutil.rmtree(full, ignore_errors=True)
    path = os.path.join(out, "raw-disc-%s.json" % arch)
    with open(path, "w") as f:
        json.dump(raw, f, indent=1)
    return write_report(path)

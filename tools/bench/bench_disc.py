"""The first run from disc 1 as a player's drive reads it: blocks, seeks, modelled time.

    tools/bench/bench --disc [--arch wow64|win32|x64]

For two layouts, by name and sorted (the first run's files first, in the order of the build's
DISC1_FIRST_READS), each on the demo disc and on a full disc (a publisher's 600 MB of game data
beside the game, a sparse file in a copy of the disc folder made here): the demo disc sorted is
the build's own disc1.iso, and every other image is written by the build's own script
(disc/image.cmake) from the disc folder, by name with no list of first reads. Each is served
by the harness's traced drive (tests/harness/drive.sh, under fuseiso) as drive E: under Wine;
AutoPlay's read of autorun.inf, E:\\start.exe's relocation to the menu's first paint, then
Read me and Install; every block read is traced and charged to the drive model (drive.py).
Then the whole install, the demo's and a full game's over two 650 MB discs, on the same model
(bench_install.py). Writes $BENCH_OUT/raw-disc-ARCH.json and report-disc-ARCH.md, and prints
the report.
"""

import json
import os
import shutil
import subprocess
import sys
import time

import bench_install
import drive
import harness
from kelvaro import facts, image as disc_image

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HARNESS = os.path.join(REPO, "tests", "harness")
IMAGE_SCRIPT = os.path.join(REPO, "disc", "image.cmake")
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
        # The traced drive's folder: the disc's files in disc/, its reads in trace.
        self.mount = os.path.join(self.out, "drive")

    def log(self, text):
        print(text, file=sys.stderr, flush=True)


def first_reads(build):
    """The build's list of first reads, as its tests have it."""
    shell_facts = facts.read(os.path.join(build, "generated", "facts", "menu_facts.sh"))
    return shell_facts["DISC1_FIRST_READS"].split("|")


def make_image(build, folder, image, first=None):
    """FOLDER as disc 1's image, by the build's own script: laid out by name, or with FIRST's
    files first in that order."""
    subprocess.run(["cmake", "-DXORRISO=xorriso", "-DIMAGE=" + image, "-DFOLDER=" + folder,
                    "-DLABEL=" + facts.image_label(1), "-DTITLE=" + facts.image_title(1),
                    "-DPUBLISHER=" + facts.PUBLISHER,
                    "-DEPOCH_FILE=" + os.path.join(build, "disc", "source_date_epoch"),
                    "-DFIRST=" + ";".join(first or []), "-P", IMAGE_SCRIPT], check=True,
                   stdout=subprocess.DEVNULL)


def drive_sh(run, *args):
    """One of the traced drive's shell functions (tests/harness/drive.sh), for the bench's own
    prefix; a drive that cannot be made stops the bench with why."""
    env = dict(os.environ, KELVARO_ARCH=run.arch, WINDOWS_BUILD_DIR=run.build,
               WINE_OWN_PREFIX=run.wine.prefix)
    subprocess.run(["bash", "-c", 'source "$0/lib.sh"; source "$0/drive.sh"; '
                    '"$@" || { echo "the traced drive: ${DRIVE_WHY:-}" >&2; exit 1; }',
                    HARNESS] + list(args), env=env, check=True, timeout=60)


def insert(run, image):
    """The image in the traced drive; its files' folder for drive E:, and the trace's path."""
    drive_sh(run, "drive_insert", image, run.mount)
    return os.path.join(run.mount, "disc"), os.path.join(run.mount, "trace")


def eject(run):
    drive_sh(run, "drive_eject", run.mount)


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
        return disc_image.read_trace(trace), menu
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
             "| Disc | Layout | Blocks read | From the drive's buffer | Seeks after the first "
             "| Modelled (s) | Floor (s) | Ratio | Menu from |",
             "|---|---|---|---|---|---|---|---|---|"]
    for row in raw["runs"]:
        f = row["figures"]
        # Figures from before the model counted the buffer's blocks have none.
        lines.append("| %s | %s | %d | %s | %d | %.3f | %.3f | %.3f | %s |" % (
            row["disc"], row["layout"], f["blocks"], f.get("buffered", "-"), f["seeks"],
            f["after_spin_up"], f["floor_after_spin_up"], f["ratio"], row["menu"] or "no menu"))
    # Figures from before the bench took the whole install have none.
    if "install" in raw:
        lines += bench_install.report(raw["install"])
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
    order = first_reads(build)
    # The full disc: disc 1's files and the publisher's data beside the game, sparse.
    full = os.path.join(out, "disc1-full")
    shutil.rmtree(full, ignore_errors=True)
    shutil.copytree(folder, full)
    with open(os.path.join(full, GAME_DATA), "wb") as f:
        f.truncate(GAME_DATA_BYTES)
    images = []  # disc, layout, image, whether the bench made it
    for disc, source in (("demo", folder), ("full", full)):
        for layout, first in (("by name", None), ("sorted", order)):
            if (disc, layout) == ("demo", "sorted"):
                images.append((disc, layout, shipped, False))
                continue
            image = os.path.join(out, "disc1-%s-%s.iso" % (disc, layout.replace(" ", "-")))
            run.log("writing %s" % image)
            make_image(build, source, image, first)
            images.append((disc, layout, image, True))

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
        for disc, layout, image, made in images:
            run.log("first run: %s disc, %s (%s)" % (disc, layout, image))
            trace, menu = first_run(run, image)
            raw["runs"].append({"disc": disc, "layout": layout, "image": image, "image_bytes":
                                os.path.getsize(image), "menu": menu, "trace": trace,
                                "figures": figures(trace)})
            if made:
                os.remove(image)
        raw["install"] = bench_install.measure(run, build, out, run.log)
    finally:
        eject(run)
        run.wine.stop()
        run.display.stop()
    shutil.rmtree(full, ignore_errors=True)
    path = os.path.join(out, "raw-disc-%s.json" % arch)
    with open(path, "w") as f:
        json.dump(raw, f, indent=1)
    return write_report(path)

"""Measures the Windows programs: sizes, and first paint, relocation and idle cost under Wine.

    tools/bench/bench [--arch wow64|win32|x64]     measure: raw figures, then the report
    tools/bench/bench report RAW.json [--out MD]  the report again from raw figures alone
    tools/bench/bench --disc [--arch ...]          the first run from disc 1 on a modelled
                                                   drive, per layout (bench_disc.py), and the
                                                   whole install (bench_install.py)

Measuring builds what it needs and writes the raw figures to $BENCH_OUT/raw-ARCH.json; the
report (bench_report.py) prints Markdown and writes it to $BENCH_OUT/report-ARCH.md, or
beside RAW.json when redone. The raw figures hold the method too (rounds, warm-up rounds,
traced starts, waits, Wine's debug channels), so that a report redone from them says how they
were measured, not how the bench measures today. Nothing here is a test: it asserts nothing,
it only measures and compares with the floors, bare programs built by the same toolchain with
the same flags.

The architecture (tests/harness/winearch) is what runs under Wine: wow64, the 32-bit programs in a
64-bit prefix, by default where this machine runs it, else x64, the 64-bit build of the same
sources. The sizes of the shipped 32-bit programs are reported whatever the architecture.

Environment (all optional):
    BENCH_WINDOWS_BUILD_DIR  the Windows build run under Wine (default: the architecture's
                             preset's, build/windows for wow64 and win32, build/windows-x64
                             for x64)
    BENCH_SHIPPED_BUILD_DIR  the 32-bit build whose sizes are reported as shipped (default:
                             the one run under Wine for wow64 and win32, else build/windows)
    BENCH_NATIVE_BUILD_DIR   a native Release build for the simulation's figures
                             (default build/bench-native)
    BENCH_OUT                prefixes, staging folders, raw figures and reports, one of each
                             per architecture (default build/bench)
    BENCH_RUNS               timed runs of each program (default 21; 15 at least is sensible)
    BENCH_IDLE_SECONDS       how long each program is left idle (default 60)
    BENCH_HOVERS             hover changes driven over the menu (default 300)
    BENCH_SKIP_BUILD         1: use the builds as they are
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import bench_report
import harness
from kelvaro import bmp, facts

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Per architecture: the preset whose tree it runs (CMakePresets.json says how it is built) and
# that tree's objdump.
PRESETS = {
    "wow64": ("windows", "i686-w64-mingw32-objdump"),
    "win32": ("windows", "i686-w64-mingw32-objdump"),
    "x64": ("windows-x64", "x86_64-w64-mingw32-objdump"),
}


def preset(name):
    """A configure preset of CMakePresets.json: its binary folder and toolchain, made absolute."""
    with open(os.path.join(REPO, "CMakePresets.json")) as f:
        found = next(p for p in json.load(f)["configurePresets"] if p["name"] == name)
    return {key: found[key].replace("${sourceDir}", REPO)
            for key in ("binaryDir", "toolchainFile")}


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--arch", choices=sorted(PRESETS),
                        help="what runs under Wine (default: wow64 where this machine runs "
                             "it, else x64)")
    parser.add_argument("--disc", action="store_true",
                        help="the first run from disc 1's image through a traced drive, "
                             "charged to a modelled CD-ROM drive, per layout; then the whole "
                             "install from the discs, and the installer's own cost under Wine")
    sub = parser.add_subparsers(dest="command")
    again = sub.add_parser("report", help="the report from raw figures, without measuring")
    again.add_argument("raw", help="raw figures, a raw-ARCH.json that measuring wrote")
    again.add_argument("--out", help="where the report goes (default: report-ARCH.md beside "
                                     "the raw figures)")
    return parser.parse_args()


def choose_arch(arch):
    if arch is None:
        why = harness.arch_runs("wow64")
        arch = "wow64" if why is None else "x64"
        print("architecture: %s%s" % (arch, "" if why is None else
                                       " (wow64 does not run here: %s)" % why),
              file=sys.stderr, flush=True)
    else:
        why = harness.arch_runs(arch)
        if why is not None:
            sys.exit("%s does not run on this machine: %s" % (arch, why))
    return arch


# The rest of the method; all of it goes into the raw figures, which the report reads it from.
WARMUP_ROUNDS = 2
TRACED_STARTS = 3
# Past the menu's first tick and any start-up work before idle is measured.
SETTLE_SECONDS = 2
# How often the probe looks at the screen for the first paint.
POLL_MS = 1
TRACE_DEBUG = "+timestamp,+relay,+loaddll"
# A traced start that has not ended its first paint by then is cut short: its trace lacks it.
TRACE_SECONDS = 20

ART = os.path.join(REPO, "launcher", "art")
PICTURES = facts.PICTURES
README = os.path.join(REPO, "disc", "readme.html")
BARE_CLASS = "Bare window class"
BARE_FILL = (0x23, 0x8C, 0x5A)  # bare_window.cpp
SPOT = (224, 200)  # the client point whose colour tells that the first paint is done
RESTING = (60, 250)  # where the cursor rests: on no button, away from the spot


class Bench:
    """One measurement: what it runs and where, how much of it, its Wine and display. Made in
    main() from the arguments and the environment, and handed to every step."""

    def __init__(self, arch):
        self.arch = arch
        self.preset, self.objdump = PRESETS[arch]
        # As the raw figures name it: mingw-i686 or mingw-x86_64.
        self.toolchain = os.path.splitext(
            os.path.basename(preset(self.preset)["toolchainFile"]))[0]
        self.win_build = os.path.abspath(os.environ.get("BENCH_WINDOWS_BUILD_DIR",
                                                        preset(self.preset)["binaryDir"]))
        # The programs as they ship: 32-bit, whatever runs under Wine here.
        self.shipped_build = os.path.abspath(os.environ.get(
            "BENCH_SHIPPED_BUILD_DIR", self.win_build if self.preset == "windows"
            else preset("windows")["binaryDir"]))
        self.native_build = os.path.abspath(os.environ.get(
            "BENCH_NATIVE_BUILD_DIR", os.path.join(REPO, "build", "bench-native")))
        self.out = os.path.abspath(os.environ.get("BENCH_OUT",
                                                  os.path.join(REPO, "build", "bench")))
        self.runs = int(os.environ.get("BENCH_RUNS", "21"))
        self.idle_seconds = int(os.environ.get("BENCH_IDLE_SECONDS", "60"))
        self.hovers = int(os.environ.get("BENCH_HOVERS", "300"))
        self.skip_build = os.environ.get("BENCH_SKIP_BUILD") == "1"
        # A prefix per architecture: a prefix's kind is fixed when it is first booted.
        self.wine = harness.Wine(arch, os.path.join(self.out, "prefix-" + arch))
        self.raw = os.path.join(self.out, "raw-%s.json" % arch)
        self.report = os.path.join(self.out, "report-%s.md" % arch)
        self.display = None
        self.start_exe, self.recentfix_exe, self.bare_exe = programs(self.win_build)
        bench_programs = os.path.join(self.win_build, "tools", "bench")
        self.bare_relocation_exe = os.path.join(bench_programs, "bench_bare_relocation.exe")
        self.probe_exe = os.path.join(bench_programs, "bench_probe.exe")
        self.window_info_exe = os.path.join(self.win_build, "tests", "wine", "window_info.exe")


def log(text):
    print(text, file=sys.stderr, flush=True)


def run(args, timeout=600, **kw):
    return subprocess.run(args, check=True, timeout=timeout, **kw)


# ---------------------------------------------------------------------------------------------
# Building

def build_windows(tree, preset_name, targets, optional):
    if not os.path.exists(os.path.join(tree, "CMakeCache.txt")):
        run(["cmake", "-S", REPO, "--preset", preset_name, "-B", tree],
            stdout=subprocess.DEVNULL)
    log("building the Windows programs in " + tree)
    run(["cmake", "--build", tree, "-j2", "--target"] + targets, stdout=subprocess.DEVNULL)
    # Reported when they are there, not needed for the rest.
    for target in optional:
        subprocess.run(["cmake", "--build", tree, "-j2", "--target", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def build(b):
    if b.skip_build:
        return
    build_windows(b.win_build, b.preset, ["start", "bench_bare_window", "bench_bare_relocation",
                                         "bench_probe"], ["recentfix", "window_info"])
    if b.shipped_build != b.win_build:
        build_windows(b.shipped_build, "windows", ["start", "bench_bare_window"],
                      ["recentfix"])
    if not os.path.exists(os.path.join(b.native_build, "CMakeCache.txt")):
        run(["cmake", "-S", REPO, "-B", b.native_build, "-DCMAKE_BUILD_TYPE=Release",
             "-DSANITIZE=OFF", "-DWINDOWS_BUILD_DIR=" + b.win_build], stdout=subprocess.DEVNULL)
    log("building the simulation's measurement program in " + b.native_build)
    run(["cmake", "--build", b.native_build, "-j2", "--target", "bench_menu_sim"],
        stdout=subprocess.DEVNULL)


def programs(tree):
    """A Windows build's start.exe, recentfix.exe and bare window program."""
    return (os.path.join(tree, "launcher", "start.exe"),
            os.path.join(tree, "recentfix", "recentfix.exe"),
            os.path.join(tree, "tools", "bench", "bench_bare_window.exe"))




# ---------------------------------------------------------------------------------------------
# The machine

def machine(b):
    cpu = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run(b.wine.command("--version"), env=b.wine.env, capture_output=True,
                          text=True, timeout=30).stdout.strip()
    load = os.getloadavg()
    return [
        ("CPU", cpu),
        ("Cores", str(os.cpu_count())),
        ("Kernel", platform.release()),
        ("Wine", "%s, architecture %s (%s prefix, loader %s)"
         % (wine, b.arch, b.wine.var("WINEARCH"), b.wine.var("WINELOADER"))),
        ("Date", datetime.datetime.now().strftime("%Y-%m-%d %H:%M")),
        ("Load average at start", "%.2f %.2f %.2f" % load),
    ]


# ---------------------------------------------------------------------------------------------
# Sizes

def imported_dlls(path, objdump):
    out = subprocess.run([objdump, "-p", path], capture_output=True, text=True,
                         timeout=60).stdout
    return re.findall(r"DLL Name: (\S+)", out)


def program_sizes(tree, objdump):
    rows = []
    for name, path in zip(("start.exe", "recentfix.exe", "bare window (floor)"),
                          programs(tree)):
        if os.path.exists(path):
            rows.append((name, os.path.getsize(path), ", ".join(imported_dlls(path, objdump))))
        else:
            rows.append((name, None, "not built"))
    return rows


# The programs that ship signed, and where each lies as its linker or makensis left it,
# unsigned; the uninstaller is signed inside makensis, so only its signed copy is there.
SIGNED_PROGRAMS = [("start.exe", "launcher"), ("recentfix.exe", "recentfix"),
                   (facts.GAME_EXE, "disc"), ("setup.exe", "disc"), ("uninstall.exe", None)]


def certificate_table(path):
    """The bytes of a PE image's certificate table (where an Authenticode signature lives),
    from its security data directory; 0 for none."""
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    opt = pe + 24
    directories = opt + (112 if struct.unpack_from("<H", data, opt)[0] == 0x20B else 96)
    return struct.unpack_from("<I", data, directories + 4 * 8 + 4)[0]


def signed_sizes(tree):
    """Each shipped program unsigned (as built) and signed (disc/signed), and its signature's
    bytes: the certificate chain and the signature it holds."""
    rows = []
    for name, built in SIGNED_PROGRAMS:
        signed = os.path.join(tree, "disc", "signed", name)
        if not os.path.exists(signed):
            continue
        unsigned = os.path.join(tree, built, name) if built else None
        rows.append((name, os.path.getsize(unsigned) if unsigned and os.path.exists(unsigned)
                     else None, os.path.getsize(signed), certificate_table(signed)))
    return rows


def sizes(b):
    """The shipped 32-bit programs, and the 64-bit ones where they run under Wine; the art
    the relocation copies."""
    builds = [{"tree": b.shipped_build, "how": "mingw-w64 i686, MinSizeRel, static runtime; as "
               "shipped", "rows": program_sizes(b.shipped_build, "i686-w64-mingw32-objdump"),
               "signed": signed_sizes(b.shipped_build)}]
    if b.win_build != b.shipped_build:
        builds.append({"tree": b.win_build, "how": "mingw-w64 %s, MinSizeRel, static runtime; "
                       "what runs under Wine below" % b.toolchain.split("-", 1)[1],
                       "rows": program_sizes(b.win_build, b.objdump)})
    art = [os.path.join(ART, p) for p in PICTURES if os.path.exists(os.path.join(ART, p))]
    if os.path.exists(README):
        art.append(README)
    return builds, {"files": [os.path.basename(p) for p in art],
                    "bytes": sum(os.path.getsize(p) for p in art)}


# ---------------------------------------------------------------------------------------------
# Wine and its display

def stop_everything(b):
    b.wine.stop()
    if b.display:
        b.display.stop()


def probe(b, *args, timeout=60):
    return b.wine.report([b.wine.drive_c("bench", "probe.exe")] + list(args), timeout=timeout)


def screen(client):
    return facts.CLIENT_ORIGIN[0] + client[0], facts.CLIENT_ORIGIN[1] + client[1]


def pixel_arg(client, rgb):
    x, y = screen(client)
    return "%d,%d,%02x%02x%02x" % (x, y, rgb[0], rgb[1], rgb[2])


def stage(b):
    """The direct start's folder, the bare program, the probe and a minimal disc 1 that holds
    the relocation road's floor beside start.exe."""
    bench = b.wine.drive_c("bench")
    shutil.rmtree(bench, ignore_errors=True)
    os.makedirs(os.path.join(bench, "menu", "Res"))
    shutil.copy(b.start_exe, os.path.join(bench, "menu", "start.exe"))
    shutil.copy(b.bare_exe, os.path.join(bench, "bare_window.exe"))
    shutil.copy(b.probe_exe, os.path.join(bench, "probe.exe"))
    disc = os.path.join(b.out, "disc1-" + b.arch)
    shutil.rmtree(disc, ignore_errors=True)
    os.makedirs(os.path.join(disc, "Res"))
    os.makedirs(os.path.join(disc, *facts.DISC_FOLDER.split("/")))
    shutil.copy(b.start_exe, os.path.join(disc, "start.exe"))
    shutil.copy(b.bare_relocation_exe, os.path.join(disc, "bare_relocation.exe"))
    with open(os.path.join(disc, *facts.ID_FILE.split("/")), "w") as f:
        f.write(facts.disc_id(1))
    for folder in (os.path.join(bench, "menu", "Res"), os.path.join(disc, "Res")):
        for p in PICTURES:
            shutil.copy(os.path.join(ART, p), folder)
        if os.path.exists(README):
            shutil.copy(README, folder)
    return disc


def spot_colour():
    """The back picture's colour at the spot, which the first paint puts there."""
    _, _, pixels = bmp.load(os.path.join(ART, "back.bmp"))
    return pixels[SPOT[1]][SPOT[0]]


MENU_DIR = r"C:\bench\menu"
MENU_START = [MENU_DIR + r"\start.exe"]
BARE_START = [r"C:\bench\bare_window.exe"]


def number(text):
    return float(text) if re.match(r"[\d.]+$", text or "") else None


def timed_start(b, window_class, colour, directory, command):
    r = probe(b, "run", "--class", window_class, "--pixel", pixel_arg(SPOT, colour),
              "--dir", directory, "--timeout", "20", "--poll", str(POLL_MS), "--", *command,
              timeout=90)
    return {"paint": number(r.get("paint_ms")), "window": number(r.get("window_ms")),
            "closed": r.get("closed"), "error": r.get("error")}


def interleaved(kinds, runs, warmups=WARMUP_ROUNDS):
    """Runs each kind in turn, the order turned every round so none always goes first."""
    results = {name: [] for name, _ in kinds}
    for i in range(warmups + runs):
        for name, start in kinds[i % len(kinds):] + kinds[:i % len(kinds)]:
            r = start()
            if i >= warmups:
                results[name].append(r)
        if (i + 1) % 5 == 0:
            log("  round %d of %d" % (i + 1, warmups + runs))
    return results


# ---------------------------------------------------------------------------------------------
# Linux processes of the prefix

def prefix_processes(b, pattern):
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode("latin-1")
            with open("/proc/%s/environ" % entry, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if re.search(pattern, cmdline) and ("WINEPREFIX=" + b.wine.prefix).encode() in environ:
            pids.append(int(entry))
    return pids


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of stat, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def xdotool(b, *args, timeout=120):
    subprocess.run(["xdotool"] + list(args), env=b.wine.env, timeout=timeout,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def idle(b, window_class, colour, directory, command, pattern, extra=None):
    """Starts a program, waits for its first paint, then leaves it alone with the cursor resting
    on no button; the CPU time of its Linux process and of the wineserver over that time."""
    xdotool(b, "mousemove", *map(str, screen(RESTING)))
    r = probe(b, "run", "--keep", "--class", window_class, "--pixel", pixel_arg(SPOT, colour),
              "--dir", directory, "--timeout", "20", "--", *command, timeout=90)
    pids = prefix_processes(b, pattern)
    servers = prefix_processes(b, r"wineserver")
    result = {"pid": pids[0] if len(pids) == 1 else None, "started": r}
    if result["pid"] is None:
        result["error"] = "found %d processes for %s" % (len(pids), pattern)
    else:
        pid = result["pid"]
        time.sleep(SETTLE_SECONDS)
        cpu0, sw0, server0 = cpu_seconds(pid), switches(pid), sum(map(cpu_seconds, servers))
        time.sleep(b.idle_seconds)
        result.update(cpu=cpu_seconds(pid) - cpu0, switches=switches(pid) - sw0,
                      server=sum(map(cpu_seconds, servers)) - server0)
        if extra:
            result.update(extra(b, pid))
    result["closed"] = probe(b, "close", "--class", window_class).get("closed")
    return result


def screen_pixel(b, x, y):
    _, _, rows = harness.decode_xwd(harness.capture(b.display.name), (x, y, 1, 1))
    return tuple(rows[0])


def lit_spot():
    """A client point of the Install button where its lit picture differs from the background,
    and the colour it has there when lit."""
    _, _, back = bmp.load(os.path.join(ART, "back.bmp"))
    _, _, lit = bmp.load(os.path.join(ART, "install.bmp"))
    left, top, width, height = facts.BUTTONS["install"]
    for y in range(height):
        for x in range(width):
            if lit[y][x] != back[top + y][left + x]:
                return (left + x, top + y), lit[y][x]
    return None, None


def hover_changes(b, pid):
    """Hover changes over the menu, and what Windows says of its GDI objects around them."""
    # That the moves reach the menu at all: Install lights under the cursor.
    spot, lit = lit_spot()
    left, top, width, height = facts.BUTTONS["install"]
    xdotool(b, "mousemove", *map(str, screen((left + width // 2, top + height // 2))))
    time.sleep(0.5)
    seen = spot is not None and screen_pixel(b, *screen(spot)) == lit
    xdotool(b, "mousemove", *map(str, screen(RESTING)))
    time.sleep(0.5)
    before = probe(b, "gdi", "--class", facts.MENU_CLASS)
    rss_before = rss_kb(pid)
    # Each move lights another button or puts the light out: a repaint every time.
    spots = [(x + w // 2, y + h // 2) for x, y, w, h in facts.BUTTONS.values()] + [RESTING]
    moves = []
    for i in range(b.hovers):
        x, y = screen(spots[i % len(spots)])
        moves += ["mousemove", str(x), str(y), "sleep", "0.02"]
    began = time.monotonic()
    xdotool(b, *moves, timeout=b.hovers * 0.2 + 30)
    took = time.monotonic() - began
    xdotool(b, "mousemove", *map(str, screen(RESTING)))
    time.sleep(1.5)  # a tick, so the last highlight is gone
    after = probe(b, "gdi", "--class", facts.MENU_CLASS)
    return {"hover_seen": seen, "gdi_before": before, "gdi_after": after, "rss_before": rss_before,
            "rss_after": rss_kb(pid), "hover_seconds": took}


# Calls traced to mark the stages of a start; few, so the tracing itself costs little.
TRACED = ["kernel32.SetErrorMode", "user32.LoadIconA", "user32.LoadCursorA",
          "user32.RegisterClassExA", "user32.LoadImageA", "user32.CreateWindowExA",
          "user32.EndPaint"]


def traced_start(b, window_class, directory, command):
    """Start-up stages from Wine's own time stamps (bench_report.stage_marks), one dict of
    marks a start. Each start is watched until its first paint has ended, then its window is
    closed as its user would close it, so that no start finds the last one's window."""
    unix_dir = b.wine.drive_c(*directory[3:].split("\\"))
    env = dict(b.wine.env, WINEDEBUG=TRACE_DEBUG)
    starts = []
    for _ in range(TRACED_STARTS):
        # Read through an opening of its own: Wine writes at the offset it shares with
        # `trace`, which a seek to read would move. Relay lines quote strings that need not be
        # UTF-8.
        with tempfile.NamedTemporaryFile(suffix=".log") as trace, \
                open(trace.name, encoding="latin-1") as reader:
            def marks():
                reader.seek(0)
                return bench_report.stage_marks(reader.read().splitlines(), command[0])

            process = subprocess.Popen(b.wine.command(*command), env=env, cwd=unix_dir,
                                       stdout=trace, stderr=trace, stdin=subprocess.DEVNULL)
            deadline = time.monotonic() + TRACE_SECONDS
            while (process.poll() is None and time.monotonic() < deadline and
                   "painted" not in marks()):
                time.sleep(0.1)
            probe(b, "close", "--class", window_class, "--timeout", "5")
            try:
                process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            starts.append(marks())
    return starts


def stages(b):
    b.wine.reg("add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ", "/d",
             ";".join(TRACED))
    try:
        return {"traced": TRACED,
                "menu": traced_start(b, facts.MENU_CLASS, MENU_DIR, MENU_START),
                "bare": traced_start(b, BARE_CLASS, r"C:\bench", BARE_START)}
    finally:
        b.wine.reg("delete", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude")


def window_info(b, window_class):
    """What Windows says of the first window of the class and its process (window_info.exe),
    or None where that helper is not built."""
    if not os.path.exists(b.window_info_exe):
        return None
    return b.wine.report([b.window_info_exe, window_class, "--appear", "10"], timeout=60)


def relocation(b, disc, colour):
    """The road from the disc: start.exe from E:, against its floor (the bare program that
    relocates the same way) and against the direct start, in the same rounds."""
    b.wine.map_drive("e", disc, "cdrom")
    temp = b.wine.temp_dir()
    shutil.rmtree(os.path.join(temp, "Res"), ignore_errors=True)
    r = probe(b, "run", "--keep", "--class", facts.MENU_CLASS, "--pixel", pixel_arg(SPOT, colour),
              "--dir", "E:\\", "--timeout", "20", "--", "E:\\start.exe", timeout=90)
    copy = window_info(b, facts.MENU_CLASS)
    probe(b, "close", "--class", facts.MENU_CLASS)
    copied = sorted(os.listdir(os.path.join(temp, "Res"))) if os.path.isdir(
        os.path.join(temp, "Res")) else []
    # The floor must take the road too, not show its window from the disc.
    probe(b, "run", "--keep", "--class", BARE_CLASS, "--pixel", pixel_arg(SPOT, BARE_FILL),
          "--dir", "E:\\", "--timeout", "20", "--", "E:\\bare_relocation.exe", timeout=90)
    floor_copy = window_info(b, BARE_CLASS)
    probe(b, "close", "--class", BARE_CLASS)
    runs = interleaved([
        ("relocated", lambda: timed_start(b, facts.MENU_CLASS, colour, "E:\\", ["E:\\start.exe"])),
        ("floor", lambda: timed_start(b, BARE_CLASS, BARE_FILL, "E:\\",
                                      ["E:\\bare_relocation.exe"])),
        ("direct", lambda: timed_start(b, facts.MENU_CLASS, colour, MENU_DIR, MENU_START)),
    ], b.runs)
    return {"disc": disc, "files": len(PICTURES) + os.path.exists(README), "runs": runs,
            "copy": copy, "copied": copied, "copy_painted": r.get("paint_ms", "timeout") !=
            "timeout", "floor_copy": floor_copy,
            "floor_in_temp": os.path.exists(os.path.join(temp, "bare_relocation.exe"))}


def main(b):
    os.makedirs(b.out, exist_ok=True)
    build(b)
    for path in (b.start_exe, b.bare_exe, b.bare_relocation_exe, b.probe_exe):
        if not os.path.exists(path):
            sys.exit("missing %s: the Windows build did not make it" % path)
    builds, art = sizes(b)
    raw = {"arch": b.arch, "win_build": b.win_build, "toolchain": b.toolchain,
           "native_build": b.native_build, "machine": machine(b), "sizes": builds, "art": art,
           "method": {"timed_rounds": b.runs, "warmup_rounds": WARMUP_ROUNDS,
                      "poll_ms": POLL_MS, "debug": b.wine.var("WINEDEBUG"),
                      "screen": "%dx%dx%d" % (harness.SCREEN_SIZE + (harness.SCREEN_DEPTH,)),
                      "traced_starts": TRACED_STARTS, "trace_debug": TRACE_DEBUG,
                      "trace_seconds": TRACE_SECONDS, "settle_seconds": SETTLE_SECONDS,
                      "idle_seconds": b.idle_seconds, "hovers": b.hovers},
           "clock_tick_ms": 1000 // os.sysconf("SC_CLK_TCK")}

    b.display = harness.Display.start()
    b.wine.env["DISPLAY"] = b.display.name
    log("booting a fresh prefix at " + b.wine.prefix)
    boot = b.wine.boot(fresh=True)
    disc = stage(b)
    colour = spot_colour()
    raw["wine"] = {"prefix": b.wine.prefix, "kind": b.wine.var("WINEARCH"), "boot_seconds": boot,
                   "spot": SPOT, "spot_on_screen": screen(SPOT), "menu_colour": colour,
                   "bare_colour": BARE_FILL}

    # First paint, menu against the floor; no CD-ROM drive yet. The cursor out of the way.
    xdotool(b, "mousemove", "5", "5")
    log("first paint: start.exe and the bare window, %d runs each" % b.runs)
    raw["first_paint"] = interleaved([
        ("menu", lambda: timed_start(b, facts.MENU_CLASS, colour, MENU_DIR, MENU_START)),
        ("bare", lambda: timed_start(b, BARE_CLASS, BARE_FILL, r"C:\bench", BARE_START)),
    ], b.runs)
    log("start-up stages, traced")
    raw["stages"] = stages(b)
    log("relocation: E:\\start.exe against its floor and the direct start, %d runs each" % b.runs)
    raw["relocation"] = relocation(b, disc, colour)

    # Idle cost, and GDI objects around hover changes (on the idle menu's process). The game
    # installed, so every tick takes the longest road: key, value, and the executable.
    b.wine.reg("add", "HKCU\\" + facts.RECORD_KEY, "/v", facts.RECORD_VALUE, "/t", "REG_SZ",
               "/d", "C:\\bench\\game\\")
    os.makedirs(b.wine.drive_c("bench", "game"), exist_ok=True)
    open(b.wine.drive_c("bench", "game", facts.GAME_EXE), "wb").close()
    log("idle: start.exe for %d s, then %d hover changes" % (b.idle_seconds, b.hovers))
    raw["idle_menu"] = idle(b, facts.MENU_CLASS, colour, MENU_DIR, MENU_START,
                            r"^C:\\bench\\menu\\start\.exe", hover_changes)
    log("idle: the bare window for %d s" % b.idle_seconds)
    raw["idle_bare"] = idle(b, BARE_CLASS, BARE_FILL, r"C:\bench", BARE_START,
                            r"^C:\\bench\\bare_window\.exe")

    # Platform calls per idle tick and GDI balance on the simulated platform.
    raw["sim"] = json.loads(subprocess.run(
        [os.path.join(b.native_build, "tools", "bench", "bench_menu_sim")],
        capture_output=True, text=True, timeout=300, check=True).stdout)
    raw["load_at_end"] = os.getloadavg()

    with open(b.raw, "w") as f:
        json.dump(raw, f, indent=1)
    log("raw figures written to " + b.raw)
    bench_report.main(b.raw, b.report)


if __name__ == "__main__":
    ARGS = parse_args()
    if ARGS.command == "report":
        import bench_disc
        if bench_disc.is_raw(ARGS.raw):
            sys.exit(bench_disc.write_report(ARGS.raw, ARGS.out))
        sys.exit(bench_report.main(ARGS.raw, ARGS.out))
    BENCH = Bench(choose_arch(ARGS.arch))
    if ARGS.disc:
        import bench_disc
        sys.exit(bench_disc.main(BENCH))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        main(BENCH)
    finally:
        stop_everything(BENCH)

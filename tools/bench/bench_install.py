"""The whole install from the discs: its reads on the modelled drive against their floor.

Part of tools/bench/bench --disc (bench_disc.py runs it after the first runs). Two cases: the
demo, the build's own images; and a full one, a publisher's game of a few large files and many
small ones (generated here, the large ones sparse, the small ones seeded) on two 650 MB discs,
laid out by the build's discs.py and imaged by the build's disc/images.cmake beside what the
build's discs 1 and 2 carry. The installer (setup.exe, run from disc 1) copies each disc's share
in the list's order, disc 1's first, each file from its start to its end in large sequential
reads, after the list on disc 1 and each later disc's identification file, which it finds the
disc by. Those reads are derived here from the list and each image's block map (xorriso's, as
kelvaro.image reads it) and charged to drive.py's model, disc by disc with a disc change
between, against their floor: the same reads, every block of the game among them once, in one
forward sweep a disc (drive.install).
"""

import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

import drive
from kelvaro import discs, facts, image as disc_image

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGES_SCRIPT = os.path.join(REPO, "disc", "images.cmake")
PY = os.path.join(REPO, "tests", "harness", "py")
# The installer's reads: its copier's buffer (disc/gamecopy.cpp), 256 KiB, sequential within
# a file; the list is read whole.
READ_BLOCKS = 128
CAPACITY_MB = 650
# The full game: large packs (MiB, sparse) and small files (seeded, 1 to 48 KiB) in folders
# before and after them in the list's order, so that both discs hold some of each.
PACKS = {"data/movies.pak": 300, "data/music.pak": 250, "data/voices.pak": 190,
         "data/world.pak": 300}
SMALL_FOLDERS = {"art": 1500, "sound": 1500}
SMALL_BYTES = (1024, 48 * 1024)
# The installer's own cost: a game of small files alone, where a file's overhead shows.
SMALL_GAME = {"art": 1500, "sound": 1500}
WINE_ROUNDS = 5


def installer_reads(records, blocks, list_path, id_path, read_blocks=READ_BLOCKS):
    """Each disc the installer reads, in order, as (disc, trace, game): its reads as it issues
    them and the runs its share of the game takes there.

    RECORDS: the list's records (discs.read_list); BLOCKS: {disc: {path: (first, count)}}, each
    image's block map; LIST_PATH and ID_PATH: the list and the identification file on a disc,
    with forward slashes. Disc 1 begins with the list, read whole; each later disc the installer
    needs (it holds a part of a file) with its identification file. Each file is read from its
    start in reads of READ_BLOCKS; parts of no bytes take no blocks."""
    shares = {}
    for _, size, _, parts in records:
        if size is None:
            continue
        for disc, path, _, piece in parts:
            share = shares.setdefault(disc, [])
            if piece:
                share.append(blocks[disc][path.replace("\\", "/")])
    shares.setdefault(1, [])
    found = []
    for disc in sorted(shares):
        # The list, or the identification file, in one read; then the share in chunks.
        trace = [blocks[disc][list_path if disc == 1 else id_path]]
        for first, count in shares[disc]:
            trace += [(b, min(read_blocks, first + count - b))
                      for b in range(first, first + count, read_blocks)]
        found.append((disc, trace, shares[disc]))
    return found


def shell_facts(build):
    return facts.read(os.path.join(build, "generated", "facts", "menu_facts.sh"))


def case(images, list_file, build_facts, traced=None):
    """One install's figures: the list on disc 1 and each disc's image in IMAGES[n]; the reads
    derived from them, or TRACED's ({disc: trace}, what the traced drives served the real
    installer under Wine: each disc's reads as it went in, whose blocks the file cache holds,
    and the install's) charged against the game's blocks."""
    folder = build_facts["DISC_FOLDER"].replace("\\", "/")
    records, count = discs.read_list(list_file)
    blocks = {n: disc_image.file_blocks(images[n]) for n in range(1, count + 1)}
    reads = installer_reads(records, blocks, "%s/%s" % (folder, build_facts["DISC_LIST_FILE"]),
                            "%s/%s" % (folder, build_facts["DISC_ID_FILE"]))
    source = "derived: the list's order and the images' block maps, %d KiB reads" % (
        READ_BLOCKS * drive.BLOCK // 1024)
    stray = directories = 0
    if traced is not None:
        needed = [disc for disc, _, _ in reads]
        # Reads of a disc the install does not need (its search touching it) are no drive's.
        stray = sum(len(traced[disc][1]) for disc in traced if disc not in needed)
        cached = {}
        for disc in needed:
            cached[disc] = frozenset(b for first, count in traced[disc][0]
                                     for b in range(first, first + count))
        reads = [(disc, traced[disc][1], game) for disc, _, game in reads]
        # What the reads took besides files' data: the directories, the path tables.
        for disc, trace, _ in reads:
            data = set()
            for first, length in blocks[disc].values():
                data.update(range(first, first + length))
            outside = {b for first, length in trace for b in range(first, first + length)
                       if b not in data and b not in cached[disc]}
            directories += len(outside)
        source = "traced: the installer under Wine, each disc in a traced drive"
    else:
        cached = {disc: frozenset() for disc, _, _ in reads}
    charged = drive.install([(trace, game, cached[disc]) for disc, trace, game in reads])
    files = sum(1 for _, size, _, _ in records if size is not None)
    return dict(charged, ratio=charged["seconds"] / charged["floor"] if charged["floor"] else 1.0,
                files=files, bytes=sum(size for _, size, _, _ in records if size),
                images=[os.path.getsize(images[n]) for n in range(1, count + 1)],
                reads=sum(len(trace) for _, trace, _ in reads), stray_reads=stray,
                directory_blocks=directories,
                source=source)


def make_game(folder, packs=PACKS, small=SMALL_FOLDERS, seed=650):
    """A generated game: PACKS sparse, SMALL's files seeded, and its executable."""
    shutil.rmtree(folder, ignore_errors=True)
    rng = random.Random(seed)
    for path, mib in packs.items():
        os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
        with open(os.path.join(folder, path), "wb") as f:
            f.truncate(mib * discs.MIB + rng.randrange(discs.SECTOR))
    for top, count in small.items():
        for n in range(count):
            path = os.path.join(folder, top, "set %02d" % (n // 100), "item %04d.bin" % n)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(rng.randbytes(rng.randrange(*SMALL_BYTES)))
    with open(os.path.join(folder, facts.GAME_EXE), "wb") as f:
        f.write(rng.randbytes(2 * discs.MIB))


def carried(build, build_facts, to):
    """The build's discs 1 and 2 as they are before the game is laid out on them: their folders
    less every part the build's list names, and the list."""
    shutil.rmtree(to, ignore_errors=True)
    os.makedirs(to)
    source = os.path.join(build, "disc")
    folder = build_facts["DISC_FOLDER"].replace("\\", "/")
    list_file = os.path.join(source, "disc1", folder, build_facts["DISC_LIST_FILE"])
    records, _ = discs.read_list(list_file)
    for n in (1, 2):
        shutil.copytree(os.path.join(source, "disc%d" % n), os.path.join(to, "disc%d" % n))
    os.remove(os.path.join(to, "disc1", folder, build_facts["DISC_LIST_FILE"]))
    for _, size, _, parts in records:
        for disc, path, _, _ in parts or []:
            os.remove(os.path.join(to, "disc%d" % disc, *path.split("\\")))
    for install, size, _, _ in records:
        if size is None:
            shutil.rmtree(os.path.join(to, "disc1", folder, *install.split("\\")),
                          ignore_errors=True)


def lay(build, build_facts, work, log, packs=PACKS, small=SMALL_FOLDERS):
    """A generated game laid out over the discs by the build's discs.py, beside what the
    build's discs carry: the folder of the disc folders, and the count of discs."""
    game, laid = os.path.join(work, "game"), os.path.join(work, "discs")
    log("generating a game in " + game)
    make_game(game, packs, small)
    carried(build, build_facts, laid)
    log("laying it out over %d MB discs" % CAPACITY_MB)
    subprocess.run([PY, "-m", "kelvaro.discs", "lay", "--game", game, "--discs", laid,
                    "--capacity-mb", str(CAPACITY_MB), "--disc-folder",
                    build_facts["DISC_FOLDER"], "--id-file", build_facts["DISC_ID_FILE"],
                    "--id-prefix", build_facts["DISC_ID_PREFIX"], "--list-file",
                    build_facts["DISC_LIST_FILE"]], check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(game)
    with open(os.path.join(laid, "discs.count")) as f:
        return laid, int(f.read())


def full_discs(build, build_facts, work, log):
    """The full case laid out and imaged by the build's own tools: {disc: image}, the list."""
    laid, count = lay(build, build_facts, work, log)
    if count != 2:
        raise RuntimeError("the full case took %d discs, not two" % count)
    log("writing its images")
    subprocess.run(["cmake", "-DXORRISO=xorriso", "-DIMAGES=" + work, "-DDISCS=" + laid,
                    "-DEPOCH_FILE=" + os.path.join(build, "disc", "source_date_epoch"),
                    "-DFIRST=" + build_facts["DISC1_FIRST_READS"].replace("|", ";"),
                    "-DLABEL=" + build_facts["IMAGE_LABEL"],
                    "-DPUBLISHER=" + build_facts["PUBLISHER"],
                    "-DTITLE=" + build_facts["IMAGE_TITLE"],
                    "-DCAPACITY_MB=%d" % CAPACITY_MB, "-P", IMAGES_SCRIPT], check=True,
                   stdout=subprocess.DEVNULL)
    folder = build_facts["DISC_FOLDER"].replace("\\", "/")
    list_file = os.path.join(laid, "disc1", folder, build_facts["DISC_LIST_FILE"])
    return {n: os.path.join(work, "disc%d.iso" % n) for n in range(1, count + 1)}, list_file


def installer_copies_from_discs():
    """Whether the build's installer copies the game from the discs by the list, rather than
    carrying it inside: the Wine half of the bench needs the one that does."""
    with open(os.path.join(REPO, "disc", "setup.nsi"), encoding="utf-8") as f:
        return "DISC_LIST_FILE" in f.read()


def timed(wine, args, timeout=1800):
    """A Windows program run to its end under Wine: its exit code and wall seconds."""
    began = time.monotonic()
    done = subprocess.run(wine.command(*args), env=wine.env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    return done.returncode, time.monotonic() - began


def letter(disc):
    """Disc 1 in E:, disc 2 in F:, and so on."""
    return chr(ord("e") + disc - 1)


def traced_install(run, images, log):
    """The installer (E:\\setup.exe /S) under Wine with each of IMAGES in a traced drive of its
    own: {disc: (the reads as it went in, the install's reads)}, the exit code and the wall
    seconds. A disc's first reads, as the system mounts it, are of its volume and directories,
    which the file cache then holds; disc 1's include the menu's read of its identification
    file, as Install is started from the menu."""
    import bench_disc  # the traced drive's shell functions; it imports this module
    wine = run.wine
    wine.stop()
    mounts = {n: run.mount if n == 1 else "%s-%d" % (run.mount, n) for n in images}
    shutil.rmtree(wine.drive_c("bench-install"), ignore_errors=True)
    try:
        for n, image in sorted(images.items()):
            bench_disc.drive_sh(run, "drive_insert", image, mounts[n])
            wine.map_drive(letter(n), os.path.join(mounts[n], "disc"), "cdrom")
        # Install is started from the menu, whose first run has read disc 1's identification
        # file, and with it the folders on its way: the file cache's, as a disc's mount is.
        folder = shell_facts(run.build)["DISC_FOLDER"]
        timed(wine, ["cmd", "/c", "type", "E:\\%s\\%s" % (
            folder, shell_facts(run.build)["DISC_ID_FILE"])], timeout=60)
        start = {n: len(disc_image.read_trace(os.path.join(mounts[n], "trace")))
                 for n in images}
        log("the installer from %d traced drives" % len(images))
        code, seconds = timed(wine, ["E:\\setup.exe", "/S", "/D=C:\\bench-install"])
        traced = {}
        for n in images:
            reads = disc_image.read_trace(os.path.join(mounts[n], "trace"))
            traced[n] = (reads[:start[n]], reads[start[n]:])
        return traced, code, seconds
    finally:
        wine.stop()
        for n in images:
            bench_disc.drive_sh(run, "drive_eject", mounts[n])
        shutil.rmtree(wine.drive_c("bench-install"), ignore_errors=True)


def files_under(folder):
    return sum(len(names) for _, _, names in os.walk(folder))


def wine_cost(run, name, laid, count, build_facts, log, rounds=WINE_ROUNDS):
    """The installer against a plain copy (Wine's xcopy) of the same disc folders, served from
    memory as CD-ROM drives: each one's wall seconds per round, the files each wrote."""
    wine = run.wine
    shm = tempfile.mkdtemp(prefix="kelvaro-bench-", dir="/dev/shm")
    game = build_facts["DISC_FOLDER"]
    try:
        for n in range(1, count + 1):
            shutil.copytree(os.path.join(laid, "disc%d" % n), os.path.join(shm, "disc%d" % n))
            wine.map_drive(letter(n), os.path.join(shm, "disc%d" % n), "cdrom")
        records, _ = discs.read_list(os.path.join(shm, "disc1", *game.split("\\"),
                                                  build_facts["DISC_LIST_FILE"]))
        needed = sorted({p[0] for _, size, _, parts in records if size is not None
                         for p in parts})
        installed, copied = wine.drive_c("bench-install"), wine.drive_c("bench-copy")

        def install():
            shutil.rmtree(installed, ignore_errors=True)
            return timed(wine, ["E:\\setup.exe", "/S", "/D=C:\\bench-install"])

        def copy():
            shutil.rmtree(copied, ignore_errors=True)
            codes, seconds = [], 0.0
            for n in needed:
                code, took = timed(wine, ["xcopy", "%s:\\%s" % (letter(n).upper(), game),
                                          "C:\\bench-copy", "/E", "/I", "/Q", "/Y"])
                codes.append(code)
                seconds += took
            return max(codes), seconds

        figures = {"case": name, "files": sum(1 for r in records if r[1] is not None),
                   "bytes": sum(r[1] for r in records if r[1]), "discs": len(needed),
                   "install": [], "copy": [], "codes": []}
        log("%s: the installer against xcopy, %d rounds after one not counted" % (name, rounds))
        for round_ in range(rounds + 1):
            # The order turns from round to round.
            for kind, step in (("install", install), ("copy", copy))[::1 if round_ % 2 else -1]:
                code, seconds = step()
                figures["codes"].append([kind, code])
                if round_:
                    figures[kind].append(seconds)
        figures["installed_files"] = files_under(installed)
        figures["copied_files"] = files_under(copied)
        return figures
    finally:
        wine.stop()
        shutil.rmtree(shm, ignore_errors=True)
        for path in (wine.drive_c("bench-install"), wine.drive_c("bench-copy")):
            shutil.rmtree(path, ignore_errors=True)


def measure(run, build, out, log):
    """Both cases on the modelled drive, and the installer's own cost under Wine where the
    build's installer copies from the discs: the raw figures' "install"."""
    build_facts = shell_facts(build)
    folder = build_facts["DISC_FOLDER"].replace("\\", "/")
    real = installer_copies_from_discs()
    result = {"method": method(), "cases": [], "wine": []}
    with open(os.path.join(build, "disc", "discs.count")) as f:
        count = int(f.read())
    demo = {n: os.path.join(build, "disc%d.iso" % n) for n in range(1, count + 1)}
    demo_list = os.path.join(build, "disc", "disc1", folder, build_facts["DISC_LIST_FILE"])
    full = os.path.join(out, "install-full")
    small = os.path.join(out, "install-small")
    try:
        log("the whole install, demo, on the modelled drive")
        cases = [("demo", demo, demo_list)]
        images, list_file = full_discs(build, build_facts, full, log)
        cases.append(("full, 2 x %d MB" % CAPACITY_MB, images, list_file))
        for name, images, list_file in cases:
            result["cases"].append({"case": name, "figures": case(images, list_file,
                                                                  build_facts)})
            if real:
                traced, code, seconds = traced_install(run, images, log)
                figures = case(images, list_file, build_facts, traced)
                figures.update(exit_code=code, wall_seconds=seconds)
                result["cases"].append({"case": name, "figures": figures})
        shutil.rmtree(full, ignore_errors=True)
        if not real:
            result["waiting"] = ("the build's installer carries the game inside it: its copy "
                                 "from the discs by the list is not there yet")
            return result
        result["wine"].append(wine_cost(run, "demo", os.path.join(build, "disc"), count,
                                        build_facts, log))
        laid, small_count = lay(build, build_facts, small, log, packs={},
                                small=SMALL_GAME)
        result["wine"].append(wine_cost(run, "%d small files" % sum(SMALL_GAME.values()),
                                        laid, small_count, build_facts, log))
        return result
    finally:
        shutil.rmtree(full, ignore_errors=True)
        shutil.rmtree(small, ignore_errors=True)


def method():
    """How the whole install's figures are made, for the raw figures and the report."""
    return {"disc_change": drive.DISC_CHANGE, "spin_up": drive.SPIN_UP,
            "access": drive.AVERAGE_ACCESS, "read_blocks": READ_BLOCKS,
            "capacity_mb": CAPACITY_MB, "packs_mib": PACKS, "small_files": SMALL_FOLDERS,
            "small_bytes": SMALL_BYTES, "small_game": SMALL_GAME, "wine_rounds": WINE_ROUNDS}


def report(install):
    """The report's section on the whole install, from the raw figures."""
    m = install["method"]
    lines = ["", "## The whole install on the modelled drive", "",
             "The installer's reads from each disc it needs, disc 1's first, charged to the "
             "model disc by disc, against their floor: the same reads (the list or the "
             "identification file, then every block of the game once) laid out in the order "
             "first read, in one forward sweep per disc. A disc change costs "
             "%.3f s in both: the next disc's spin-up (%.1f s from rest) and its first access "
             "(%.0f ms average), the model's own figures; the player's hands are not counted. "
             "Times past disc 1's spin-up. Target: at most 1.10." % (
                 m["disc_change"], m["spin_up"], m["access"] * 1000), "",
             "The full case: a generated game of %s MiB packs (sparse) and %s small files of "
             "%d to %d KiB (seeded), laid out by discs.py over %d MB discs beside what the "
             "build's discs 1 and 2 carry, and imaged by the build's disc/images.cmake." % (
                 " + ".join(str(v) for v in m["packs_mib"].values()),
                 " + ".join(str(v) for v in m["small_files"].values()),
                 m["small_bytes"][0] // 1024, m["small_bytes"][1] // 1024, m["capacity_mb"]),
             "",
             "| Case | Files | Game bytes | Discs (changes) | Reads | Blocks read | Game blocks "
             "(unread) | Seeks | Modelled (s) | Floor (s) | Ratio | Source |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for row in install["cases"]:
        f = row["figures"]
        lines.append("| %s | %d | %d | %d (%d) | %d | %d | %d (%d) | %d | %.3f | %.3f | %.3f "
                     "| %s |" % (row["case"], f["files"], f["bytes"], f["discs"], f["changes"],
                                 f["reads"], f["blocks"], f["game_blocks"], f["unread"],
                                 f["seeks"], f["seconds"], f["floor"], f["ratio"], f["source"]))
    lines.append("")
    for row in install["cases"]:
        f = row["figures"]
        if "exit_code" in f:
            lines += ["Traced, %s: the installer exited %d after %.1f s under Wine; of the blocks "
                      "it read, %d belong to no file (directories, path tables: fuseiso reads "
                      "them again as Wine looks names up), beyond those read as each disc went "
                      "in, which the file cache holds; %d reads of a disc the install does not "
                      "need." % (row["case"], f["exit_code"], f["wall_seconds"],
                                 f.get("directory_blocks", 0), f["stray_reads"]), ""]
    lines += ["## The installer's own cost under Wine", ""]
    if install.get("waiting"):
        return lines + ["Waiting: %s." % install["waiting"]]
    lines += ["`E:\\setup.exe /S /D=C:\\bench-install` against a plain copy of the same disc "
              "folders' game folder by Wine's `xcopy /E /I /Q /Y`, one per disc the game takes, "
              "the disc folders in memory (a tmpfs folder for each, mapped as CD-ROM drives E:, "
              "F:, ...), the same prefix; %d timed rounds after one not counted, the order "
              "turned each round. Wall seconds, median (min to max); the overhead per file is the "
              "medians' difference over the list's files." % m["wine_rounds"], "",
              "| Game | Files | Bytes | Discs | setup.exe (s) | xcopy (s) | Ratio | Overhead per "
              "file (ms) | Files written: installer, xcopy | Exit codes |",
              "|---|---|---|---|---|---|---|---|---|---|"]
    for w in install["wine"]:
        inst, copy = statistics.median(w["install"]), statistics.median(w["copy"])
        codes = sorted({"%s %d" % (kind, code) for kind, code in w["codes"]})
        lines.append("| %s | %d | %d | %d | %.2f (%.2f to %.2f) | %.2f (%.2f to %.2f) | %.2f | "
                     "%.2f | %d, %d | %s |" % (
                         w["case"], w["files"], w["bytes"], w["discs"], inst, min(w["install"]),
                         max(w["install"]), copy, min(w["copy"]), max(w["copy"]), inst / copy,
                         1000 * (inst - copy) / w["files"], w["installed_files"],
                         w["copied_files"], ", ".join(codes)))
    return lines

"""The game spread over as many discs as it takes, and the list the installer copies from.

    tests/harness/py -m kelvaro.discs check GAME_FOLDER GAME_EXE RESERVED...
        why the game's tree cannot be installed or put on a disc, or nothing (exit 1 with the
        file and the reason on standard output)
    tests/harness/py -m kelvaro.discs lay --game DIR --discs DIR --capacity-mb N
            --disc-folder PATH --id-file NAME --id-prefix TEXT --list-file NAME [--facts FILE]
        lays the game's files into DIR/disc1, DIR/disc2 (each already holding what it carries
        besides the game) and DIR/disc3 ... as many as it takes, writes the list into disc 1's
        disc folder, DIR/discN.order, each disc's files in the order they are to lie (xorriso's
        weight list: "WEIGHT /PATH" a line, the highest first), and DIR/discs.count
    tests/harness/py -m kelvaro.discs join --list FILE --discs DIR --to DIR
        joins the game from disc folders (DIR/disc1 ...) as the installer will, checking each
        file's length and CRC-32 against the list

The order, which the installer copies in and each disc lies in: depth first, each folder's
entries by their names' UTF-8 bytes, a folder's contents right after its own name.

A game file lies on a disc below the disc folder, at its own path in the game. A file that does
not fit in the room left on a disc and not on a fresh disc either is cut: its first part fills
the disc, the rest goes on the next ones. Each disc holds at most one part of a file. The first
part lies under the file's own name, part n after it under the name and ".n" (part_path), so that
discs copied into one folder keep every part; the list says where each lies and which bytes it
holds.

The list: UTF-8 text, one record a line, fields split by a tab (no Windows name holds a control
character, so no escaping), paths with backslashes, Windows line ends:
    DISCS <tab> count of discs <tab> the game's bytes in all <tab> files <tab> empty folders
    F <tab> install path <tab> size <tab> CRC-32 (8 hex digits, the zlib one) <tab> parts
    P <tab> disc <tab> path on that disc <tab> offset in the file <tab> size
    D <tab> install path                       an empty folder
Each F is followed by its P lines, in the order they join. CRC-32: a small table-driven loop in
any installer, and a scratched disc's wrong bytes change it.
"""

import os
import shutil
import sys
import zlib

SECTOR = 2048
MIB = 1024 * 1024
# An ISO 9660 file of one extent holds less than 4 GiB: on a DVD a larger one is cut too.
LARGEST_PART = (1 << 32) - SECTOR
# What an image carries besides its files' blocks and directories, in sectors: the system area
# (16), the volume descriptors (primary, Joliet, terminator), and xorriso's 150 sectors of
# padding at the end; measured at 185 on a disc of two files, counted as 200.
FIXED_SECTORS = 200
# Left free on every disc, for what the estimate below does not see.
MARGIN_SECTORS = 16
# A directory record is never cut by a sector's end: a sector holds at most its size less one
# longest record.
LONGEST_ISO_RECORD = 255
# The ISO 9660 record with its Rock Ridge entries, less the name: 33 fixed bytes, an 8.3 name
# with ";1" and padding (16), PX (44), TF (26), NM's head (5), and room for the rest (16).
ISO_RECORD = 33 + 16 + 44 + 26 + 5 + 16
# The folder's own two records ("." and ".."); the root's first carries Rock Ridge's SP and ER.
ISO_DOTS = 2 * (34 + 44 + 26 + 16)
ROOT_EXTRA = 300
JOLIET_RECORD = 33 + 4 + 1
JOLIET_DOTS = 2 * 34
# A path table's entry: 8 bytes and the name, an ISO one at most 31 bytes.
PATH_ENTRY_ISO = 8 + 32

RESERVED = {"CON", "PRN", "AUX", "NUL"} | {"%s%d" % (p, n) for p in ("COM", "LPT")
                                            for n in range(1, 10)}
BAD_CHARACTERS = set('<>:"/\\|?*')


def units(name):
    """The name's UTF-16 code units, as Windows and Joliet count them."""
    return len(name.encode("utf-16-le")) // 2


def name_fault(name):
    """Why Windows or a Joliet disc cannot hold a file or folder of this name, or None."""
    if any(ord(c) < 32 for c in name):
        return "a control character in a name, which Windows does not take"
    if set(name) & BAD_CHARACTERS:
        return 'a character no Windows name may hold (< > : " / \\ | ? *)'
    if name[-1] in ". ":
        return "a name ending in a dot or a space, which Windows drops"
    if name.split(".")[0].rstrip(" ").upper() in RESERVED:
        return "a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)"
    if units(name) > 64:
        return "a name longer than the 64 UTF-16 units of a Joliet name"
    return None


def walk(game):
    """The game's tree in the installer's order: (relative path, size) for a file, (relative
    path, None) for an empty folder. Paths with forward slashes."""
    entries = []

    def visit(folder, prefix):
        names = sorted(os.listdir(os.path.join(game, folder) if folder else game),
                       key=lambda n: n.encode("utf-8", "surrogateescape"))
        for name in names:
            rel = prefix + name
            full = os.path.join(game, rel)
            if os.path.isdir(full) and not os.path.islink(full):
                before = len(entries)
                visit(rel, rel + "/")
                if len(entries) == before:
                    entries.append((rel, None))
            else:
                entries.append((rel, os.path.getsize(full)))

    visit("", "")
    return entries


MAX_PATH = 260
# The installer's own file, the longest of the demo's: the longest folder it takes, 245, is
# what it leaves.
UNINSTALLER = "uninstall.exe"
LONGEST_FOLDER = MAX_PATH - 2 - len(UNINSTALLER)
JOLIET_PATH = 120  # UTF-16 units: 240 bytes


def install_folder_limit(game):
    """The longest install folder under which every file of the game and the uninstaller keep
    their full paths under MAX_PATH."""
    longest = max([len(UNINSTALLER)] + [units(rel) for rel, _ in walk(game)])
    return min(LONGEST_FOLDER, MAX_PATH - 2 - longest)


def tree_fault(game, game_exe, reserved, disc_folder):
    """(path, what the configure says) for the first of the game's files that cannot be installed or put on a
    disc, or None. RESERVED names lie beside the game's on a disc: the identification file and
    the list; the game lies below DISC_FOLDER there. The installer puts the list and its
    uninstaller beside the installed game."""
    # A Joliet path holds 240 bytes, 120 UTF-16 units, and a game's file lies below the disc
    # folder: a longer one is left out of the Joliet tree, which is all Windows reads. That
    # keeps every path under 119 characters, so the installer, which takes a shorter folder for
    # a longer path (install_folder_limit), always takes one of 139 or more.
    limit = JOLIET_PATH - units(disc_folder) - 1
    if not os.path.isfile(os.path.join(game, game_exe)):
        return game_exe, "has no %s in it, the program the menu starts as the game" % game_exe
    seen = {}
    for rel, _ in walk(game):
        try:
            rel.encode("utf-8")
        except UnicodeEncodeError:
            shown = rel.encode("utf-8", "surrogateescape").decode("latin-1")
            return shown, "holds %s, whose name is no UTF-8, which no Windows name is made of" % \
                shown
        for name in rel.split("/"):
            fault = name_fault(name)
            if fault:
                return rel, "holds %s, which has %s" % (rel, fault)
        if units(rel) > limit:
            return rel, ("holds %s, which is longer than the %d characters a Joliet path of 120 "
                         "leaves below the disc folder" % (rel, limit))
        folded = rel.casefold()
        if folded in seen:
            return rel, "holds %s, which differs from %s only in case, which Windows takes for " \
                "one name" % (rel, seen[folded])
        seen[folded] = rel
        if folded in (r.casefold() for r in reserved):
            return rel, "holds %s, which has the name of a file the discs or the installer " \
                "put beside the game" % rel
    return None


class Disc:
    """One image's estimated size in sectors, as files are added to it."""

    def __init__(self, capacity_sectors):
        self.capacity = capacity_sectors
        self.data = 0
        # folder -> [ISO bytes, Joliet bytes]; the root is "".
        self.folders = {"": [ISO_DOTS + ROOT_EXTRA, JOLIET_DOTS]}
        self.continuation = 0

    @staticmethod
    def record_bytes(name):
        iso = ISO_RECORD + len(name.encode("utf-8"))
        # A name too long for the record goes to a continuation area of its own sector.
        spill = max(0, iso - LONGEST_ISO_RECORD)
        return min(iso, LONGEST_ISO_RECORD), JOLIET_RECORD + 2 * units(name), spill

    def _changes(self, path, folder):
        """The folders' byte counts changed by adding PATH, and the new continuation bytes."""
        changed = {}
        spill = 0
        parts = path.split("/")
        for depth in range(len(parts)):
            parent = "/".join(parts[:depth])
            here = "/".join(parts[:depth + 1])
            last = depth == len(parts) - 1
            if here in self.folders or here in changed:
                continue
            iso, joliet, more = self.record_bytes(parts[depth])
            spill += more
            counts = changed.get(parent) or list(self.folders[parent])
            changed[parent] = [counts[0] + iso, counts[1] + joliet]
            if folder or not last:
                changed[here] = [ISO_DOTS, JOLIET_DOTS]
        return changed, spill

    def _sectors(self, folders, continuation, data):
        dirs = 0
        iso_table = joliet_table = 0
        for path, (iso, joliet) in folders.items():
            dirs += -(-iso // (SECTOR - LONGEST_ISO_RECORD))
            dirs += -(-joliet // (SECTOR - 165))
            name = path.rsplit("/", 1)[-1]
            iso_table += PATH_ENTRY_ISO
            joliet_table += 8 + 2 * units(name) + 1
        # Each tree has two path tables (little- and big-endian).
        tables = 2 * -(-iso_table // SECTOR) + 2 * -(-joliet_table // SECTOR)
        spilled = -(-continuation // SECTOR)
        return FIXED_SECTORS + MARGIN_SECTORS + dirs + tables + spilled + data

    def sectors(self):
        return self._sectors(self.folders, self.continuation, self.data)

    def room_for(self, path, size, folder=False):
        """The sectors of data left once PATH's records are added (negative: not even those)."""
        changed, spill = self._changes(path, folder)
        folders = dict(self.folders)
        folders.update(changed)
        return self.capacity - self._sectors(folders, self.continuation + spill, self.data)

    def add(self, path, size, folder=False):
        changed, spill = self._changes(path, folder)
        self.folders.update(changed)
        self.continuation += spill
        self.data += -(-size // SECTOR)


def disc_files(folder):
    """A laid-out disc folder's files and folders, relative, with sizes (folders None)."""
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        rel_root = os.path.relpath(root, folder).replace(os.sep, "/")
        rel_root = "" if rel_root == "." else rel_root + "/"
        for name in dirs:
            found.append((rel_root + name, None))
        for name in sorted(files):
            found.append((rel_root + name, os.path.getsize(os.path.join(root, name))))
    return found


def part_path(path, index):
    """Where the part of that index (0 the first) of the file at PATH lies on its disc."""
    return path if index == 0 else "%s.%d" % (path, index + 1)


def plan(entries, capacity_sectors, carried, disc_folder, fresh):
    """Spreads ENTRIES over discs. CARRIED: what discs 1, 2, ... hold besides the game
    [(path, size or None)...]; FRESH(n): what a further disc n holds. Returns the discs' parts:
    [(rel, [(disc, offset, size)...])...] in order, and the count of discs."""
    discs = []

    def disc(n):
        while len(discs) < n:
            model = Disc(capacity_sectors)
            number = len(discs) + 1
            for path, size in (carried[number - 1] if number <= len(carried) else fresh(number)):
                model.add(path, size or 0, size is None)
            if model.sectors() > capacity_sectors:
                raise ValueError("disc %d holds %d sectors before any of the game, more than "
                                 "its %d" % (number, model.sectors(), capacity_sectors))
            discs.append(model)
        return discs[n - 1]

    placed = []
    folder_discs = {}
    taken = {("%s/%s" % (disc_folder, rel)).casefold() for rel, _ in entries}
    current = 1
    disc(max(1, len(carried)))
    for rel, size in entries:
        path = "%s/%s" % (disc_folder, rel)
        if size is None:
            if disc(current).room_for(path, 0, True) < 0:
                current += 1
            disc(current).add(path, 0, True)
            folder_discs[rel] = current
            placed.append((rel, None))
            continue
        need = -(-size // SECTOR)
        if size > LARGEST_PART:
            need = capacity_sectors + 1
        if disc(current).room_for(path, size) < need:
            # Whole on the next disc if it fits there; cut only what no disc holds whole.
            if disc(current + 1).room_for(path, size) >= need:
                current += 1
        parts = []
        offset = 0
        while True:
            here = part_path(path, len(parts))
            if parts and (here.casefold() in taken or
                          units(here.rsplit("/", 1)[-1]) > 64 or
                          units(here) > JOLIET_PATH):
                raise ValueError("%s is cut over discs, and its part %d cannot be named %s: "
                                 "a file of the game has that name, or a Joliet disc cannot "
                                 "hold it" % (rel, len(parts) + 1, here))
            room = disc(current).room_for(here, size)
            piece = min(size - offset, max(room, 0) * SECTOR, LARGEST_PART)
            if piece == 0 and offset < size:
                if disc(current).data == 0 and current > len(carried):
                    raise ValueError("a disc of %d sectors has no room for %s" %
                                     (capacity_sectors, rel))
                current += 1
                continue
            disc(current).add(here, piece)
            parts.append((current, offset, piece))
            offset += piece
            if offset >= size:
                break
            current += 1
        placed.append((rel, parts))
    return placed, len(discs), [d.sectors() for d in discs], folder_discs


def crc32(path):
    crc = 0
    with open(path, "rb") as f:
        while True:
            block = f.read(1 << 20)
            if not block:
                return crc
            crc = zlib.crc32(block, crc)


def render(placed, count, game, disc_folder):
    win_folder = disc_folder.replace("/", "\\")
    files = sum(1 for _, parts in placed if parts is not None)
    total = sum(p[2] for _, parts in placed if parts for p in parts)
    lines = ["DISCS\t%d\t%d\t%d\t%d" % (count, total, files, len(placed) - files)]
    for rel, parts in placed:
        win = rel.replace("/", "\\")
        if parts is None:
            lines.append("D\t%s" % win)
            continue
        size = sum(p[2] for p in parts)
        lines.append("F\t%s\t%d\t%08x\t%d" % (win, size, crc32(os.path.join(game, rel)),
                                              len(parts)))
        for index, (disc, offset, piece) in enumerate(parts):
            lines.append("P\t%d\t%s\\%s\t%d\t%d" % (disc, win_folder, part_path(win, index),
                                                       offset, piece))
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def copy_part(source, target, offset, size):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(source, "rb") as f, open(target, "wb") as out:
        f.seek(offset)
        left = size
        while left:
            block = f.read(min(left, 1 << 20))
            if not block:
                raise OSError("%s ended early" % source)
            out.write(block)
            left -= len(block)


def lay(game, discs_dir, capacity_mb, disc_folder, id_file, id_prefix, list_file):
    capacity = capacity_mb * MIB // SECTOR
    entries = walk(game)
    carried = [disc_files(os.path.join(discs_dir, "disc%d" % n)) for n in (1, 2)]
    id_path = "%s/%s" % (disc_folder, id_file)
    list_path = "%s/%s" % (disc_folder, list_file)

    def fresh(n):
        return [(id_path, len(id_prefix.encode()) + len(str(n)))]

    # The list lies on disc 1 and its length depends on the plan: planned again with room for
    # it until it fits the room it was given.
    reserve = 0
    while True:
        with_list = [carried[0] + [(list_path, reserve)]] + carried[1:]
        placed, count, sectors, folder_discs = plan(entries, capacity, with_list, disc_folder,
                                                    fresh)
        text = render(placed, count, game, disc_folder)
        if len(text) <= reserve:
            break
        reserve = len(text) + 4096

    for stale in sorted(os.listdir(discs_dir)):
        if stale.startswith("disc") and stale[4:].isdigit() and int(stale[4:]) > 2:
            shutil.rmtree(os.path.join(discs_dir, stale))
    for n in range(3, count + 1):
        target = os.path.join(discs_dir, "disc%d" % n, id_path)
        os.makedirs(os.path.dirname(target))
        with open(target, "wb") as f:
            f.write(("%s%d" % (id_prefix, n)).encode())
    orders = {n: [] for n in range(1, count + 1)}
    orders[1].append(list_path)
    for n in range(2, count + 1):
        orders[n].append(id_path)
    for rel, parts in placed:
        path = "%s/%s" % (disc_folder, rel)
        if parts is None:
            os.makedirs(os.path.join(discs_dir, "disc%d" % folder_discs[rel], path),
                        exist_ok=True)
            continue
        for index, (disc, offset, piece) in enumerate(parts):
            here = part_path(path, index)
            target = os.path.join(discs_dir, "disc%d" % disc, here)
            copy_part(os.path.join(game, rel), target, offset, piece)
            os.chmod(target, 0o755 if rel.lower().endswith(".exe") else 0o644)
            if piece:
                orders[disc].append(here)
    with open(os.path.join(discs_dir, "disc1", list_path), "wb") as f:
        f.write(text)
    os.chmod(os.path.join(discs_dir, "disc1", list_path), 0o644)
    for root, dirs, _ in os.walk(discs_dir):
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o755)
    # xorriso's weight list: the higher a file's weight, the lower its blocks.
    for n, paths in orders.items():
        with open(os.path.join(discs_dir, "disc%d.order" % n), "w", encoding="utf-8") as f:
            f.write("".join("%d /%s\n" % (len(paths) - i, p) for i, p in enumerate(paths)))
    with open(os.path.join(discs_dir, "discs.count"), "w") as f:
        f.write("%d\n" % count)
    return placed, count, sectors


def read_list(path):
    """The list's records: (install path, size, crc, [(disc, disc path, offset, size)...]) for a
    file, (install path, None, None, None) for an empty folder; and the count of discs."""
    records = []
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8").split("\r\n")
    head = lines[0].split("\t")
    if head[0] != "DISCS":
        raise ValueError("%s: no DISCS line first" % path)
    for line in lines[1:]:
        if not line:
            continue
        fields = line.split("\t")
        if fields[0] == "F":
            records.append((fields[1], int(fields[2]), int(fields[3], 16), []))
        elif fields[0] == "P":
            records[-1][3].append((int(fields[1]), fields[2], int(fields[3]), int(fields[4])))
        elif fields[0] == "D":
            records.append((fields[1], None, None, None))
        else:
            raise ValueError("%s: a record of kind %r" % (path, fields[0]))
    return records, int(head[1])


def join(list_path, discs_dir, to):
    """The game from the disc folders, as the list says; a fault names the file and disc."""
    records, _ = read_list(list_path)
    for install, size, crc, parts in records:
        target = os.path.join(to, *install.split("\\"))
        if size is None:
            os.makedirs(target, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        got = 0
        with open(target, "wb") as out:
            for disc, disc_path, offset, piece in parts:
                if offset != got:
                    raise ValueError("%s: a part at %d, not %d" % (install, offset, got))
                source = os.path.join(discs_dir, "disc%d" % disc, *disc_path.split("\\"))
                with open(source, "rb") as f:
                    block = f.read()
                if len(block) != piece:
                    raise ValueError("%s on disc %d: %d bytes, not %d" %
                                     (install, disc, len(block), piece))
                out.write(block)
                got += piece
        if got != size or crc32(target) != crc:
            raise ValueError("%s: not the file the list names (length or CRC-32)" % install)


def main(argv):
    if len(argv) >= 3 and argv[1] == "check":
        fault = tree_fault(argv[2], argv[3], argv[5:], argv[4])
        if fault:
            print(fault[1])
            return 1
        print(install_folder_limit(argv[2]))
        return 0
    options = dict(zip(argv[2::2], argv[3::2]))
    if len(argv) >= 2 and argv[1] == "lay":
        try:
            placed, count, sectors = lay(options["--game"], options["--discs"],
                                         int(options["--capacity-mb"]),
                                         options["--disc-folder"].replace("\\", "/"),
                                         options["--id-file"], options["--id-prefix"],
                                         options["--list-file"])
        except ValueError as error:
            print("%s: DISC_CAPACITY_MB='%s' is too small: %s" %
                  (options.get("--facts", "the facts"), options["--capacity-mb"], error),
                  file=sys.stderr)
            return 1
        for n in range(1, count + 1):
            print("disc %d: %d sectors estimated" % (n, sectors[n - 1]))
        return 0
    if len(argv) >= 2 and argv[1] == "join":
        try:
            join(options["--list"], options["--discs"], options["--to"])
        except (ValueError, OSError) as error:
            print(error, file=sys.stderr)
            return 1
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""A player's CD-ROM drive, modelled: what a trace of block reads costs it, and its floor.

A trace is a list of reads in the order the drive served them, each (first block, blocks), in
2,048-byte blocks of the image. The figures are a typical 48x CAV drive's:
- Speed: 1x is 75 blocks a second (ECMA-130 / ISO/IEC 10149, mode 1: 150 KiB/s). A CAV drive
  turns the disc at one speed, so the data passes the head faster the farther out it lies: the
  rated 48x at the outer edge of the program area (radius 58 mm), 48 x 25 / 58, about 20x, at
  its inner edge (radius 25 mm; both radii from ECMA-130's disc geometry). The spiral holds the
  same length of track per block, so a block's radius grows with the square root of the area
  before it, up to 333,000 blocks (74 minutes, 650 MB).
- Access: 85 ms on average and 150 ms across the full stroke, the access times the makers'
  data sheets of 48x ATAPI drives state (the average one over the third of the stroke that
  random accesses cover on average). Between them the head's time grows with the square root
  of the distance, as for any head that accelerates and then brakes.
- Spin-up: about 1.5 s from rest to the rated speed, those data sheets' figure too.
- Buffer: 128 KiB, BUFFER blocks, the buffer those data sheets give.
- Read-ahead: those data sheets state the buffer, not how far the drive reads on; a drive reads
  on past a request until its buffer is full, so READ_AHEAD is taken as the whole buffer. The
  buffer keeps the latest blocks the drive read from the disc, read ahead or asked for.

Every block of a read is served on its own: one the system has had before comes from its file
cache, which holds far more than a first run reads; one the drive's buffer holds comes from
there; both cost nothing, and the head stays where it was. The rest is read from the disc in
runs of adjacent blocks: the head goes to a run's first block (one average access for the first
run of the trace; after that nothing when it is there already, else a seek, or for a run a
little further on, reading on to it when that is quicker) and passes the run's blocks at the
speed of their radius; after a read's last run the drive reads READ_AHEAD blocks on into the
buffer and stops after them. The read-ahead is charged in full, as though the host asked for
nothing more until the drive had done it; a host that asks sooner saves part of it.

The drive is charged once for the spin-up, which is the same for every layout. The floor of a
trace is what the same reads would cost had the disc laid out every block they take in the order
they are first taken, in one forward sweep from the lowest of them: the layout this drive reads
fastest.

A whole install reads each disc it needs in turn, each from rest: one disc change between two is
the next disc's spin-up and first access (DISC_CHANGE). Its floor reads every block of the game
once, in one forward sweep per disc, with the same disc changes (install()).
"""

import collections
import math

BLOCK = 2048
ONE_X = 75.0  # blocks a second
MAX_SPEED = 48.0  # at the outer edge
INNER_RADIUS, OUTER_RADIUS = 25.0, 58.0  # mm, the program area
DISC_BLOCKS = 333000
SPIN_UP = 1.5  # s
AVERAGE_ACCESS, FULL_STROKE = 0.085, 0.150  # s
BUFFER = 64  # blocks
READ_AHEAD = BUFFER  # blocks: on until the buffer is full
# For two points taken at random on the stroke, the square root of their distance is 8/15 of
# the full stroke's on average (E[sqrt|x - y|] for x, y uniform on [0, 1]): the shortest access
# follows from that, the average access and the full stroke.
_MEAN_SQRT = 8.0 / 15.0
SHORTEST_ACCESS = (AVERAGE_ACCESS - FULL_STROKE * _MEAN_SQRT) / (1 - _MEAN_SQRT)


def radius(block):
    """The radius in mm at which a block lies."""
    share = min(max(block, 0), DISC_BLOCKS) / DISC_BLOCKS
    return math.sqrt(INNER_RADIUS ** 2 + (OUTER_RADIUS ** 2 - INNER_RADIUS ** 2) * share)


def speed(block):
    """The drive's speed, in blocks a second, where a block lies."""
    return ONE_X * MAX_SPEED * radius(block) / OUTER_RADIUS


def transfer(first, count):
    """Seconds to read count blocks from first on, each at the speed where it lies."""
    if count <= 0:
        return 0.0
    # A block passes in 1 / speed, and the speed grows with the radius, whose square grows with
    # the blocks before it: summed over a read, that is the radii's difference times a constant.
    # A sweep over a whole disc speeds up from 20x to 48x along it, so no one speed stands for
    # it. Blocks past the spiral's end (a read-ahead off its edge) pass at the outer speed.
    start, end = min(max(first, 0), DISC_BLOCKS), min(max(first + count, 0), DISC_BLOCKS)
    per_mm = 2.0 * DISC_BLOCKS * OUTER_RADIUS / (
        ONE_X * MAX_SPEED * (OUTER_RADIUS ** 2 - INNER_RADIUS ** 2))
    return per_mm * (radius(end) - radius(start)) + (count - (end - start)) / speed(DISC_BLOCKS)


def seek(from_block, to_block):
    """Seconds to move the head between two blocks and find the second."""
    stroke = abs(radius(to_block) - radius(from_block)) / (OUTER_RADIUS - INNER_RADIUS)
    return SHORTEST_ACCESS + (FULL_STROKE - SHORTEST_ACCESS) * math.sqrt(stroke)


class Drive:
    """The drive's state along a trace: where the head is, what its buffer holds, what it cost."""

    def __init__(self):
        self.head = None  # the block under the head: the one after the last read
        self.buffer = collections.OrderedDict()  # the blocks it holds, the latest read last
        self.seconds = SPIN_UP
        self.seeks = 0
        self.buffered = 0  # blocks served from the buffer

    def move_to(self, block):
        """The head to BLOCK: an access, a seek, or reading on to it where that is quicker."""
        if self.head is None:
            self.seconds += AVERAGE_ACCESS
        elif block != self.head:
            there = seek(self.head, block)
            if block > self.head and transfer(self.head, block - self.head) <= there:
                self.read(self.head, block - self.head)
                return
            self.seconds += there
            self.seeks += 1
        self.head = block

    def read(self, first, count):
        """COUNT blocks from FIRST read from the disc into the buffer; the head is there."""
        self.seconds += transfer(first, count)
        for block in range(first, first + count):
            self.buffer[block] = True
            self.buffer.move_to_end(block)
        while len(self.buffer) > BUFFER:
            self.buffer.popitem(last=False)
        self.head = first + count

    def serve(self, blocks):
        """One read's blocks that the file cache lacks, in order."""
        runs = []  # [first, count] of the blocks the buffer lacks
        for block in blocks:
            if block in self.buffer:
                self.buffered += 1
            elif runs and runs[-1][0] + runs[-1][1] == block:
                runs[-1][1] += 1
            else:
                runs.append([block, 1])
        for first, count in runs:
            self.move_to(first)
            self.read(first, count)
        if runs:
            self.read(self.head, READ_AHEAD)


def _serve(reads):
    """The drive after READS, each a list of blocks; and the blocks in the order first read."""
    seen = {}  # the system's file cache, in the order it was filled
    drive = Drive()
    for blocks in reads:
        new = [b for b in blocks if b not in seen]
        drive.serve(new)
        seen.update(dict.fromkeys(new))
    return drive, list(seen)


def charge(trace, cached=frozenset()):
    """What the drive costs for a trace: {blocks, seeks, buffered, seconds, floor}.

    blocks counts the distinct blocks read; seeks the accesses after the first; buffered the
    blocks the drive's buffer served; seconds and floor include the spin-up, which is the same
    for every layout. CACHED: blocks the system's file cache holds before the trace begins (the
    directories it read as the disc went in), which cost nothing and are no part of the floor.
    """
    reads = [range(first, first + count) for first, count in trace]
    if cached:
        reads = [[b for b in blocks if b not in cached] for blocks in reads]
    drive, order = _serve(reads)
    floor = SPIN_UP
    if order:
        # The lowest block once: a whole disc's trace holds hundreds of thousands.
        lowest = min(order)
        place = {block: lowest + i for i, block in enumerate(order)}
        floor = _serve([[place[b] for b in blocks] for blocks in reads])[0].seconds
    return {"blocks": len(order), "seeks": drive.seeks, "buffered": drive.buffered,
            "seconds": drive.seconds, "floor": floor}


def after_spin_up(figures):
    """The modelled time and the floor past the spin-up, and their ratio."""
    seconds = figures["seconds"] - SPIN_UP
    floor = figures["floor"] - SPIN_UP
    return seconds, floor, (seconds / floor if floor else 1.0)


# A disc change: the next disc spins up from rest and the head finds its first block, the
# figures a fresh Drive charges as it serves its first read.
DISC_CHANGE = SPIN_UP + AVERAGE_ACCESS


def install(discs):
    """What the drive costs for a whole install, and its floor: {discs, changes, blocks,
    game_blocks, unread, seeks, buffered, seconds, floor}, seconds and floor past the first
    disc's spin-up.

    DISCS: each disc the install reads, in the order they go in, as (trace, game) or (trace,
    game, cached): the reads served from it, the runs [(first, count)...] that the game's files
    take there, and the blocks the file cache held before (charge()). Each
    disc is charged from rest, so each after the first costs a disc change (DISC_CHANGE). The
    floor is each disc's own (charge()): the same reads with every block they take laid out in
    one forward sweep in the order first read, which reads every block of the game there once,
    with the same changes between the discs. unread counts the game's blocks no read took.
    """
    figures = {"discs": len(discs), "changes": max(len(discs) - 1, 0), "blocks": 0,
               "game_blocks": 0, "unread": 0, "seeks": 0, "buffered": 0, "seconds": 0.0,
               "floor": 0.0}
    for trace, game, *cached in discs:
        charged = charge(trace, *cached)
        for key in ("blocks", "seeks", "buffered", "seconds", "floor"):
            figures[key] += charged[key]
        wanted = set()
        for first, count in game:
            wanted.update(range(first, first + count))
        for first, count in trace:
            wanted.difference_update(range(first, first + count))
        wanted.difference_update(*cached)
        figures["game_blocks"] += sum(count for _, count in game)
        figures["unread"] += len(wanted)
    if discs:
        figures["seconds"] -= SPIN_UP
        figures["floor"] -= SPIN_UP
    return figures

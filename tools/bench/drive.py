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
- Read-ahead: the drive goes on reading READ_AHEAD blocks past a request into its buffer of
  BUFFER blocks (128 KiB, the buffer those data sheets give), which keeps the latest of what it
  read and read ahead. A read that begins within the read-ahead past the last one, or in the
  buffer, finds its blocks there or on their way, and costs no seek.

The drive is charged once for the spin-up; then one average access to the first block; for
every later read, a seek when it starts outside the read-ahead, and the transfer of every block
the head passes, at the speed of its radius. A block read earlier in the trace is served by the
system's file cache, which holds far more than a first run reads: it costs nothing. The floor
of the same trace is the spin-up, one access and every block read once, where it lies.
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
READ_AHEAD = 16  # blocks
BUFFER = 64  # blocks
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
    # The speed changes by well under a part in a thousand across any one read of ours.
    return count / speed(first + count / 2.0) if count > 0 else 0.0


def seek(from_block, to_block):
    """Seconds to move the head between two blocks and find the second."""
    stroke = abs(radius(to_block) - radius(from_block)) / (OUTER_RADIUS - INNER_RADIUS)
    return SHORTEST_ACCESS + (FULL_STROKE - SHORTEST_ACCESS) * math.sqrt(stroke)


def charge(trace):
    """What the drive costs for a trace: {blocks, seeks, seconds, floor}.

    blocks counts the distinct blocks read; seeks the accesses after the first; seconds and
    floor include the spin-up, which is the same for every layout.
    """
    seen = set()
    head = None  # the block after the last one read: where the read-ahead goes on
    buffered = collections.OrderedDict()  # the blocks the buffer holds, the latest last
    seconds = SPIN_UP
    seeks = 0
    for first, count in trace:
        new = [b for b in range(first, first + count) if b not in seen]
        if not new:
            continue  # the file cache
        start, end = new[0], new[-1] + 1
        if head is None:
            seconds += AVERAGE_ACCESS
        elif 0 <= start - head <= READ_AHEAD:
            seconds += transfer(head, start - head)  # the blocks passed on the way
        elif start not in buffered:
            seconds += seek(head, start)
            seeks += 1
        seconds += transfer(start, end - start)
        seen.update(range(start, end))
        head = end
        for block in range(start, end + READ_AHEAD):
            buffered[block] = True
            buffered.move_to_end(block)
        while len(buffered) > BUFFER:
            buffered.popitem(last=False)
    floor = SPIN_UP + (AVERAGE_ACCESS if seen else 0.0)
    floor += sum(1.0 / speed(b) for b in seen)
    return {"blocks": len(seen), "seeks": seeks, "seconds": seconds, "floor": floor}


def after_spin_up(figures):
    """The modelled time and the floor past the spin-up, and their ratio."""
    seconds = figures["seconds"] - SPIN_UP
    floor = figures["floor"] - SPIN_UP
    return seconds, floor, (seconds / floor if floor else 1.0)

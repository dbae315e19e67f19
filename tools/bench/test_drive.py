"""The drive model on hand-made traces: what each block of a read costs, where the head goes."""

import unittest

import drive

RA = drive.READ_AHEAD
T = drive.transfer


def start(first):
    """The spin-up, the first access and one block read at FIRST with its read-ahead."""
    return drive.SPIN_UP + drive.AVERAGE_ACCESS + T(first, 1) + T(first + 1, RA)


class DriveTest(unittest.TestCase):
    def test_one_sweep_costs_its_floor(self):
        # The first read's read-ahead holds the rest of the sweep.
        figures = drive.charge([(40, 1), (41, 12), (53, 10), (63, 4)])
        self.assertAlmostEqual(figures["seconds"], start(40), places=9)
        self.assertEqual((figures["blocks"], figures["seeks"], figures["buffered"]), (27, 0, 26))
        self.assertAlmostEqual(figures["seconds"], figures["floor"], places=9)
        self.assertAlmostEqual(drive.after_spin_up(figures)[2], 1.0, places=6)
        # About 20x near the inner edge, 48x at the outer one.
        self.assertAlmostEqual(T(40, 1), 1 / (75 * 20.7), places=5)
        self.assertAlmostEqual(drive.speed(drive.DISC_BLOCKS), 75 * 48)

    def test_a_jump_away_and_back_is_two_seeks_and_a_reread_is_free(self):
        # The artwork, the program that lies 600 MB out, the artwork again (the file cache), and
        # a file that the first read-ahead held, since pushed out of the buffer.
        far = 300000
        figures = drive.charge([(50, 10), (far, 13), (50, 10), (90, 1)])
        self.assertEqual((figures["blocks"], figures["seeks"]), (24, 2))
        there = drive.seek(60 + RA, far)
        back = drive.seek(far + 13 + RA, 90)
        self.assertGreater(there, 0.14)
        self.assertAlmostEqual(there, back, places=3)
        first = drive.SPIN_UP + drive.AVERAGE_ACCESS + T(50, 10) + T(60, RA)
        self.assertAlmostEqual(figures["seconds"], first + there + T(far, 13) + T(far + 13, RA) +
                               back + T(90, 1) + T(91, RA), places=9)
        # Laid out in the order read, the program's blocks would have been in that read-ahead.
        self.assertAlmostEqual(figures["floor"], first, places=9)

    def test_every_block_of_a_read_is_served_where_it_lies(self):
        # A read that begins in the buffer takes the rest from the disc where the head is.
        figures = drive.charge([(1000, 1), (1040, 100)])
        self.assertAlmostEqual(figures["seconds"], start(1000) + T(1065, 75) + T(1140, RA),
                               places=9)
        self.assertEqual((figures["seeks"], figures["buffered"]), (0, 25))
        # Once the head has gone far out, the same read pays the seek back whether its first
        # block was read ahead before (1010) or not (1020): the buffer holds the latest reads.
        far = 300000
        for first in (1010, 1020):
            with self.subTest(first=first):
                figures = drive.charge([(1000, 1), (far, 1), (first, 200)])
                self.assertEqual(figures["seeks"], 2)
                self.assertAlmostEqual(
                    figures["seconds"], start(1000) + drive.seek(1001 + RA, far) + T(far, 1) +
                    T(far + 1, RA) + drive.seek(far + 1 + RA, first) + T(first, 200) +
                    T(first + 200, RA), places=9)
                self.assertEqual(figures["buffered"], 0)

    def test_buffered_blocks_cost_nothing_and_leave_the_head_where_it_was(self):
        # Reads the buffer serves, slipped in before a read where the head stands.
        after = (1001 + RA, 4)
        alone = drive.charge([(1000, 1), after])
        self.assertAlmostEqual(alone["seconds"], start(1000) + T(1001 + RA, 4) + T(1005 + RA, RA),
                               places=9)
        for hits in ([(1030, 2)], [(1001, RA)], [(1050, 3), (1002, 5)]):
            with self.subTest(hits=hits):
                figures = drive.charge([(1000, 1)] + hits + [after])
                self.assertEqual(figures["seeks"], 0)
                self.assertAlmostEqual(figures["seconds"], alone["seconds"], places=9)

    def test_the_read_ahead_fills_the_buffer(self):
        head = 101 + RA
        # next read: its cost past the first read's, and whether it seeks
        for first, cost, seeks in (
                (100 + RA, 0.0, 0),  # the last block read ahead
                (head, T(head, 1) + T(head + 1, RA), 0),  # where the head stopped
                (head + 5, T(head, 5) + T(head + 5, 1) + T(head + 6, RA), 0),  # read on to
                (head + 500, drive.seek(head, head + 500) + T(head + 500, 1) +
                 T(head + 501, RA), 1)):  # too far to read on to
            with self.subTest(first=first):
                figures = drive.charge([(100, 1), (first, 1)])
                self.assertEqual(figures["seeks"], seeks)
                self.assertAlmostEqual(figures["seconds"], start(100) + cost, places=9)
        # The data sheets give the buffer; the drive reads on until it is full.
        self.assertEqual(drive.READ_AHEAD, drive.BUFFER)
        self.assertEqual(drive.BUFFER * drive.BLOCK, 128 * 1024)

    def test_a_read_costs_the_sum_of_its_pieces_however_long(self):
        # From 20x at the inner edge to 48x at the outer one: a sweep over the whole disc at one
        # speed, its middle's, would be off by several per cent. Past the end, the outer speed.
        for first, count in ((0, drive.DISC_BLOCKS), (100000, 150000),
                             (drive.DISC_BLOCKS - 500, 1000)):
            with self.subTest(first=first, count=count):
                pieces = sum(T(b, 100) for b in range(first, first + count, 100))
                self.assertAlmostEqual(T(first, count), pieces, places=9)
        self.assertAlmostEqual(T(drive.DISC_BLOCKS + 5, 75 * 48), 1.0, places=9)


class InstallTest(unittest.TestCase):
    """A whole install over discs against one sweep of its reads per disc and the changes."""

    def test_each_disc_from_rest_with_its_own_sweep_for_floor(self):
        disc1 = ([(200, 30), (230, 64), (294, 6)], [(200, 100)])
        # The identification file first, 23 blocks before the game.
        disc2 = ([(16, 1), (40, 100)], [(40, 100)])
        one = drive.install([disc1])
        self.assertEqual((one["discs"], one["changes"], one["blocks"], one["game_blocks"],
                          one["unread"]), (1, 0, 100, 100, 0))
        # Read as laid out, in one sweep: its floor, reads split as they were.
        self.assertAlmostEqual(one["seconds"], drive.AVERAGE_ACCESS + T(200, 30) + T(230, RA) +
                               T(294, 6) + T(300, RA), places=9)
        self.assertAlmostEqual(one["seconds"], one["floor"], places=9)
        two = drive.install([disc1, disc2])
        self.assertEqual((two["discs"], two["changes"], two["blocks"], two["game_blocks"]),
                         (2, 1, 201, 200))
        self.assertEqual(drive.DISC_CHANGE, drive.SPIN_UP + drive.AVERAGE_ACCESS)
        # Disc 2 from rest; the identification file's read-ahead holds the game's first 41
        # blocks, the rest read on from there; in the floor the game follows it at once.
        self.assertAlmostEqual(two["seconds"] - one["seconds"], drive.DISC_CHANGE + T(16, 1) +
                               T(17, RA) + T(81, 59) + T(140, RA), places=9)
        self.assertAlmostEqual(two["floor"] - one["floor"], drive.DISC_CHANGE + T(16, 1) +
                               T(17, RA) + T(81, 36) + T(117, RA), places=9)

    def test_a_game_read_out_of_its_order_costs_seeks_its_floor_does_not(self):
        far = 200000
        game = [(1000, 50), (far, 50)]
        in_order = drive.install([([(1000, 50), (far, 50)], game)])
        turned = drive.install([([(far, 50), (1000, 50)], game)])
        self.assertAlmostEqual(turned["floor"], in_order["floor"], places=9)
        self.assertAlmostEqual(in_order["floor"], drive.AVERAGE_ACCESS + T(1000, 50) +
                               T(1050, RA), places=9)
        self.assertEqual((in_order["seeks"], turned["seeks"]), (1, 1))
        self.assertGreater(in_order["seconds"], in_order["floor"] + 0.1)
        self.assertGreater(turned["seconds"], in_order["seconds"])

    def test_blocks_cached_before_the_install_cost_nothing_and_are_no_floor(self):
        # The directories, read as the disc went in (18 to 20), read again between the
        # installer's own file and the game: no seek to them, and the floor has them not.
        trace = [(100, 100), (18, 3), (200, 50)]
        cached = drive.install([(trace, [(200, 50)], frozenset(range(18, 21)))])
        self.assertEqual((cached["blocks"], cached["seeks"]), (150, 0))
        self.assertAlmostEqual(cached["seconds"], drive.AVERAGE_ACCESS + T(100, 100) +
                               T(200, RA), places=9)
        self.assertAlmostEqual(cached["seconds"], cached["floor"], places=9)
        cold = drive.install([(trace, [(200, 50)])])
        self.assertEqual((cold["blocks"], cold["seeks"]), (153, 2))

    def test_what_the_reads_leave_out(self):
        # A file of the game never read, and a disc whose share is empty files alone, which is
        # still found: its change and its identification file.
        figures = drive.install([([(1000, 50)], [(1000, 50), (1060, 5)]), ([(16, 1)], [])])
        self.assertEqual((figures["game_blocks"], figures["unread"], figures["changes"]),
                         (55, 5, 1))
        self.assertAlmostEqual(figures["floor"], drive.AVERAGE_ACCESS + T(1000, 50) +
                               T(1050, RA) + drive.DISC_CHANGE + T(16, 1) + T(17, RA), places=9)


if __name__ == "__main__":
    unittest.main()

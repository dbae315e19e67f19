"""The drive model on hand-made traces: a sweep, a jump back, a read inside the read-ahead."""

import unittest

import drive


class DriveTest(unittest.TestCase):
    def test_one_sweep_costs_its_floor(self):
        figures = drive.charge([(40, 1), (41, 12), (53, 10), (63, 4)])
        self.assertEqual((figures["blocks"], figures["seeks"]), (27, 0))
        self.assertAlmostEqual(figures["seconds"], figures["floor"], places=6)
        # Spin-up, one access, 27 blocks at about 20x near the inner edge.
        self.assertAlmostEqual(figures["floor"], 1.5 + 0.085 + 27 / (75 * 20.7), places=3)
        self.assertAlmostEqual(drive.after_spin_up(figures)[2], 1.0, places=4)

    def test_a_jump_back_is_a_seek_and_a_reread_is_free(self):
        # The artwork first, then the program that lies 600 MB out, then the artwork again and
        # a file past what the drive read ahead of it.
        far = 300000
        figures = drive.charge([(50, 10), (far, 13), (50, 10), (90, 1)])
        self.assertEqual((figures["blocks"], figures["seeks"]), (24, 2))
        there = drive.seek(60, far)
        back = drive.seek(far + 13, 90)
        self.assertGreater(there, 0.14)
        self.assertAlmostEqual(there, back, places=4)
        self.assertAlmostEqual(figures["seconds"] - figures["floor"], there + back, places=3)
        # Farther out the same blocks pass faster: 48x at the edge.
        self.assertAlmostEqual(drive.speed(drive.DISC_BLOCKS), 75 * 48)

    def test_what_the_buffer_still_holds_costs_no_seek(self):
        # Read ahead of the first read, then passed over: still in the buffer, not after it.
        held = drive.charge([(20, 1), (35, 14), (22, 2), (49, 1)])
        self.assertEqual(held["seeks"], 0)
        evicted = drive.charge([(20, 1), (35, 14), (100, 40), (200, 40), (22, 2)])
        self.assertEqual(evicted["seeks"], 3)

    def test_read_inside_the_read_ahead(self):
        ahead = drive.charge([(100, 4), (104 + drive.READ_AHEAD, 4)])
        beyond = drive.charge([(100, 4), (105 + drive.READ_AHEAD, 4)])
        self.assertEqual(ahead["seeks"], 0)
        self.assertEqual(beyond["seeks"], 1)
        # The blocks skipped inside the read-ahead pass the head all the same.
        gap = drive.transfer(104, drive.READ_AHEAD)
        self.assertAlmostEqual(ahead["seconds"] - ahead["floor"], gap, places=6)
        self.assertGreater(beyond["seconds"] - beyond["floor"], drive.SHORTEST_ACCESS)


if __name__ == "__main__":
    unittest.main()

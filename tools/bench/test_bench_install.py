"""The installer's reads as the whole-install bench derives them from the list and block maps."""

import unittest

import bench_install

LIST, ID = "pf/LIST", "pf/ID"


def records(*extra):
    """A list as discs.read_list gives it: a small file, one cut over discs 1 and 2, an empty
    file, an empty folder, and one on disc 2 alone."""
    return [("a", 3000, 0, [(1, "pf\\a", 0, 3000)]),
            ("big", 5 * 2048 + 1, 0, [(1, "pf\\big", 0, 4096), (2, "pf\\big", 4096, 6145)]),
            ("e", 0, 0, [(1, "pf\\e", 0, 0)]),
            ("folder", None, None, None),
            ("z", 6144, 0, [(2, "pf\\z", 0, 6144)])] + list(extra)


BLOCKS = {1: {LIST: (17, 3), ID: (19, 1), "pf/a": (21, 2), "pf/big": (23, 2)},
          2: {ID: (16, 1), "pf/big": (18, 4), "pf/z": (30, 3), "pf/e2": (0, 0)},
          3: {ID: (16, 1), "pf/e3": (0, 0)}}


class InstallerReadsTest(unittest.TestCase):
    def test_each_disc_in_turn_its_first_file_then_its_share_in_the_lists_order(self):
        reads = bench_install.installer_reads(records(), BLOCKS, LIST, ID, read_blocks=2)
        self.assertEqual(reads, [
            # The list whole, though longer than a read.
            (1, [(17, 3), (21, 2), (23, 2)], [(21, 2), (23, 2)]),
            # Each file from its start in reads of at most two blocks.
            (2, [(16, 1), (18, 2), (20, 2), (30, 2), (32, 1)], [(18, 4), (30, 3)])])

    def test_a_disc_holding_only_empty_files_is_still_found(self):
        # Disc 3 holds an empty file's part: the installer finds it by its identification file;
        # a disc of nothing the list names is never asked for.
        reads = bench_install.installer_reads(
            records(("e3", 0, 0, [(3, "pf\\e3", 0, 0)])), BLOCKS, LIST, ID, read_blocks=8)
        self.assertEqual(reads[1:],
                         [(2, [(16, 1), (18, 4), (30, 3)], [(18, 4), (30, 3)]),
                          (3, [(16, 1)], [])])
        only_disc_1 = [r for r in records() if all(p[0] == 1 for p in r[3] or [])]
        self.assertEqual([disc for disc, _, _ in bench_install.installer_reads(
            only_disc_1, BLOCKS, LIST, ID)], [1])


if __name__ == "__main__":
    unittest.main()

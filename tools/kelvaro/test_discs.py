"""Tests of the discs' planner: where the game's files go, the list, and the game joined again."""

import os
import tempfile
import unittest

from kelvaro import discs

FOLDER = "program files/house/game"
ID = FOLDER + "/GAMEID"
CAPACITY = 600  # sectors


def fresh(n):
    return [(ID, 12)]


def room_on_fresh_disc(path):
    disc = discs.Disc(CAPACITY)
    disc.add(ID, 12)
    return disc.room_for(FOLDER + "/" + path, 1)


class PlanTest(unittest.TestCase):
    def parts(self, entries):
        placed, count, sectors, folders = discs.plan(entries, CAPACITY, [fresh(1)], FOLDER, fresh)
        for n, used in enumerate(sectors, 1):
            self.assertLessEqual(used, CAPACITY, "disc %d" % n)
        return dict(placed), count, folders

    def test_where_each_file_goes(self):
        room = room_on_fresh_disc("a")
        sector = discs.SECTOR
        # name: (entries, the parts of "a" as (disc, offset, size), discs)
        cases = {
            "exactly full": ([("a", room * sector)], [(1, 0, room * sector)], 1),
            "one byte over goes whole to the next disc":
                ([("x", 1), ("a", (room - 1) * sector + 1)],
                 [(2, 0, (room - 1) * sector + 1)], 2),
            "cut across three discs": ([("a", 2 * room * sector + 5)],
                                       [(1, 0, room * sector), (2, room * sector, room * sector),
                                        (3, 2 * room * sector, 5)], 3),
            "an empty file": ([("a", 0)], [(1, 0, 0)], 1),
        }
        for name, (entries, want, count) in cases.items():
            with self.subTest(name):
                placed, got_count, _ = self.parts(entries)
                self.assertEqual(placed["a"], want)
                self.assertEqual(got_count, count)

    def test_an_empty_folder_lies_where_the_order_reaches(self):
        room = room_on_fresh_disc("a")
        placed, count, folders = self.parts([("a", room * discs.SECTOR), ("b", None)])
        self.assertIsNone(placed["b"])
        self.assertEqual((count, folders["b"]), (2, 2))

    def test_a_part_after_the_first_is_named_after_it(self):
        self.assertEqual([discs.part_path("d/a.bin", i) for i in range(3)],
                         ["d/a.bin", "d/a.bin.2", "d/a.bin.3"])
        room = room_on_fresh_disc("a")
        # The game's own "a.2" would lie where a's second part must.
        with self.assertRaisesRegex(ValueError, "a is cut over discs, and its part 2 cannot"):
            discs.plan([("a", 2 * room * discs.SECTOR), ("a.2", 1)], CAPACITY, [fresh(1)],
                       FOLDER, fresh)

    def test_a_disc_too_small_for_what_it_carries(self):
        with self.assertRaisesRegex(ValueError, "disc 1 holds"):
            discs.plan([], discs.FIXED_SECTORS, [fresh(1)], FOLDER, fresh)


class TreeTest(unittest.TestCase):
    def test_faults(self):
        # path below the game: the reason, or None
        cases = {
            "a b/c d.txt": None,
            "a/CON.txt": "for a device",
            "a/lpt9": "for a device",
            "a/x?.txt": "a character no Windows name may hold",
            "a/tab\tx": "a control character",
            "a/dot.": "ending in a dot or a space",
            "12345\\6789": "a character no Windows name may hold",
            "a" * 60 + "/" + "b" * 37 + "/c.bin": None,
            "a" * 60 + "/" + "b" * 37 + "/cd.bin": "longer than the 104 characters",
            "GAMEID": "a file the discs or the installer put",
        }
        for rel, reason in cases.items():
            with self.subTest(rel), tempfile.TemporaryDirectory() as game:
                open(os.path.join(game, "game.exe"), "w").close()
                os.makedirs(os.path.join(game, os.path.dirname(rel)), exist_ok=True)
                open(os.path.join(game, rel), "w").close()
                fault = discs.tree_fault(game, "game.exe", ["gameid", "FILES.TXT"],
                                         "program files\\x")
                if reason is None:
                    self.assertIsNone(fault)
                else:
                    self.assertEqual(fault[0], rel)
                    self.assertIn(reason, fault[1])

    def test_one_name_twice_and_no_game(self):
        with tempfile.TemporaryDirectory() as game:
            for name in ("Game.exe", "game.EXE"):
                open(os.path.join(game, name), "w").close()
            self.assertIn("has no kelvaro.exe in it", discs.tree_fault(game, "kelvaro.exe", [], "d")[1])
            self.assertIn("only in case", discs.tree_fault(game, "Game.exe", [], "d")[1])


class LayAndJoinTest(unittest.TestCase):
    def test_the_game_joined_again_and_a_bad_part_named(self):
        with tempfile.TemporaryDirectory() as tmp:
            game = os.path.join(tmp, "game")
            files = {"game.exe": os.urandom(3000), "data/big": os.urandom(1200 * 1024),
                     "data/empty": b"", "z/one": b"1"}
            for rel, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(game, rel)), exist_ok=True)
                with open(os.path.join(game, rel), "wb") as f:
                    f.write(data)
            os.makedirs(os.path.join(game, "y", "nothing"))
            out = os.path.join(tmp, "discs")
            # Discs 1 and 2 come laid out with what they carry besides the game.
            for n in (1, 2):
                os.makedirs(os.path.join(out, "disc%d" % n, FOLDER))
                with open(os.path.join(out, "disc%d" % n, ID), "wb") as f:
                    f.write(b"Game, DISK%d" % n)
            _, count, _ = discs.lay(game, out, 1, FOLDER, "GAMEID", "Game, DISK", "FILES.TXT")
            self.assertEqual(count, 3)
            for n in range(1, count + 1):
                with open(os.path.join(out, "disc%d" % n, ID), "rb") as f:
                    self.assertEqual(f.read(), b"Game, DISK%d" % n)
            listed = os.path.join(out, "disc1", FOLDER, "FILES.TXT")
            joined = os.path.join(tmp, "joined")
            discs.join(listed, out, joined)
            for rel, data in files.items():
                with open(os.path.join(joined, rel), "rb") as f:
                    self.assertEqual(f.read(), data, rel)
            self.assertTrue(os.path.isdir(os.path.join(joined, "y", "nothing")))

            records, _ = discs.read_list(listed)
            big = [r for r in records if r[0] == "data\\big"][0]
            # Discs copied into one folder keep every part: each lies under a name of its own.
            paths = [p[1] for p in big[3]]
            self.assertEqual(len(set(paths)), len(paths))
            disc, path, _, _ = big[3][-1]
            with open(os.path.join(out, "disc%d" % disc, *path.split("\\")), "r+b") as f:
                f.write(b"\0\0\0\0")
            with self.assertRaisesRegex(ValueError, r"data\\big: not the file the list names"):
                discs.join(listed, out, os.path.join(tmp, "again"))


if __name__ == "__main__":
    unittest.main()

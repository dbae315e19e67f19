"""Tests of the test command's closing lines, on a small recorded run.

Run: tests/harness/py -m unittest discover -s tests/harness -p test_summary.py
"""

import contextlib
import json
import os
import tempfile
import unittest

import summary

# What ctest lists: two architectures' fixtures and tests, labelled as WineTests.cmake labels
# them, and a unit test. The names say nothing of the architecture, so that only labels can.
TESTS = {"tests": [
    {"name": n, "properties": [{"name": "LABELS", "value": labels}] + extra}
    for n, labels, extra in [
        ("set_up_a", ["wine", "e2e", "wow64"], [{"name": "FIXTURES_SETUP", "value": ["a"]}]),
        ("menu_a", ["wine", "wow64"], []),
        ("first_run_a", ["e2e", "wow64"], []),
        ("recentfix_a", ["wine", "wow64"], []),
        ("set_up_b", ["wine", "e2e", "win32"], [{"name": "FIXTURES_SETUP", "value": ["b"]}]),
        ("menu_b", ["wine", "win32"], []),
        ("parse", ["unit"], []),
    ]]}

ONCE_XML = """<testsuite>
  <testcase name="parse" status="fail"><system-out>expected 1, got 2</system-out></testcase>
</testsuite>"""
ONCE_LOG = "1/1 Test #7: parse ............***Failed    0.01 sec\n"

# Wine's pass: menu_a failed once and passed on its second run; recentfix_a could not make a
# read-only folder for one row; the second architecture could not run at all.
WINE_XML = """<testsuite>
  <testcase name="set_up_a" status="run"><system-out>ready</system-out></testcase>
  <testcase name="menu_a" status="run"><system-out>ok: menu</system-out></testcase>
  <testcase name="first_run_a" status="run"><system-out>ok</system-out></testcase>
  <testcase name="recentfix_a" status="run"><system-out>--- no
row skipped: docs-read-only: no read-only folder can be made here (chattr refused)
all cases passed</system-out></testcase>
  <testcase name="set_up_b" status="notrun"><skipped/><system-out>skipped: no 32-bit code
</system-out></testcase>
  <testcase name="menu_b" status="notrun"><skipped/><system-out>skipped on this machine (win32): no 32-bit code</system-out></testcase>
</testsuite>"""
WINE_LOG = """1/6 Test #1: set_up_a .........   Passed    9.00 sec
    Start 2: menu_a
2/6 Test #2: menu_a ...........***Failed    3.00 sec
    Start 2: menu_a
2/6 Test #2: menu_a ...........   Passed    5.00 sec
3/6 Test #3: first_run_a ......   Passed    5.00 sec
"""


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.root = os.path.join(self.tmp.name, "wine")
        for arch in ("wow64", "win32"):
            os.makedirs(os.path.join(self.root, arch))
        with open(os.path.join(self.root, "win32", "skip"), "w") as f:
            f.write("no 32-bit code\n")

    def write(self, name, text):
        path = os.path.join(self.tmp.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def run_summary(self, *runs):
        args = ["--tests", self.write("tests.json", json.dumps(TESTS)), "--wine-root", self.root,
                "--archs", "wow64", "win32", "x64"]
        for xml, log in runs:
            args += ["--run", self.write(xml[0], xml[1]), self.write(log[0], log[1])]
        out = os.path.join(self.tmp.name, "out")
        with open(out, "w") as f, contextlib.redirect_stdout(f):
            status = summary.main(args)
        with open(out) as f:
            return status, f.read().splitlines()

    def test_recorded_run(self):
        status, lines = self.run_summary((("once.xml", ONCE_XML), ("once.log", ONCE_LOG)),
                                         (("wine.xml", WINE_XML), ("wine.log", WINE_LOG)))
        self.assertEqual(status, 1)  # the unit test failed
        self.assertEqual(lines, [
            "wow64: ran, 3 passed, 0 failed, 1 rows skipped",
            "win32: skipped, no 32-bit code",
            "x64: not selected in this run",
            "row skipped: recentfix_a (docs-read-only: no read-only folder can be made here "
            "(chattr refused))",
            "retried: menu_a (passed on the second run)",
            "tests: 4 passed, 1 failed, 2 skipped; 1 rows skipped",
        ])

    def test_passing_run_and_a_skip_where_the_architecture_ran(self):
        xml = WINE_XML.replace('status="run"><system-out>ok</system-out>',
                               'status="notrun"><skipped/><system-out>skipped: no /dev/fuse'
                               '</system-out>')
        status, lines = self.run_summary((("wine.xml", xml), ("wine.log", "")))
        self.assertEqual(status, 0)
        self.assertIn("wow64: ran, 2 passed, 0 failed, 1 skipped, 1 rows skipped", lines)
        self.assertIn("skipped: first_run_a (no /dev/fuse)", lines)
        self.assertNotIn("retried", "\n".join(lines))

    def test_no_test_ran_fails(self):
        status, lines = self.run_summary()
        self.assertEqual(status, 1)
        self.assertEqual(lines[-1], "tests: 0 passed, 0 failed, 0 skipped; 0 rows skipped")


if __name__ == "__main__":
    unittest.main()

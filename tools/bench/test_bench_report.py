"""Tests of bench_report.py: the report redone from raw figures, the ratios it draws, the method
it states, and the start-up stages it reads from Wine's trace.

Run: tests/harness/py -m unittest discover -s tools/bench
"""

import json
import os
import tempfile
import unittest
from unittest import mock

import bench_report


def runs(*times, paint=True):
    return [{"paint": t if paint else None, "window": t - 5, "closed": "yes", "error": None}
            for t in times]


def raw_figures(floor_module="C:\\users\\u\\Temp\\bare_relocation.exe"):
    """Raw figures as tools/bench writes them, small: three rounds of each start."""
    idle = {"cpu": 0.12, "switches": 600, "server": 0.3}
    return {
        "arch": "x64", "win_build": "/b/x64", "toolchain": "mingw-x86_64",
        "native_build": "/b/native", "machine": [["CPU", "test"]], "clock_tick_ms": 10,
        "sizes": [{"tree": "/b/w", "how": "i686", "rows": [
            ["start.exe", 20000, "KERNEL32.dll"], ["recentfix.exe", None, "not built"],
            ["bare window (floor)", 10000, "KERNEL32.dll"]],
            "signed": [["start.exe", 20000, 21816, 1816], ["uninstall.exe", None, 103576, 1816]]}],
        "art": {"files": ["back.bmp"], "bytes": 100},
        "method": {"timed_rounds": 3, "warmup_rounds": 2, "poll_ms": 1, "debug": "-all",
                   "screen": "1024x768x24", "traced_starts": 3,
                   "trace_debug": "+timestamp,+relay,+loaddll", "trace_seconds": 20,
                   "settle_seconds": 2, "idle_seconds": 10, "hovers": 5},
        "wine": {"prefix": "/p", "kind": "win64", "boot_seconds": 12.0, "spot": [224, 200],
                 "spot_on_screen": [512, 381], "menu_colour": [1, 2, 3],
                 "bare_colour": [0x23, 0x8C, 0x5A]},
        "first_paint": {"menu": runs(100, 120, 110), "bare": runs(100, 100, 100)},
        "stages": {"traced": ["user32.EndPaint"],
                   "menu": [{"entry": 5.0, "class": 10.0, "window": 20.0, "painted": 50.0},
                            {"entry": 7.0, "class": 12.0, "window": 22.0, "painted": 60.0},
                            {"entry": 6.0, "class": 11.0, "window": 21.0}],
                   "bare": [{"entry": 4.0}] * 3},
        "relocation": {
            "disc": "/d", "files": 7, "copied": ["back.bmp"], "copy_painted": True,
            "runs": {"relocated": runs(330, 300, 360), "floor": runs(300, 300, 300),
                     "direct": runs(150, 150, 150)},
            "copy": {"module": "C:\\users\\u\\Temp\\start.exe", "cwd": "E:\\"},
            "floor_copy": {"module": floor_module}, "floor_in_temp": True},
        "idle_menu": dict(idle, hover_seen=True, hover_seconds=1.5, rss_before=900,
                          rss_after=900, gdi_before={"gdi": "40"}, gdi_after={"gdi": "40"}),
        "idle_bare": dict(idle),
        "sim": {"ticks": 10, "idle": {"installed": {n: 10 for n in (
            "RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey", "fopen", "fclose")}},
            "gdi": {"paints": 1, "steps": 2, "install_toggles": 0, "live_dcs": 0,
                    "max_live_dcs_between_messages": 1, "bitmaps": 6, "balanced": True,
                    "calls": {"BitBlt": 2}}},
        "load_at_end": [0.5, 0.5, 0.5],
    }


def figures_before_the_method(raw):
    """RAW as the bench wrote it before it recorded its method: the timed rounds, idle time and
    hover count on their own, each traced stage as a median alone."""
    method = raw.pop("method")
    raw.update(runs=method["timed_rounds"], idle_seconds=method["idle_seconds"],
               hovers=method["hovers"])
    raw["stages"].update(menu={"entry": 5.0, "painted": 50.0}, bare={"entry": 4.0})
    return raw


# Wine's trace of start.exe under wow64, cut down: the 64-bit loader's own start.exe maps and
# starts first, then the menu's process; the desktop's thread paints between.
WOW64_TRACE = r"""
1693.823:0024:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\start.exe" at 0000000140000000: builtin
1693.849:0024:Starting thread proc 0000000140003860 (arg=0000000067FF0000)
1693.858:00d0:trace:loaddll:build_module Loaded L"C:\\bench\\menu\\start.exe" at 00400000: native
1693.858:00d0:trace:relay:load_list L"RelayInclude" = L"user32.RegisterClassExA;user32.CreateWindowExA;user32.EndPaint"
1693.916:00d0:Starting thread proc 004014A0 (arg=003F1000)
1694.094:00d8:Call user32.EndPaint(00010020,0021e870) ret=140005019
1694.094:00d8:Ret  user32.EndPaint() retval=00000001 ret=140005019
1694.115:00d0:Call user32.RegisterClassExA(0070fbf0) ret=00402fef
1694.123:00d0:Call user32.CreateWindowExA(00040000,0000c02a,00405580 "Kelvaro - Ombrevale") ret=004030f0
1694.146:00d0:Call user32.EndPaint(0002004a,0070f290) ret=00403370
1694.146:00d0:Ret  user32.EndPaint() retval=00000001 ret=00403370
1694.170:00d0:Ret  user32.EndPaint() retval=00000001 ret=00403370
""".strip().splitlines()


def row(text, first_cell):
    """The cells of the table row that starts with first_cell."""
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip("|").split("|")]
        if cells[0] == first_cell:
            return cells
    raise AssertionError("no row %r in the report" % first_cell)


class ReportTest(unittest.TestCase):
    def test_relocation_road_against_its_floor_and_the_direct_start(self):
        text = bench_report.render(raw_figures())
        cells = row(text[text.index("### The relocation road"):], "first paint")
        # Medians 330, 300 and 150; the rounds' own ratios 1.10, 1.00, 1.20.
        self.assertEqual(cells[1:], ["330.0 (300.0 to 360.0, n=3)", "300.0 (300.0 to 300.0, n=3)",
                                     "150.0 (150.0 to 150.0, n=3)", "1.10", "1.10", "2.20"])
        self.assertIn("it took the road", text)

    def test_sizes_signed_as_shipped_where_recorded(self):
        text = bench_report.render(raw_figures())
        text = text[text.index("Signed as shipped"):]
        self.assertEqual(row(text, "start.exe")[1:], ["20000", "21816", "1816"])
        self.assertEqual(row(text, "uninstall.exe")[1:],
                         ["- (signed when made)", "103576", "1816"])
        old = raw_figures()
        del old["sizes"][0]["signed"]
        self.assertNotIn("Signed as shipped", bench_report.render(old))

    def test_first_paint_against_the_bare_window(self):
        cells = row(bench_report.render(raw_figures()), "first paint")
        self.assertEqual(cells[3:], ["1.10", "1.10"])

    def test_a_floor_that_stayed_on_the_disc_is_called_out(self):
        text = bench_report.render(raw_figures(floor_module="E:\\bare_relocation.exe"))
        self.assertIn("it did NOT relocate, so it is no floor", text)

    def test_a_road_without_a_paint_is_timed_to_the_window(self):
        raw = raw_figures()
        raw["relocation"]["runs"]["relocated"] = runs(330, 300, 360, paint=False)
        cells = row(bench_report.render(raw), "window visible (no paint seen)")
        self.assertEqual(cells[4], "%.2f" % (325 / 295))

    def test_stages_are_medians_of_each_starts_own_spans(self):
        # The third traced start of the menu ended before its first paint.
        text = bench_report.render(raw_figures())
        text = text[text.index("Where the time goes"):]
        for stage, menu, bare in (
                ("image mapped to entry point (imports loaded and attached)", "6", "4"),
                ("entry to class registered", "5", "-"),
                ("CreateWindowExA to first EndPaint", "34 (n=2 of 3)", "-"),
                ("image mapped to first EndPaint", "55 (n=2 of 3)", "-")):
            with self.subTest(stage):
                self.assertEqual(row(text, stage)[1:], [menu, bare])

    def test_the_method_is_stated_as_recorded(self):
        for figure, value, said in (
                ("timed_rounds", 7, "7 timed rounds after 2 warm-up rounds"),
                ("warmup_rounds", 4, "3 timed rounds after 4 warm-up rounds"),
                ("poll_ms", 5, "sampled about every 5 ms with GetPixel"),
                ("debug", "warn+all", ", WINEDEBUG=warn+all."),
                ("screen", "800x600x16", "own Xvfb 800x600x16"),
                ("traced_starts", 5, "on 5 traced starts of each"),
                ("trace_debug", "+timestamp,+relay", "(WINEDEBUG=+timestamp,+relay, relay"),
                ("trace_seconds", 9, "not ended within 9 s"),
                ("settle_seconds", 4, "after its first paint and 4 s more,"),
                ("idle_seconds", 30, "### Idle for 30 s"),
                ("hovers", 40, "around 40 hover changes")):
            with self.subTest(figure):
                raw = raw_figures()
                raw["method"][figure] = value
                self.assertIn(said, bench_report.render(raw))

    def test_figures_without_a_method_say_it_is_unknown(self):
        text = bench_report.render(figures_before_the_method(raw_figures()))
        self.assertIn("before the bench recorded its method", text)
        for said in ("on an unrecorded number of traced starts of each (WINEDEBUG unrecorded,",
                     "after its first paint and an unrecorded wait,",
                     "### Idle for 10 s", "around 5 hover changes"):
            self.assertIn(said, text)
        for guess in ("warm-up rounds, which", "3 traced starts", "s more,", "WINEDEBUG=",
                      "Xvfb 1024", "about every"):
            self.assertNotIn(guess, text)
        # Its stages were kept as medians alone.
        self.assertEqual(row(text, "image mapped to first EndPaint")[1:], ["50", "-"])

    def test_stage_marks_in_the_programs_own_thread(self):
        for case, lines, image, marks in (
                ("wow64: Wine's start.exe starts the menu", WOW64_TRACE,
                 r"C:\bench\menu\start.exe",
                 {"entry": 58, "class": 257, "window": 265, "painted": 288}),
                ("the path as Wine prints it, in another case", WOW64_TRACE,
                 r"c:\Bench\MENU\start.exe",
                 {"entry": 58, "class": 257, "window": 265, "painted": 288}),
                ("cut short before its first paint", WOW64_TRACE[:9],
                 r"C:\bench\menu\start.exe", {"entry": 58, "class": 257, "window": 265}),
                ("another program's image", WOW64_TRACE, r"C:\bench\bare_window.exe", {})):
            with self.subTest(case):
                found = bench_report.stage_marks(lines, image)
                self.assertEqual({k: round(v) for k, v in found.items()}, marks)

    def test_the_report_is_redone_beside_its_raw_figures(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "raw-x64.json")
            with open(path, "w") as f:
                json.dump(raw_figures(), f)
            with mock.patch("sys.stdout"), mock.patch("sys.stderr"):
                self.assertEqual(bench_report.main(path), 0)
            with open(os.path.join(tmp, "report-x64.md")) as f:
                self.assertEqual(f.read(), bench_report.render(raw_figures()))


if __name__ == "__main__":
    unittest.main()

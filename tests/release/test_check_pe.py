"""Tests of check-pe against small images written here, one fault each.

Run: tests/harness/py -m unittest discover -s tests/release
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK_PE = os.path.join(HERE, "check-pe")


def image(machine=0x14C, magic=0x10B, subsystem=2, dlls=(b"KERNEL32.dll",), pad=0, flags=0):
    """A PE image with one section holding the import table that names `dlls` (None: no
    import table at all)."""
    opt_size = 224 if magic == 0x10B else 240
    pe, raw, rva = 0x40, 0x200, 0x1000
    # The section: import descriptors of 20 bytes each, a zero one last, then the names.
    listed = dlls or ()
    body = bytearray(20 * (len(listed) + 1))
    for i, dll in enumerate(listed):
        struct.pack_into("<I", body, 20 * i + 12, rva + len(body))
        body += dll + b"\0"
    body += b"\0" * pad

    data = bytearray(raw)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, pe)
    data[pe:pe + 4] = b"PE\0\0"
    struct.pack_into("<HH", data, pe + 4, machine, 1)
    struct.pack_into("<HH", data, pe + 20, opt_size, flags)
    opt = pe + 24
    struct.pack_into("<H", data, opt, magic)
    struct.pack_into("<H", data, opt + 68, subsystem)
    if dlls is not None:
        directories = opt + (112 if magic == 0x20B else 96)
        struct.pack_into("<II", data, directories + 8, rva, len(body))
    struct.pack_into("<8sIIII", data, opt + opt_size, b".idata", len(body), rva, len(body), raw)
    return bytes(data + body)


class CheckPeTest(unittest.TestCase):
    def check(self, data, *args):
        with tempfile.NamedTemporaryFile(suffix=".exe", delete=False) as f:
            f.write(data)
        try:
            run = subprocess.run([sys.executable, CHECK_PE, *args, f.name], capture_output=True,
                                 text=True)
        finally:
            os.unlink(f.name)
        return run.returncode, run.stdout

    def test_each_fault_fails_and_a_sound_program_passes(self):
        amd64 = dict(machine=0x8664, magic=0x20B)
        cases = [
            ("a sound 32-bit program", image(), [], 0, "imports KERNEL32.dll"),
            ("a sound 64-bit program", image(**amd64), ["--machine", "amd64"], 0, "amd64 GUI"),
            ("a 64-bit program checked as 32-bit", image(**amd64), [], 1, "want i386"),
            ("a 32-bit program checked as 64-bit", image(), ["--machine", "amd64"], 1,
             "want amd64"),
            ("a console program", image(subsystem=3), [], 1, "not a GUI program"),
            ("a foreign library", image(dlls=(b"KERNEL32.dll", b"libstdc++-6.dll")), [], 1,
             "imports libstdc++-6.dll"),
            ("over the size limit", image(pad=4096), ["--max-bytes", "4096"], 1, "over 4096"),
            ("no import table", image(dlls=None), [], 1, "no import table"),
            ("an empty import table", image(dlls=()), [], 1, "an empty import table"),
            ("not a program", b"MZ" + b"\0" * 10, [], 1, "FAIL"),
            ("read whole from removable media", image(flags=0x0402), ["--run-from-swap"], 0,
             "i386 GUI"),
            ("not read whole from removable media", image(flags=0x0002), ["--run-from-swap"], 1,
             "not marked IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP"),
        ]
        for name, data, args, want, says in cases:
            with self.subTest(name):
                status, out = self.check(data, *args)
                self.assertEqual(status, want, out)
                self.assertIn(says, out)


if __name__ == "__main__":
    unittest.main()

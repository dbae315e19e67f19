"""Tests of check-pe against small images written here, one fault each.

Run: tests/harness/py -m unittest discover -s tests/release
"""

import os
import struct
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK_PE = os.path.join(HERE, "check-pe")
SOUND = {b"KERNEL32.dll": ("GetLastError", "Sleep")}


def image(machine=0x14C, magic=0x10B, subsystem=2, version=(4, 0), dlls=SOUND, pad=0,
          signature=0, flags=0x102):
    """A PE image with one section holding an import table of `dlls`, {name: functions}, each
    function a name or an ordinal number (None: no import table at all); `signature` bytes of
    certificate table after it; `flags` the file header's characteristics."""
    wide = magic == 0x20B
    opt_size = 240 if wide else 224
    pe, raw, rva = 0x40, 0x200, 0x1000
    listed = list((dlls or {}).items())
    # The section: import descriptors of 20 bytes each and a zero one, then for each library its
    # lookup table (thunks, a zero one last), its functions' hint and name, and its name.
    body = bytearray(20 * (len(listed) + 1))
    thunk, ordinal_flag = (8, 1 << 63) if wide else (4, 1 << 31)
    for i, (dll, functions) in enumerate(listed):
        lookup = len(body)
        body += bytes(thunk * (len(functions) + 1))
        for j, function in enumerate(functions):
            if isinstance(function, int):
                value = ordinal_flag | function
            else:
                value = rva + len(body)
                body += b"\0\0" + function.encode() + b"\0" + b"\0" * (len(function) % 2 == 0)
            struct.pack_into("<Q" if wide else "<I", body, lookup + thunk * j, value)
        struct.pack_into("<III", body, 20 * i + 12, rva + len(body), rva + lookup, 0)
        struct.pack_into("<I", body, 20 * i, rva + lookup)
        body += dll + b"\0"
    body += b"\0" * pad
    body += bytes(-len(body) % 0x200)

    data = bytearray(raw)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, pe)
    data[pe:pe + 4] = b"PE\0\0"
    struct.pack_into("<HH", data, pe + 4, machine, 1)
    struct.pack_into("<HH", data, pe + 20, opt_size, flags)
    opt = pe + 24
    struct.pack_into("<H", data, opt, magic)
    struct.pack_into("<II", data, opt + 32, 0x1000, 0x200)
    struct.pack_into("<HH", data, opt + 48, *version)
    struct.pack_into("<II", data, opt + 56, rva + len(body), raw)
    struct.pack_into("<H", data, opt + 68, subsystem)
    directories = opt + (112 if wide else 96)
    struct.pack_into("<I", data, directories - 4, 16)
    if dlls is not None:
        struct.pack_into("<II", data, directories + 8, rva, 20 * (len(listed) + 1))
    if signature:
        struct.pack_into("<II", data, directories + 32, raw + len(body), signature)
    struct.pack_into("<8sIIII", data, opt + opt_size, b".idata", len(body), rva, len(body), raw)
    struct.pack_into("<I", data, opt + opt_size + 36, 0xC0000040)
    return bytes(data + body + bytes(signature))


class CheckPeTest(unittest.TestCase):
    def check(self, data, *args):
        with tempfile.NamedTemporaryFile(suffix=".exe", delete=False) as f:
            f.write(data)
        try:
            run = subprocess.run([CHECK_PE, *args, f.name], capture_output=True, text=True)
        finally:
            os.unlink(f.name)
        return run.returncode, run.stdout + run.stderr

    def test_each_fault_fails_and_a_sound_program_passes(self):
        amd64 = dict(machine=0x8664, magic=0x20B)
        kernel32 = b"KERNEL32.dll"
        cases = [
            ("a sound 32-bit program", image(), [], 0, "imports from KERNEL32.dll"),
            ("a sound 64-bit program", image(version=(5, 2), **amd64), ["--machine", "amd64"], 0,
             "amd64 GUI for Windows XP64"),
            ("a 64-bit program checked as 32-bit", image(**amd64), [], 1, "want i386"),
            ("a 32-bit program checked as 64-bit", image(), ["--machine", "amd64"], 1,
             "want amd64"),
            ("a console program", image(subsystem=3), [], 1, "not a GUI program"),
            ("a foreign library", image(dlls={**SOUND, b"libstdc++-6.dll": ("_Znwj",)}), [], 1,
             "imports libstdc++-6.dll"),
            ("over the size limit", image(pad=4096), ["--max-bytes", "4096"], 1, "over 4096"),
            ("signed, within the limit and its signatures", image(signature=1024),
             ["--max-bytes", "1536", "--signature-bytes", "1024"], 0, "signed"),
            ("signed, over the limit and its signatures", image(signature=2048),
             ["--max-bytes", "1536", "--signature-bytes", "1024"], 1, "over 2560 (signed)"),
            ("no import table", image(dlls=None), [], 1, "no import table"),
            ("an empty import table", image(dlls={}), [], 1, "an empty import table"),
            ("not a program", b"MZ" + b"\0" * 10, [], 1, "FAIL"),
            # The floor: Windows 98 and NT 4 for i386, XP x64 (5.2) for amd64.
            ("a subsystem version newer than NT 4", image(version=(5, 1)), [], 1,
             "subsystem version 5.1, newer than 4.0"),
            ("a subsystem version newer than XP x64", image(version=(6, 0), **amd64),
             ["--machine", "amd64"], 1, "subsystem version 6.0, newer than 5.2"),
            ("a Vista call", image(dlls={kernel32: ("Sleep", "GetTickCount64")}), [], 1,
             "GetTickCount64 (KERNEL32.dll, first in Windows Vista, on no 9x Windows)"),
            ("an NT-only call on the floor with 98", image(dlls={kernel32: ("CreateFileW",)}),
             [], 1, "CreateFileW (KERNEL32.dll, first in Windows NT3.1, on no 9x Windows)"),
            ("the same call on a floor of NT 4 alone", image(dlls={kernel32: ("CreateFileW",)}),
             ["--floor", "NT4"], 0, "for Windows NT4"),
            ("a call the table does not know", image(dlls={kernel32: ("Sleep", "NtMystery")}),
             [], 1, "does not know: NtMystery (KERNEL32.dll)"),
            ("an ordinal the table does not know", image(dlls={b"SHELL32.dll": (680,)}), [], 1,
             "does not know: #680 (SHELL32.dll)"),
            ("a floor no Windows has", image(), ["--floor", "98 NT5"], 1, "NT5 is no Windows"),
            ("read whole from removable media", image(flags=0x0402), ["--run-from-swap"], 0,
             "i386 GUI"),
            ("not read whole from removable media", image(flags=0x0002), ["--run-from-swap"], 1,
             "not marked IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP"),
            # The shipped programs' table: each one's limits, libraries, line of Windows and mark.
            ("the menu, read whole, within its limit", image(flags=0x0402, pad=20000),
             ["--program", "start"], 0, "i386 GUI for Windows 98 / NT4"),
            ("the menu over its 24 KiB", image(flags=0x0402, pad=24576), ["--program", "start"],
             1, "over 24576"),
            ("the 64-bit menu within its 48 KiB", image(flags=0x0402, pad=40000, version=(5, 2),
                                                        **amd64),
             ["--machine", "amd64", "--program", "start"], 0, "amd64 GUI"),
            ("the menu signed, within its limit and its signatures",
             image(flags=0x0402, pad=24100, signature=3000), ["--program", "start"], 0, "signed"),
            ("the menu not read whole", image(), ["--program", "start"], 1,
             "not marked IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP"),
            ("the game need not be read whole", image(), ["--program", "game"], 0, "i386 GUI"),
            ("the menu importing COM",
             image(flags=0x0402, dlls={**SOUND, b"ole32.dll": ("CoCreateInstance",)}),
             ["--program", "start"], 1, "imports ole32.dll"),
            ("the installer importing COM, on the floor's NT line alone, read whole",
             image(flags=0x0402, dlls={**SOUND, b"ole32.dll": ("CoCreateInstance",),
                         kernel32: ("CreateFileW",)}), ["--program", "setup"], 0,
             "for Windows NT4"),
            ("a limit beside the table's", image(), ["--program", "start", "--max-bytes", "9"], 2,
             "takes its --max-bytes from the table"),
            ("a program the table does not know", image(), ["--program", "helper"], 2,
             "invalid choice: 'helper'"),
        ]
        for name, data, args, want, says in cases:
            with self.subTest(name):
                status, out = self.check(data, *args)
                self.assertEqual(status, want, out)
                self.assertIn(says, out)


if __name__ == "__main__":
    unittest.main()

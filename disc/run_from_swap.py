"""Marks a Windows program to be read whole into memory before it runs from removable media.

    python3 run_from_swap.py PROGRAM

makensis runs it on the installer's stub (!packhdr) before it adds its data and checksum: the
installer runs from disc 1, and with one drive the player takes disc 1 out for disc 2 while it
runs; Windows would otherwise page its code in from whatever disc is in the drive by then.
"""

import struct
import sys

IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP = 0x0400


def main(path):
    with open(path, "r+b") as f:
        data = f.read(4096)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
            sys.exit("%s: not a Windows program" % path)
        # The COFF header follows the signature; its Characteristics are its last two bytes.
        at = pe + 4 + 18
        flags = struct.unpack_from("<H", data, at)[0] | IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP
        f.seek(at)
        f.write(struct.pack("<H", flags))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])

"""Marks a Windows program to be read whole from removable media before it runs, in place.

    run_from_swap.py PROGRAM

Sets IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP in the COFF header (Windows then copies the whole
image from a CD-ROM to the page file before the program starts, so a read error refuses the
start instead of crashing the running program at the page it hits, and an ejected disc cannot
pull pages from under it) and writes the image's checksum again over the changed header. GNU
ld has no option for the flag; this runs after the link, before signing.
"""

import struct
import sys

REMOVABLE_RUN_FROM_SWAP = 0x0400


def checksum(data, field):
    """The PE image checksum: 16-bit words summed with their carries folded in, the checksum
    field itself taken as zero, plus the file's length."""
    padded = bytes(data[:field]) + b"\0\0\0\0" + bytes(data[field + 4:])
    if len(padded) % 2:
        padded += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return ((total & 0xFFFF) + (total >> 16) + len(data)) & 0xFFFFFFFF


def main(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        sys.exit("%s: not a PE image" % path)
    characteristics = pe + 4 + 18
    (flags,) = struct.unpack_from("<H", data, characteristics)
    struct.pack_into("<H", data, characteristics, flags | REMOVABLE_RUN_FROM_SWAP)
    field = pe + 24 + 64  # the optional header's CheckSum, at the same place in PE32 and PE32+
    (old,) = struct.unpack_from("<I", data, field)
    if old:
        struct.pack_into("<I", data, field, checksum(data, field))
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])

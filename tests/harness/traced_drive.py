#!/usr/bin/python3
"""A player's drive for tests and bench: an image through FUSE, reads traced, blocks scratched.

    tests/harness/traced_drive.py IMAGE MOUNTPOINT TRACE [--fail FIRST+COUNT ...]

Mounts MOUNTPOINT holding one file, the image under its own name, read-only. Every read that
reaches it is appended to TRACE as one line "FIRST COUNT", in 2,048-byte blocks of the image,
in the order served; a read that touches a failing range gets EIO, as a scratch gives, and is
traced all the same. Reads bypass the kernel's cache (direct I/O), so whatever reads the image
through this mount (fuseiso, which gives Wine the disc's files) is seen read by read. Runs in
the foreground until SIGTERM or SIGINT, and unmounts on its way out, whatever ends it.
Debian's python3-pyfuse3 runs it, hence the system's Python.
"""

import argparse
import errno
import os
import signal
import stat
import sys

import pyfuse3
import trio

BLOCK = 2048
FILE_INODE = pyfuse3.ROOT_INODE + 1


def block_range(text):
    first, _, count = text.partition("+")
    return int(first), int(count or 1)


class Drive(pyfuse3.Operations):
    def __init__(self, image, trace, failing):
        super().__init__()
        self.name = os.path.basename(image).encode()
        self.fd = os.open(image, os.O_RDONLY)
        self.size = os.fstat(self.fd).st_size
        self.trace = open(trace, "a", buffering=1)
        self.failing = failing

    def attributes(self, inode):
        entry = pyfuse3.EntryAttributes()
        entry.st_ino = inode
        if inode == pyfuse3.ROOT_INODE:
            entry.st_mode, entry.st_nlink, entry.st_size = stat.S_IFDIR | 0o555, 2, 0
        else:
            entry.st_mode, entry.st_nlink, entry.st_size = stat.S_IFREG | 0o444, 1, self.size
        entry.st_blksize = BLOCK
        entry.st_blocks = (entry.st_size + 511) // 512
        entry.attr_timeout = entry.entry_timeout = 3600
        return entry

    async def getattr(self, inode, ctx=None):
        if inode not in (pyfuse3.ROOT_INODE, FILE_INODE):
            raise pyfuse3.FUSEError(errno.ENOENT)
        return self.attributes(inode)

    async def lookup(self, parent, name, ctx=None):
        if parent != pyfuse3.ROOT_INODE or name != self.name:
            raise pyfuse3.FUSEError(errno.ENOENT)
        return self.attributes(FILE_INODE)

    async def opendir(self, inode, ctx):
        if inode != pyfuse3.ROOT_INODE:
            raise pyfuse3.FUSEError(errno.ENOTDIR)
        return inode

    async def readdir(self, inode, start, token):
        if start == 0:
            pyfuse3.readdir_reply(token, self.name, self.attributes(FILE_INODE), 1)

    async def open(self, inode, flags, ctx):
        if inode != FILE_INODE:
            raise pyfuse3.FUSEError(errno.EISDIR)
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise pyfuse3.FUSEError(errno.EROFS)
        return pyfuse3.FileInfo(fh=inode, direct_io=True)

    async def read(self, fh, offset, size):
        size = max(0, min(size, self.size - offset))
        if size == 0:
            return b""
        first = offset // BLOCK
        count = (offset + size + BLOCK - 1) // BLOCK - first
        self.trace.write("%d %d\n" % (first, count))
        for bad, length in self.failing:
            if first < bad + length and bad < first + count:
                raise pyfuse3.FUSEError(errno.EIO)
        return os.pread(self.fd, size, offset)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("image")
    parser.add_argument("mountpoint")
    parser.add_argument("trace")
    parser.add_argument("--fail", action="append", default=[], type=block_range,
                        metavar="FIRST+COUNT", help="blocks whose reads fail with EIO")
    args = parser.parse_args()
    drive = Drive(args.image, args.trace, args.fail)
    options = set(pyfuse3.default_options)
    options.update({"fsname=traced_drive", "ro"})
    options.discard("default_permissions")
    pyfuse3.init(drive, args.mountpoint, options)

    async def serve():
        # A signal ends the loop; the unmount below runs on every way out of it.
        async with trio.open_nursery() as nursery:
            nursery.start_soon(pyfuse3.main)
            with trio.open_signal_receiver(signal.SIGTERM, signal.SIGINT) as signals:
                async for _ in signals:
                    nursery.cancel_scope.cancel()
                    break

    try:
        trio.run(serve)
    finally:
        pyfuse3.close(unmount=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Sets the time stamp in a PE file's header to SOURCE_DATE_EPOCH.

    stamp_pe_time.py FILE

makensis runs it on the installer's header (!packhdr), which otherwise keeps
the time at which NSIS's stub was built. Without SOURCE_DATE_EPOCH the file
is left as it is.
"""
import os
import struct
import sys

epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
if epoch:
    with open(sys.argv[1], "r+b") as f:
        header = f.read(0x40)
        if header[:2] != b"MZ":
            sys.exit(f"{sys.argv[1]}: not a PE file")
        pe = struct.unpack_from("<I", header, 0x3C)[0]
        f.seek(pe)
        if f.read(4) != b"PE\0\0":
            sys.exit(f"{sys.argv[1]}: not a PE file")
        f.seek(pe + 8)  # IMAGE_FILE_HEADER.TimeDateStamp
        f.write(struct.pack("<I", int(epoch) & 0xFFFFFFFF))

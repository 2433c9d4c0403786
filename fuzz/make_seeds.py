#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

The seeds are the worked examples of the engine and of RFC 1321, encoded in
each target's input layout (see the comment at the top of each *_fuzz.cpp).
Run it again after changing a layout; regression inputs saved next to the
seeds (regress-*) are left alone.
"""
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"

IMEI, MEID = 0, 1
WIDE = 2  # the step takes four bytes


def step_bytes(step):
    return struct.pack("<i", step)


def write(target, name, data):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def check_char():
    texts = [b"35145805000001", b"49015420323751", b"00000000000000", b"99999999999999",
             b"351458050000012", b"3514580500000123", b"1234567890123", b"3514580500000A",
             b"35 45805000001", "\u4e00" * 7, b"A0000000002329", b"AF0123450ABCDE",
             b"af0123450abcde", b"ffffffffffffff", b"A000000000232", b"A00000000023291",
             b"F" * 17, b"F" * 18]
    for i, text in enumerate(texts):
        if isinstance(text, str):
            text = text.encode("gbk")
        write("check_char", f"seed-{i:02}", text)


def advance():
    cases = [
        (10, b"35145805000001", 1), (10, b"35145805000001", -5), (10, b"35145805000001", 0),
        (10, b"00000000000009", 1), (10, b"09999999999999", 1), (10, b"99999999999999", 1),
        (10, b"10000000000000", -1), (10, b"00000000000000", -1), (10, b"00000000000001", 2147483647),
        (10, b"00000000000000", -2147483648), (10, b"123456789012345678901234567890", 1),
        (10, b"AB999", 1), (10, b"AB0999", 1), (10, b"AB100", -1), (10, b"00AB99", 1),
        (10, b"12A34", 1), (10, b"AB000", -1), (10, b"12A", 1), (10, b"-1", -1), (10, b"-0", -1),
        (10, b"0-5", 1), (10, b"", 1), (10, b"0", -1), (10, b"9", 1),
        (16, b"A0000000000001", 1), (16, b"a0000000000001", 1), (16, b"A0000000000001", -5),
        (16, b"0000000000000F", 1), (16, b"0FFF", 1), (16, b"FFFFFFFFFFFFFF", 1),
        (16, b"10000000000000", -1), (16, b"00000000000010", -1), (16, b"-1", 47), (16, b"-1", 50),
        (16, b"", -1), (16, b"G", 1), (16, "\u4e00".encode("gbk") + b"12", 3),
        (16, b"A0000000\x81a1234", 1), (16, b"A0000000\x81A1234", -1),
    ]
    for i, (radix, text, step) in enumerate(cases):
        flags = WIDE | (1 if radix == 16 else 0)
        write("advance", f"seed-{i:02}", bytes([flags]) + step_bytes(step) + text)


def generate():
    # start, mode, step, copies, columns, quantity
    cases = [
        (b"35145805000001", IMEI, 1, 2, 3, 5), (b"35145805000001", IMEI, -1, 1, 4, 4),
        (b"A0000000002329", MEID, 1, 1, 2, 3), (b"35145805000001", IMEI, 1, 1, 5, 1),
        (b"35145805000001", IMEI, 1, 3, 2, 2), (b"35145805000001", IMEI, 1, 1, 5, 0),
        (b"123", IMEI, 1, 1, 3, 3), (b"99999999999998", IMEI, 1, 1, 3, 5),
        (b"FFFFFFFFFFFFFE", MEID, 1, 2, 3, 7), (b"00000000000002", IMEI, -1, 1, 1, 5),
        (b"AB998", IMEI, 1, 1, 2, 4), (b"3514 5805000001", IMEI, 7, -1, 0, 9),
    ]
    for i, (start, mode, step, copies, columns, quantity) in enumerate(cases):
        data = bytes([WIDE | mode]) + step_bytes(step)
        data += bytes([copies + 2, columns + 2]) + struct.pack("<H", quantity + 2) + bytes([63])
        write("generate", f"seed-{i:02}", data + start)
    # copies and columns of four bytes each
    wide = [(b"35145805000001", IMEI, 1, 2**31 - 1, 2**31 - 1, 300),
            (b"A0000000002329", MEID, -1, -2**31, -2**31, 17)]
    for i, (start, mode, step, copies, columns, quantity) in enumerate(wide):
        data = bytes([4 | WIDE | mode]) + step_bytes(step) + step_bytes(copies) + step_bytes(columns)
        data += struct.pack("<H", quantity + 2) + bytes([0])
        write("generate", f"seed-wide-{i}", data + start)


def completion():
    cases = [
        (IMEI, b"35145805000001\r\n3514580500000 2\r\n"), (IMEI, b"35145805000001"), (IMEI, b""),
        (IMEI, b"\r\n"), (IMEI, b"35145805000001\r\n\r\n35145805000002\r\n"),
        (IMEI, b"35145805000001\r\n\r\n"), (IMEI, b"35145805000001\t\r\n"),
        (IMEI, b"3514580500\xa1\xa10001\r\n"), (IMEI, b" 3 5 1 4 5 8 0 5 0 0 0 0 0 1 \r\n"),
        (IMEI, b"1234567890123\r\n"), (MEID, b"A0000000002329\r\na0000000002329\r\n"),
        (IMEI, b"35145805000001\n35145805000002\n"), (IMEI, b"35145805000001\r\r\n"),
        (IMEI, b"\xef\xbb\xbf35145805000001\r\n"), (IMEI, b"3514580500000\xb0 1\r\n\xb0"),
        (IMEI, b"3514580500\x000001\r\n35145805000001"),
        (IMEI, b"3514580500\xb0\xa10001\r\n"),
    ]
    for i, (mode, content) in enumerate(cases):
        write("completion", f"seed-{i:02}", bytes([mode]) + content)


def text_to_integer():
    texts = [b"12abc", b"\xa3\xad\xa3\xb5", b"4294967297", b"  +7", b"-2147483648", b"2147483648",
             b"12\xb0", b"\xa1\xa1\xa3\xab3", b"\t-0012", b"abc", b"", b"1e5", b"-1D-7", b"\xb0\xa1 5"]
    for i, text in enumerate(texts):
        write("text_to_integer", f"seed-{i:02}", text)


def md5():
    messages = [b"", b"a", b"abc", b"message digest", b"abcdefghijklmnopqrstuvwxyz",
                b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                b"1234567890" * 8]
    pieces = [1, 55, 56, 63, 64, 65, 0]
    for i, message in enumerate(messages):
        write("md5", f"seed-{i:02}", bytes([0]) + message)
        write("md5", f"seed-{i:02}-pieces", bytes([len(pieces)]) + bytes(pieces) + message * 3)


def info():
    # flags (bit 0: --meid), read block size less one, standard input
    cases = [
        (0, 63, b"351458050000012\r\n35-145805-000001-2\n3568680000414120\n351458050000013"),
        (0, 0, b"AF 01 23 45 0A BC DE C\r\naf0123450abcde\r\n29360 87365 0070 3710 0\r\n"),
        (1, 5, b"35145805000001\n351458050000012\n35145805000001A\n"),
        (0, 7, b"4294967296 00000000\n0000000000 16777216\n4294967295-16777215-3\n"),
        (0, 2, b"\n\r\n\r\r\n - \n12\n12345678901234567\nABCDEF0123456789ABCD\n"),
        (0, 15, b"3514580500000G\n35\t145805000001\n35145805\xa1\xa1000001\n\"\\\x00\x1b\xff\n"),
        (1, 31, b"351458050000012A\nAF0123450ABCDE0000\nAF0123450ABCDE0\n\xd2\xbb\xb6\xfe"),
        # the edges of the bytes that JSON takes as they are: 1F, 20, 7E, 7F, 80
        (0, 9, b"35\x1f145805000001\n35 145805000001\n35~145805000001\n35\x7f145805000001\n35\x80145805000001\n\x1f\n"),
        # a line too long for any identifier, between two that are not
        (0, 63, b"351458050000012\n" + b"3" * 300 + b"\r\n" + b"\x00" * 257 + b"\n1"),
    ]
    for i, (flags, block, content) in enumerate(cases):
        write("info", f"seed-{i:02}", bytes([flags, block]) + content)


def overlap():
    def body(value):
        return value.to_bytes(7, "little")

    def longer(first, step, count):
        return body(first) + step_bytes(step) + struct.pack("<I", count - 1)

    def shorter(first, step, count):
        return body(first) + step_bytes(step) + struct.pack("<H", count - 1)

    def on_longer(index, nudge, step, count):
        return struct.pack("<I", index) + struct.pack("<b", nudge) + step_bytes(step) + struct.pack("<H", count - 1)

    top = 16 ** 14 - 1
    cases = [
        (0, longer(0, 2, 10), shorter(1, 2, 10)),                  # even and odd bodies
        (0, longer(1, 3, 10), shorter(2, 5, 10)),                  # interleaved steps
        (0, longer(0, 4, 100), shorter(1, 6, 100)),                # a gcd that does not divide
        (8, longer(0, 3, 4), shorter(2, 5, 3)),                    # the solution just outside the hull
        (0, longer(20, -3, 5), shorter(0, 4, 6)),                  # a negative step
        (0, longer(7, 999, 1), shorter(1, 3, 5)),                  # count 1
        (1, longer(top, -1, 10), shorter(top - 19, 7, 3)),         # bodies near 16^14
        (4, longer(0, 2 ** 31 - 1, 2 ** 32), on_longer(12345, 0, -2 ** 31, 4)),  # steps near 2^31
        (4, longer(10 ** 13, 16, 2 ** 20), on_longer(77, -1, 24, 4095)),
        (3, longer(0, 1, 100), shorter(0, 1, 100)),                # IMEI and MEID
    ]
    for i, (flags, first, second) in enumerate(cases):
        write("overlap", f"seed-{i:02}", bytes([flags]) + first + second)


def serve_request():
    """A byte of parameters (port, loopback, words), then the text."""
    texts = [b"/batches?station=line%201&status=issued&page=2", b"/find?ids=351458050000012+35145805",
             b"127.0.0.1:8003", b"[::1]:8001", b"localhost:8000", b"evil.example:8000", b"%zz%00%4",
             b"zh-CN,zh;q=0.9,en;q=0.8", b"2026-12-17", b"a,b;c\r\nd", b"http://example.com/"]
    for i, text in enumerate(texts):
        write("serve_request", f"seed-{i:02}", bytes([i * 37 % 256]) + text)


if __name__ == "__main__":
    check_char()
    advance()
    generate()
    completion()
    text_to_integer()
    md5()
    info()
    overlap()
    serve_request()

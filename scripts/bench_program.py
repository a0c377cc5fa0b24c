#!/usr/bin/env python3
"""Edits fields of a Tarvo program chunk, for the benchmark's sounds.

    bench_program.py IN OUT EDIT...

IN is a program chunk as `tarvo-host chunk save <plugin> IN --program` writes it; OUT gets
the edited chunk, which `tarvo-host bench <plugin> --chunk OUT --program` restores. An EDIT
is CODE[@ORDER].FIELD=VALUE: the parameter-set block of type CODE (its first block of that
type, or the one whose third header word is ORDER), the parameter index FIELD, and either
an integer (the stored value: e.g. 5000 is 50.00 % for a two-decimal percentage) or, for an
enumeration or text field, :TEXT (the item text).

The blocks hold one field per parameter: an integer word, or for enumerations and texts a
length word L and L bytes of NUL-terminated text. A block does not say which form a field
has, so the text fields of the block types this script edits are listed here (the rows of
the product's parts); other block types are refused. Used by scripts/bench.sh only.
"""
import struct
import sys

# Parameter indexes stored in text form, per block type.
TEXT_FIELDS = {
    "SYG2": {1, 79, 80, 89, 95, 96, 101} | set(range(4, 28)) | set(range(52, 76)),
    "VFS0": {2},
    "VD01": {3},
    "VCH0": set(),
    "ML01": {2, 5},
    "ML02": {2, 5},
    "MRG0": {1, 4},
    "GOD2": set(),
    "ME03": set(),
    "GCN1": {2},
}


def fail(text):
    sys.stderr.write("bench_program: %s\n" % text)
    sys.exit(1)


def blocks(chunk):
    """(offset, code, size, order) of every block."""
    out, at = [], 0
    while at + 12 <= len(chunk):
        code, size, order = struct.unpack_from("<iii", chunk, at)
        if size < 12 or size % 4 or at + size > len(chunk):
            fail("block at byte %d has size %d" % (at, size))
        out.append((at, struct.pack(">i", code).decode("latin-1"), size, order))
        at += size
    if at != len(chunk):
        fail("%d bytes after the last block" % (len(chunk) - at))
    return out


def split_fields(body, code):
    """The block's fields as byte strings, in parameter order."""
    text = TEXT_FIELDS[code]
    fields, at, index = [], 0, 0
    while at < len(body):
        if index in text:
            (length,) = struct.unpack_from("<i", body, at)
            if length < 4 or length % 4 or at + 4 + length > len(body):
                fail("%s field %d: text length %d does not fit" % (code, index, length))
            fields.append(body[at:at + 4 + length])
            at += 4 + length
        else:
            fields.append(body[at:at + 4])
            at += 4
        index += 1
    return fields


def encode(code, field, value):
    if value.startswith(":"):
        if field not in TEXT_FIELDS[code]:
            fail("%s field %d holds an integer, not a text" % (code, field))
        raw = value[1:].encode("latin-1") + b"\0"
        raw += b"\0" * (-len(raw) % 4)
        return struct.pack("<i", len(raw)) + raw
    if field in TEXT_FIELDS[code]:
        fail("%s field %d holds a text (write :TEXT)" % (code, field))
    return struct.pack("<i", int(value))


def main(argv):
    if len(argv) < 3:
        fail("usage: bench_program.py IN OUT CODE[@ORDER].FIELD=VALUE...")
    chunk = bytearray(open(argv[1], "rb").read())
    for edit in argv[3:]:
        target, _, value = edit.partition("=")
        where, _, field = target.partition(".")
        code, _, order = where.partition("@")
        if code not in TEXT_FIELDS or not field.isdigit() or not value:
            fail("cannot apply %r" % edit)
        field = int(field)
        found = [b for b in blocks(chunk) if b[1] == code and (not order or b[3] == int(order))]
        if not found:
            fail("no %s block for %r" % (code, edit))
        at, _, size, order_word = found[0]
        fields = split_fields(bytes(chunk[at + 12:at + size]), code)
        if field >= len(fields):
            fail("%s has %d fields, not %d" % (code, len(fields), field + 1))
        fields[field] = encode(code, field, value)
        body = b"".join(fields)
        header = struct.pack("<iii", struct.unpack_from("<i", chunk, at)[0], 12 + len(body), order_word)
        chunk[at:at + size] = header + body
    open(argv[2], "wb").write(chunk)


if __name__ == "__main__":
    main(sys.argv)

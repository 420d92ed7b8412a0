#!/usr/bin/env python3
"""Compares two exports of one session, for check-in-ardour.sh.

    compare_renders.py A B FRAMES [MAX_SHIFT]
    compare_renders.py --self-test

Takes the last FRAMES stereo 32-bit float frames of each file (what follows
the header) and prints one line:
  "identical"                                        exit 0
  where they differ and the largest difference      exit 1
  "shifted N": B is A moved by a whole N frames      exit 3
(N > 0: B is N frames early against A; N < 0: late). A shift is named only
when every overlapping sample is bit-identical at that offset, |N| is at most
MAX_SHIFT (default 64) and the material does not repeat itself at that
offset (then any difference at the edges would pass for a shift).
"""

import math
import os
import sys
import tempfile
from array import array

FRAME_BYTES = 8  # stereo float32
SHIFTED = 3


def tail(path, frames):
    size = frames * FRAME_BYTES
    with open(path, "rb") as f:
        f.seek(0, os.SEEK_END)
        length = f.tell()
        f.seek(max(0, length - size))
        return f.read(size)


def floats(raw):
    values = array("f")
    values.frombytes(raw[: len(raw) - len(raw) % 4])
    if sys.byteorder != "little":
        values.byteswap()
    return values


def whole_shift(a, b, max_shift):
    """N when b[n] == a[n + N] for every overlapping frame, else None."""
    if len(a) != len(b):
        return None
    # Views, not slices: a slice of a render is a copy, one per offset tried.
    a, b = memoryview(a), memoryview(b)
    for size in range(1, max_shift + 1):
        cut = size * FRAME_BYTES
        if cut * 2 > len(a):
            break
        if b[:-cut] == a[cut:] and a[:-cut] != a[cut:]:
            return size
        if b[cut:] == a[:-cut] and b[:-cut] != b[cut:]:
            return -size
    return None


def describe_difference(a, b):
    first, largest = None, 0.0
    for i, (x, y) in enumerate(zip(floats(a), floats(b))):
        if x == y:
            continue
        d = abs(x - y)
        if first is None:
            first = i // 2
        if math.isnan(d):
            largest = d
        elif not math.isnan(largest):
            largest = max(largest, d)
    if first is None:
        return "differ in bits only (signed zeros or NaN payloads)"
    if math.isnan(largest) or math.isinf(largest):
        return "differ from frame %d, samples that are not finite" % first
    return "differ from frame %d, largest difference %.1f dBFS" % (first, 20 * math.log10(largest))


def compare(path_a, path_b, frames, max_shift=64):
    """(exit code, line) for two export files."""
    a, b = tail(path_a, frames), tail(path_b, frames)
    if min(len(a), len(b)) < frames * FRAME_BYTES:
        return 1, "shorter than %d frames: %d and %d bytes" % (frames, len(a), len(b))
    if a == b:
        return 0, "identical"
    shift = whole_shift(a, b, max_shift)
    if shift is not None:
        return SHIFTED, "shifted %d" % shift
    return 1, describe_difference(a, b)


def self_test():
    """Synthetic pairs: identical, shifted both ways, one sample off, too far
    shifted, and silence (which matches itself at every offset). The second
    file has a longer header: only the tail counts."""
    import random

    rng = random.Random(7)
    frames = 48000
    material = array("f", (rng.uniform(-0.5, 0.5) for _ in range(2 * (frames + 200))))
    header = b"RIFF\0\0\0\0WAVEfmt " + bytes(24) + b"data\0\0\0\0"

    def frames_from(start):
        return material[2 * start : 2 * (start + frames)]

    one_off = frames_from(100)
    one_off[2 * 30000 + 1] += 1e-6
    shifted_off = frames_from(116)
    shifted_off[2 * 20000] += 1e-3
    edge_off = frames_from(100)
    edge_off[0] = 0.25
    silence = array("f", bytes(4 * 2 * frames))
    silence_late = array("f", bytes(4 * 2 * frames))
    silence_late[-1] = 0.5
    cases = [
        ("identical", frames_from(100), frames_from(100), 0, "identical"),
        ("16 frames early", frames_from(100), frames_from(116), SHIFTED, "shifted 16"),
        ("16 frames late", frames_from(100), frames_from(84), SHIFTED, "shifted -16"),
        ("1 frame early", frames_from(100), frames_from(101), SHIFTED, "shifted 1"),
        ("64 frames late", frames_from(100), frames_from(36), SHIFTED, "shifted -64"),
        ("65 frames early", frames_from(100), frames_from(165), 1, "differ from frame 0"),
        ("one sample off", frames_from(100), one_off, 1, "differ from frame 30000"),
        ("16 early and one sample off", frames_from(100), shifted_off, 1, "differ from frame 0"),
        ("first sample off", frames_from(100), edge_off, 1, "differ from frame 0"),
        ("silence, one sample at the end", silence, silence_late, 1, "differ from frame 47999"),
        ("second file short", frames_from(100), frames_from(100)[: 2 * 1000], 1, "shorter than"),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, first, second, want_code, want_line in cases:
            paths = []
            for take, samples in (("a", first), ("b", second)):
                path = os.path.join(folder, take + ".wav")
                with open(path, "wb") as f:
                    f.write(header + (bytes(12) if take == "b" else b"") + samples.tobytes())
                paths.append(path)
            code, line = compare(paths[0], paths[1], frames)
            good = code == want_code and line.startswith(want_line)
            failures += not good
            print("%-5s %-32s %s (exit %d)" % ("ok:" if good else "FAIL:", name, line, code))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    code, line = compare(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) == 5 else 64)
    print(line)
    sys.exit(code)

#!/usr/bin/env python3
"""Checks on the diary maxims (data/maxims.txt): the record screen draws one
at random, puts the marker "◇" before it and stores it in a day's diary, a
fixed field of 302 bytes of Shift_JIS. Run from the repository root (CTest
does): python3 tools/test_maxims.py"""

import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAXIMS = os.path.join(ROOT, "data", "maxims.txt")

COUNT = 540
MIN_CHARS, MAX_CHARS = 5, 95
MIN_BYTES, MAX_BYTES = 10, 190
TAG_LIMIT = 12          # the whole "（…）", brackets included
TAGGED_RANGE = (180, 220)
MARKER = "◇"
DIARY_BYTES = 302

# A tag closes the line: the last opening bracket up to the closing one.
TAG = re.compile(r"[（(][^（(）)]*[）)]$")


def read_lines(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # raises on anything that is not UTF-8
    if text.startswith("\ufeff"):
        raise AssertionError("maxims.txt must not start with a byte-order mark")
    if "\r" in text:
        raise AssertionError("maxims.txt must use LF line ends only")
    if not text.endswith("\n"):
        raise AssertionError("maxims.txt must end with a line feed")
    return text[:-1].split("\n")


def line_faults(line):
    """Every reason one entry cannot be used as a diary maxim."""
    faults = []
    if not line.strip():
        return ["blank line"]
    if line != line.strip():
        faults.append("leading or trailing white space")
    if "\t" in line or any(ord(ch) < 0x20 for ch in line):
        faults.append("tab or control character")
    if line.startswith(MARKER):
        faults.append("starts with the maxim marker " + MARKER)
    if not MIN_CHARS <= len(line) <= MAX_CHARS:
        faults.append("%d characters, not %d to %d" % (len(line), MIN_CHARS, MAX_CHARS))
    try:
        size = len(line.encode("cp932"))
    except UnicodeEncodeError as e:
        faults.append("%r cannot be written in Shift_JIS" % line[e.start:e.end])
    else:
        if not MIN_BYTES <= size <= MAX_BYTES:
            faults.append("%d Shift_JIS bytes, not %d to %d" % (size, MIN_BYTES, MAX_BYTES))
    if line.endswith(("）", ")")):
        tag = TAG.search(line)
        if tag is None:
            faults.append("ends with a closing bracket that opens nowhere")
        elif len(tag.group()) > TAG_LIMIT:
            faults.append("tag %s longer than %d characters" % (tag.group(), TAG_LIMIT))
    return faults


def is_tagged(line):
    return line.endswith(("）", ")"))


class LineRules(unittest.TestCase):
    """The rules themselves, on made-up lines, so a broken rule cannot pass
    the shipped file by accident."""

    def test_cases(self):
        cases = [
            ("石の上にも三年", None),
            ("急がず、しかし休まず（ゲーテ）", None),
            ("ab", "characters"),
            ("あ" * 96, "characters"),
            ("abcdefgh", "Shift_JIS bytes"),          # 8 chars but only 8 bytes
            (MARKER + "転ばぬ先の杖", "marker"),
            ("継続は\t力なり", "tab"),
            ("明日は明日の風が吹く\U0001F600", "cannot be written"),
            ("学びて時にこれを習う（とても長い出典の名前です）", "tag"),
            ("括弧の閉じだけがある）", "opens nowhere"),
            (" 花より団子", "white space"),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                faults = line_faults(line)
                if expected is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertTrue(any(expected in f for f in faults), faults)


class ShippedMaxims(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lines = read_lines(MAXIMS)

    def test_count(self):
        self.assertEqual(len(self.lines), COUNT)

    def test_every_line_usable(self):
        bad = []
        for number, line in enumerate(self.lines, 1):
            for fault in line_faults(line):
                bad.append("line %d: %s: %s" % (number, fault, line))
        self.assertEqual(bad, [], "\n" + "\n".join(bad[:40]))

    def test_all_distinct(self):
        seen = {}
        repeats = []
        for number, line in enumerate(self.lines, 1):
            if line in seen:
                repeats.append("line %d repeats line %d: %s" % (number, seen[line], line))
            seen.setdefault(line, number)
        self.assertEqual(repeats, [], "\n" + "\n".join(repeats))

    def test_share_of_tagged_lines(self):
        tagged = sum(1 for line in self.lines if is_tagged(line))
        low, high = TAGGED_RANGE
        self.assertTrue(low <= tagged <= high,
                        "%d lines end with a tag, expected %d to %d" % (tagged, low, high))

    def test_longest_fits_the_diary_with_its_marker(self):
        longest = max(len((MARKER + line).encode("cp932")) for line in self.lines)
        self.assertLessEqual(longest, DIARY_BYTES)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=1).result
    sys.exit(0 if result.wasSuccessful() else 1)

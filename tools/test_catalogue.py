#!/usr/bin/env python3
"""Checks on the shipped drug catalogue (data/catalogue.tsv) and on the rules
of its generator. Run from the repository root (CTest does)."""

import os
import sys
import tempfile
import unicodedata
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_catalogue  # noqa: E402

CATALOGUE = os.path.join(ROOT, "data", "catalogue.tsv")
SOURCE_ZIP = os.path.join(ROOT, "..", "shared", "data-sources", make_catalogue.SOURCE_NAME)

TELLING_ROWS = [
    ("「山善」第二リン灰", "yamazendainirinhai"),
    ("5-FU注", "5"),
    ("ｱｾﾞﾗｽﾁﾝ塩酸塩錠｢日医工｣", "azerasuchinensanenjou０．５"),
    ("シャクヤク末Ｎ", "shakuyakumatsuＮ"),
    ("ﾚｷｯﾌﾟ錠", "rekitpujou"),
    ("膵外分泌機能検査用PFD内服液 ", "suigaibunpikinoukensayouＰＦ"),
]


def read_catalogue():
    with open(CATALOGUE, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # raises on anything that is not UTF-8
    lines = text.split("\n")
    assert lines[-1] == "", "file must end with a line feed"
    lines = lines[:-1]
    header = []
    while lines and lines[0].startswith("#"):
        header.append(lines.pop(0))
    return header, lines


class ShippedCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.header, cls.lines = read_catalogue()
        cls.entries = [tuple(line.split("\t")) for line in cls.lines]

    def test_header_names_source_and_date(self):
        joined = "\n".join(self.header)
        self.assertIn(make_catalogue.SOURCE_NAME, joined)
        self.assertIn("2024-03-21", joined)
        self.assertIn("make_catalogue.py", joined)

    def test_every_line_is_name_tab_key(self):
        for line in self.lines:
            self.assertFalse(line.startswith("#"), "comments only at the top")
            self.assertEqual(line.count("\t"), 1, repr(line))
            self.assertNotIn("\r", line)

    def test_count_uniqueness_and_lengths(self):
        self.assertEqual(len(self.entries), 14822)
        names = [name for name, _ in self.entries]
        self.assertEqual(len(set(names)), len(names))
        for name, key in self.entries:
            self.assertTrue(0 < len(name) <= 34, repr(name))
            self.assertLessEqual(len(key), 38, repr(key))

    def test_keys_are_lower_case_romaji(self):
        for name, key in self.entries:
            self.assertFalse(any("A" <= ch <= "Z" for ch in key), repr(key))

    def test_names_encode_in_shift_jis(self):
        # A registered name is stored in a Shift_JIS field.
        for name, _ in self.entries:
            name.encode("cp932")

    def test_telling_rows(self):
        index = {name: i for i, (name, _) in enumerate(self.entries, 1)}
        for name, key in TELLING_ROWS:
            with self.subTest(name=name):
                self.assertIn(name, index)
                self.assertEqual(self.entries[index[name] - 1][1], key)
        self.assertEqual(index["「山善」第二リン灰"], 1)

    def test_only_the_five_fu_key_reads_as_a_number(self):
        numeric = [e for e in self.entries if make_catalogue.reads_as_number(e[1])]
        self.assertEqual(numeric, [("5-FU注", "5")])

    def test_order_classes(self):
        classes = [make_catalogue.order_class(name) for name, _ in self.entries]
        self.assertEqual(classes, sorted(classes), "bracketed, letters/digits, kana, kanji")
        self.assertEqual(classes.count(0), 43)
        self.assertEqual(set(classes), {0, 1, 2, 3})

    def test_kana_names_follow_the_syllabary_across_widths(self):
        firsts = []
        widths = set()
        for name, _ in self.entries:
            if make_catalogue.order_class(name) != 2:
                continue
            ch = name[0]
            if "\u3041" <= ch <= "\u3096":
                ch = chr(ord(ch) + 0x60)  # hiragana to katakana
            widths.add("half" if ch >= "\uff00" else "full")
            folded = unicodedata.normalize("NFKC", ch)
            folded = {"ヰ": "イ", "ヱ": "エ", "ヲ": "オ"}.get(folded, folded)  # read as i, e, o
            firsts.append(make_catalogue._seion(folded))
        self.assertEqual(firsts, sorted(firsts))
        self.assertEqual(widths, {"half", "full"})


class Romanisation(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("ﾚｷｯﾌﾟｼﾞｮｳ", "rekitpujou"),          # small tsu is t, long o as written
            ("ｼﾁﾂﾌｼﾞ", "shichitsufuji"),           # Hepburn syllables
            ("ｼｬﾁｭｼﾞｮｷｮ", "shachujokyo"),          # contracted syllables
            ("ｱｰﾁｽﾄ", "a-chisuto"),                # long-vowel mark
            ("ﾃﾞｨﾌｪﾝ", "difen"),                   # small vowels that make a syllable
            ("ｵﾃﾞﾌｼｨ", "odefushiィ"),              # ... and one that does not
            ("ｱｾﾞﾗｽﾁﾝｴﾝｻﾝｴﾝｼﾞｮｳ0.5", "azerasuchinensanenjou０．５"),
            ("ｽｲｶﾞｲﾌﾞﾝﾋﾟｷﾉｳｹﾝｻﾖｳPF", "suigaibunpikinoukensayouＰＦ"),
            ("ﾔﾏｾﾞﾝﾀﾞｲﾆﾘﾝﾊｲ", "yamazendainirinhai"),
        ]
        for reading, key in cases:
            with self.subTest(reading=reading):
                self.assertEqual(make_catalogue.romanise(reading), key)

    def test_cut_at_38(self):
        self.assertEqual(len(make_catalogue.romanise("ｼｮｳ" * 20)), 38)

    def test_narrowing(self):
        self.assertEqual(make_catalogue.narrow("アゼラスチン塩酸塩錠０．５ｍｇ「日医工」"),
                         "ｱｾﾞﾗｽﾁﾝ塩酸塩錠0.5mg｢日医工｣")
        self.assertEqual(make_catalogue.narrow("ペンタサ　ポリ"), "ﾍﾟﾝﾀｻ ﾎﾟﾘ")


class Regeneration(unittest.TestCase):
    @unittest.skipUnless(os.path.exists(SOURCE_ZIP), "drug master not present")
    def test_generator_reproduces_the_shipped_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "catalogue.tsv")
            make_catalogue.main([SOURCE_ZIP, "--output", out])
            with open(out, "rb") as a, open(CATALOGUE, "rb") as b:
                self.assertTrue(a.read() == b.read(), "data/catalogue.tsv differs from the generator's output")


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Builds data/catalogue.tsv, the drug catalogue the program ships, from the
public drug master of the claims-processing system (医薬品マスター).

    python3 tools/make_catalogue.py [ZIP] [--output data/catalogue.tsv]

ZIP defaults to ../shared/data-sources/drug-master-2024-03-21.zip, relative to
the repository root. Standard library only; the output is byte-for-byte the
same for the same input.

What the catalogue holds (the same rules are written into the file's header):

Selection. The program is for people who take prescribed medicines daily, so
the catalogue keeps the medicines a patient is handed: oral (剤形 1) and
external (剤形 6) products that have a price-list (YJ) code. Candidates are
ranked in tiers and the first CATALOGUE_SIZE are kept:
  0. the pinned rows (PINNED below);
  1. listed oral and external therapeutics (no transitional end date), every
     YJ class but 51 (bulk crude drugs) and 7 (not for treatment);
  2. bulk crude drugs (YJ 51), taken supplier by supplier: the first supplier
     (lowest drug code) of every crude drug, then the second of each, and so
     on, so a cut only ever removes the tenth or twelfth source of one herb;
  3. YJ class 7 (dispensing bases, excipients, diagnostics);
  4. products under a transitional end date (being delisted).
Within a tier candidates follow the drug code.

Names. The master's kanji name (field 4). Brand and generic names, i.e.
names beginning with katakana or a Latin letter or digit, are narrowed:
katakana, Latin letters, digits, signs, brackets and the ideographic space
take their half-width forms (lower case stays lower case). Names led by a
kanji, a hiragana or a bracketed maker, and Kampo and crude-drug names (YJ
class 5), keep the master's full-width spelling: there the katakana are short
words between kanji and read poorly when narrowed.

Keys. The reading (field 6, half-width katakana with strength) romanised:
Hepburn syllables (shi, chi, tsu, fu, ji), long o as written ("ou"), the
long-vowel mark as "-", small tsu as "t" (ﾚｷｯﾌﾟｼﾞｮｳ gives rekitpujou), small
vowels joined where a syllable exists (ﾌｧ fa, ﾃｨ ti) and otherwise left as the
kana; Latin letters, digits and signs in full-width form as the kanji name
writes them. Kana are lower case. Keys are cut at KEY_LIMIT characters.

Order. Bracketed makers first (by name, so each maker's products stay
together), then names led by a Latin letter or digit, then kana names, then
kanji names; within each of the last three groups by the reading in the order
of the syllabary (seion first, voiced and small forms next to it, the
long-vowel mark read as the vowel before it), so half- and full-width names
interleave.
"""

import argparse
import csv
import io
import os
import sys
import unicodedata
import zipfile

CATALOGUE_SIZE = 14822
NAME_LIMIT = 34
KEY_LIMIT = 38
SOURCE_NAME = "drug-master-2024-03-21.zip"
SOURCE_DATE = "2024-03-21"

# Master fields (0-based).
F_CODE, F_NAME, F_READING, F_FORM, F_END, F_YJ, F_TRANSITION = 2, 4, 6, 27, 30, 31, 33

# Rows the program's documentation and tests cite by exact name and key. They
# are added whatever the selection does; a derived row with the same name
# gives way to them. The key "5" of 5-FU注 reads as a number, so the program
# never shows that entry: it is kept to prove exactly that.
# (name, key, reading used for ordering)
PINNED = [
    ("「山善」第二リン灰", "yamazendainirinhai", "ﾔﾏｾﾞﾝﾀﾞｲﾆﾘﾝﾊｲ"),
    ("5-FU注", "5", "5-FUﾁｭｳ"),
    ("ｱｾﾞﾗｽﾁﾝ塩酸塩錠｢日医工｣", "azerasuchinensanenjou０．５", "ｱｾﾞﾗｽﾁﾝｴﾝｻﾝｴﾝｼﾞｮｳ0.5"),
    ("シャクヤク末Ｎ", "shakuyakumatsuＮ", "ｼｬｸﾔｸﾏﾂN"),
    ("ﾚｷｯﾌﾟ錠", "rekitpujou", "ﾚｷｯﾌﾟｼﾞｮｳ"),
    ("膵外分泌機能検査用PFD内服液 ", "suigaibunpikinoukensayouＰＦ", "ｽｲｶﾞｲﾌﾞﾝﾋﾟｷﾉｳｹﾝｻﾖｳPF"),
]

# --- romanisation ---------------------------------------------------------

_ROWS = {
    "ア": "a", "イ": "i", "ウ": "u", "エ": "e", "オ": "o",
    "カ": "ka", "キ": "ki", "ク": "ku", "ケ": "ke", "コ": "ko",
    "ガ": "ga", "ギ": "gi", "グ": "gu", "ゲ": "ge", "ゴ": "go",
    "サ": "sa", "シ": "shi", "ス": "su", "セ": "se", "ソ": "so",
    "ザ": "za", "ジ": "ji", "ズ": "zu", "ゼ": "ze", "ゾ": "zo",
    "タ": "ta", "チ": "chi", "ツ": "tsu", "テ": "te", "ト": "to",
    "ダ": "da", "ヂ": "ji", "ヅ": "zu", "デ": "de", "ド": "do",
    "ナ": "na", "ニ": "ni", "ヌ": "nu", "ネ": "ne", "ノ": "no",
    "ハ": "ha", "ヒ": "hi", "フ": "fu", "ヘ": "he", "ホ": "ho",
    "バ": "ba", "ビ": "bi", "ブ": "bu", "ベ": "be", "ボ": "bo",
    "パ": "pa", "ピ": "pi", "プ": "pu", "ペ": "pe", "ポ": "po",
    "マ": "ma", "ミ": "mi", "ム": "mu", "メ": "me", "モ": "mo",
    "ヤ": "ya", "ユ": "yu", "ヨ": "yo",
    "ラ": "ra", "リ": "ri", "ル": "ru", "レ": "re", "ロ": "ro",
    "ワ": "wa", "ヰ": "i", "ヱ": "e", "ヲ": "o", "ン": "n", "ヴ": "vu",
    "ヵ": "ka", "ヶ": "ke", "ヮ": "wa",
}
_SMALL_Y = {"ャ": "a", "ュ": "u", "ョ": "o"}
# Small vowels that make a syllable with the kana before them; any other
# small vowel stays as the kana it is.
_SMALL_VOWEL_SYLLABLES = {
    "ファ": "fa", "フィ": "fi", "フェ": "fe", "フォ": "fo", "フュ": "fyu",
    "ティ": "ti", "ディ": "di", "トゥ": "tu", "ドゥ": "du", "テュ": "tyu", "デュ": "dyu",
    "ウィ": "wi", "ウェ": "we", "ウォ": "wo",
    "ヴァ": "va", "ヴィ": "vi", "ヴェ": "ve", "ヴォ": "vo", "ヴュ": "vyu",
    "シェ": "she", "ジェ": "je", "チェ": "che", "イェ": "ye",
    "ツァ": "tsa", "ツィ": "tsi", "ツェ": "tse", "ツォ": "tso",
    "クァ": "kwa", "クィ": "kwi", "クェ": "kwe", "クォ": "kwo", "グァ": "gwa",
    "スィ": "si", "ズィ": "zi",
}


def _wide(ch):
    """ASCII sign, letter or digit to its full-width form."""
    if "!" <= ch <= "~":
        return chr(ord(ch) + 0xFEE0)
    if ch == " ":
        return "\u3000"
    return ch


def romanise(reading):
    """The search key of a reading written in half-width katakana."""
    text = unicodedata.normalize("NFKC", reading)  # ｶﾞ -> ガ, ASCII unchanged
    out = []
    i = 0
    while i < len(text):
        ch = text[i]
        nxt = text[i + 1] if i + 1 < len(text) else ""
        pair = ch + nxt
        if pair in _SMALL_VOWEL_SYLLABLES:
            out.append(_SMALL_VOWEL_SYLLABLES[pair])
            i += 2
            continue
        if ch in _ROWS and nxt in _SMALL_Y and _ROWS[ch].endswith("i") and len(_ROWS[ch]) > 1:
            base = _ROWS[ch][:-1]
            # shi, chi and ji lose the i (sha, cha, ja); ki, ni, ... take a y.
            if base not in ("sh", "ch", "j"):
                base += "y"
            out.append(base + _SMALL_Y[nxt])
            i += 2
            continue
        if ch in _ROWS:
            out.append(_ROWS[ch])
        elif ch in _SMALL_Y:
            out.append("y" + _SMALL_Y[ch])
        elif ch == "ッ":
            out.append("t")
        elif ch == "ー":
            out.append("-")
        elif ch.isascii():
            out.append(_wide(ch))
        else:
            out.append(ch)  # small vowels without a syllable, other signs
        i += 1
    return "".join(out)[:KEY_LIMIT]


# --- names ----------------------------------------------------------------

_NARROW_EXTRA = {"\u3000": " ", "「": "｢", "」": "｣", "、": "､", "。": "｡", "・": "･", "ー": "ｰ",
                 "゛": "ﾞ", "゜": "ﾟ"}


_HALF_OF = {unicodedata.normalize("NFKC", chr(code)): chr(code) for code in range(0xFF66, 0xFF9E)}


def _half_katakana(ch):
    # NFKD splits ガ into カ + combining mark; the half-width table then gives
    # ｶ and ﾞ. Katakana without a half-width form (ヰ, ヱ, ヵ, ヶ, ヮ) stay.
    pieces = unicodedata.normalize("NFD", ch)
    base = pieces[0]
    if base not in _HALF_OF:
        return ch
    out = _HALF_OF[base]
    for mark in pieces[1:]:
        if mark == "\u3099":
            out += "ﾞ"
        elif mark == "\u309a":
            out += "ﾟ"
        else:
            return ch
    return out


_HALF_CACHE = {}


def narrow(name):
    out = []
    for ch in name:
        if "\uff01" <= ch <= "\uff5e":
            out.append(chr(ord(ch) - 0xFEE0))
        elif ch in _NARROW_EXTRA:
            out.append(_NARROW_EXTRA[ch])
        elif "\u30a1" <= ch <= "\u30fa":
            if ch not in _HALF_CACHE:
                _HALF_CACHE[ch] = _half_katakana(ch)
            out.append(_HALF_CACHE[ch])
        else:
            out.append(ch)
    return "".join(out)


def _is_katakana(ch):
    return "\u30a1" <= ch <= "\u30fa" or "\uff66" <= ch <= "\uff9d"


def _is_hiragana(ch):
    return "\u3041" <= ch <= "\u309f"


def _is_letter_or_digit(ch):
    return ch.isascii() and ch.isalnum() or "\uff10" <= ch <= "\uff19" \
        or "\uff21" <= ch <= "\uff3a" or "\uff41" <= ch <= "\uff5a"


_BRACKETS = "「｢〔【（(［["
_CLOSING = dict(zip(_BRACKETS, "」｣〕】）)］]"))


def order_class(name):
    ch = name[0]
    if ch in _BRACKETS:
        return 0
    if _is_letter_or_digit(ch):
        return 1
    if _is_katakana(ch) or _is_hiragana(ch):
        return 2
    return 3


def catalogue_name(master_name, yj):
    first = master_name[0]
    if yj.startswith("5"):
        return master_name
    if _is_katakana(first) or _is_letter_or_digit(first):
        return narrow(master_name)
    return master_name


# --- syllabary order ------------------------------------------------------

_VOWEL_OF = {}
for _kana, _roma in _ROWS.items():
    _VOWEL_OF[_kana] = {"a": "ア", "i": "イ", "u": "ウ", "e": "エ", "o": "オ"}.get(_roma[-1])
for _kana, _v in (("ァ", "ア"), ("ィ", "イ"), ("ゥ", "ウ"), ("ェ", "エ"), ("ォ", "オ"),
                  ("ャ", "ア"), ("ュ", "ウ"), ("ョ", "オ")):
    _VOWEL_OF[_kana] = _v
_SEION = {"ァ": "ア", "ィ": "イ", "ゥ": "ウ", "ェ": "エ", "ォ": "オ", "ッ": "ツ",
          "ャ": "ヤ", "ュ": "ユ", "ョ": "ヨ", "ヮ": "ワ", "ヵ": "カ", "ヶ": "ケ", "ヴ": "ウ"}


def _seion(ch):
    if ch in _SEION:
        return _SEION[ch]
    decomposed = unicodedata.normalize("NFD", ch)
    return decomposed[0]


def reading_order(reading):
    """Sort key: the plain syllables first, then the exact text, so voiced
    and small kana sit beside their plain forms."""
    text = unicodedata.normalize("NFKC", reading)
    primary = []
    prev = ""
    for ch in text:
        if ch == "ー":
            primary.append(_VOWEL_OF.get(prev, "ー") or "ー")
        else:
            primary.append(_seion(ch))
        prev = ch if ch != "ー" else prev
    return ("".join(primary), text)


# --- numeric test, as the program applies it to keys -----------------------

def reads_as_number(text):
    t = unicodedata.normalize("NFKC", text).strip()
    if t[:1] in "+-":
        t = t[1:]
    t = t.replace(",", "")
    if t.count(".") > 1:
        return False
    mantissa, _, exponent = t.lower().partition("e")
    digits = mantissa.replace(".", "")
    if not digits.isdigit() or not digits.isascii():
        return False
    if exponent:
        exponent = exponent.lstrip("+-")
        return exponent.isdigit() and exponent.isascii()
    return "e" not in t.lower()


# --- build ----------------------------------------------------------------

def read_master(zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        members = [n for n in archive.namelist() if n.lower().endswith(".csv")]
        if len(members) != 1:
            raise SystemExit(f"expected one CSV in {zip_path}, found {members}")
        raw = archive.read(members[0])
    return list(csv.reader(io.StringIO(raw.decode("cp932"), newline="")))


def tier_of(row):
    yj = row[F_YJ]
    if row[F_TRANSITION] != "0":
        return 4
    if yj.startswith("7"):
        return 3
    if yj.startswith("51"):
        return 2
    return 1


def build(rows):
    candidates = [r for r in rows if r[F_FORM] in ("1", "6") and r[F_YJ]]
    pinned_names = {name for name, _, _ in PINNED}

    # Supplier rank within one crude drug, for tier 2.
    rank = {}
    seen = {}
    for r in sorted(candidates, key=lambda r: r[F_CODE]):
        seen[r[F_YJ]] = seen.get(r[F_YJ], 0) + 1
        rank[r[F_CODE]] = seen[r[F_YJ]]

    def priority(r):
        tier = tier_of(r)
        if tier == 2:
            return (tier, rank[r[F_CODE]], r[F_CODE])
        return (tier, 0, r[F_CODE])

    entries = [(name, key, reading) for name, key, reading in PINNED]
    names = set(pinned_names)
    for r in sorted(candidates, key=priority):
        if len(entries) == CATALOGUE_SIZE:
            break
        name = catalogue_name(r[F_NAME], r[F_YJ])
        if name in names or len(name) > NAME_LIMIT:
            continue
        entries.append((name, romanise(r[F_READING]), r[F_READING]))
        names.add(name)
    if len(entries) != CATALOGUE_SIZE:
        raise SystemExit(f"only {len(entries)} entries could be selected")

    def order(entry):
        name, _, reading = entry
        cls = order_class(name)
        if cls == 0:
            maker = name[:name.find(_CLOSING[name[0]]) + 1] if _CLOSING[name[0]] in name else name[0]
            return (cls, (maker,) + reading_order(reading), name)
        return (cls, ("",) + reading_order(reading), name)

    entries.sort(key=order)
    return [(name, key) for name, key, _ in entries]


def check(entries):
    pinned = {(name, key) for name, key, _ in PINNED}
    for name, key in entries:
        if not name or len(name) > NAME_LIMIT or "\t" in name or "\n" in name \
                or name.startswith("#") or "\t" in key or len(key) > KEY_LIMIT:
            raise SystemExit(f"entry not storable: {name!r} {key!r}")
        if reads_as_number(key) and (name, key) not in pinned:
            raise SystemExit(f"derived key reads as a number: {name!r} {key!r}")
    if len({name for name, _ in entries}) != len(entries):
        raise SystemExit("names are not unique")


HEADER = """\
# ヤクトキ drug catalogue: name<TAB>search key, one entry per line, UTF-8.
# Source: 社会保険診療報酬支払基金 基本マスター 医薬品マスター, full file of {date}
#   ({source}, y_ALL20240321.csv), public government data.
# Made by tools/make_catalogue.py; do not edit by hand, run the tool again.
# Selection: {size} entries; oral and external products with a price-list code,
#   ranked: rows the program's documentation cites; listed therapeutics; bulk
#   crude drugs supplier by supplier; YJ class 7; products being delisted.
# Names: the master's name; brand and generic names (led by katakana, a letter
#   or a digit; not Kampo or crude drugs) with half-width katakana, letters
#   and signs, every other name exactly as the master writes it.
# Keys: the reading romanised (Hepburn shi/chi/tsu/fu/ji, long o "ou", "-" for
#   the long-vowel mark, "t" for small tsu), letters, digits and signs
#   full-width, cut at {key_limit} characters. Entries whose key reads as a number
#   are not shown by the program.
# Order: bracketed makers, letters and digits, kana, kanji; by reading within.
"""


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zip", nargs="?",
                        default=os.path.join(root, "..", "shared", "data-sources", SOURCE_NAME))
    parser.add_argument("--output", default=os.path.join(root, "data", "catalogue.tsv"))
    args = parser.parse_args(argv)

    entries = build(read_master(args.zip))
    check(entries)
    text = HEADER.format(date=SOURCE_DATE, source=SOURCE_NAME, size=CATALOGUE_SIZE,
                         key_limit=KEY_LIMIT)
    text += "".join(f"{name}\t{key}\n" for name, key in entries)
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    print(f"wrote {len(entries)} entries to {os.path.relpath(args.output)}")


if __name__ == "__main__":
    main(sys.argv[1:])

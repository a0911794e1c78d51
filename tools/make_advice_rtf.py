#!/usr/bin/env python3
"""Writes data/beside/飲みわすれ防止.rtf, the one-page advice on not forgetting
doses that the weekly adherence screen shows.

    python3 tools/make_advice_rtf.py [--output data/beside/飲みわすれ防止.rtf]

The text lives in DOCUMENT below; edit it there and run the tool again.
Standard library only; the output is the same for the same text.

The file is plain RTF 1.x as a Japanese word processor writes it: code page
932, a font entry with \\fcharset128, and every Japanese character written as
the \\'hh escapes of its Shift_JIS bytes, so the file itself is pure ASCII.
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUTPUT = os.path.join(ROOT, "data", "beside", "飲みわすれ防止.rtf")

# Kinds of paragraph: "title", "lead", "heading", "item", "note", "closing".
# An item may carry ("u", text) pieces to underline a phrase.
DOCUMENT = [
    ("title", "飲みわすれを防ぐ　ワンポイントアドバイス"),
    ("lead", "お薬は、決められた時間に決められた量を続けて飲むことが大切です。"
             "毎日のちょっとした工夫で、飲みわすれはぐっと減らせます。"),

    ("heading", "１．毎日の習慣と結びつける"),
    ("item", "朝ごはん・昼ごはん・夕ごはんの後、歯みがきの後など、"
             "毎日かならずすることと組み合わせて飲みましょう。"),
    ("item", "お薬は、いつも同じ目につく場所に置きましょう。"
             "小さな子どもの手の届かない所にしまうことも忘れずに。"),

    ("heading", "２．お薬ケースやカレンダーを使う"),
    ("item", "曜日ごとに分かれたお薬ケースや壁掛けのお薬カレンダーに、"
             "一週間分を入れておくと、飲んだかどうかがひと目でわかります。"),
    ("item", "種類が多くて分けるのが大変なときは、"
             "一回分ずつまとめてもらえないか、薬剤師に相談してみましょう。"),

    ("heading", "３．お知らせ（アラーム）を活用する"),
    ("item", "ヤクトキは、決めた時刻になると画面にお知らせを出します。"
             "飲んだら「飲んだ」を押して記録しておきましょう。"),
    ("item", "記録が残っていれば、「さっき飲んだかしら」と迷ったときも安心です。"),

    ("heading", "４．お薬の一覧を手元に"),
    ("item", "お薬手帳や、このソフトの「おくすりリスト」を、いつも最新にしておきましょう。"),
    ("item", "受診のときは、ほかの病院や薬局でもらったお薬も合わせて伝えましょう。"),

    ("heading", "５．旅行や外出のとき"),
    ("item", "出かける日数分をそろえ、帰りが遅れたときのことも考えて準備しましょう。"),
    ("item", "お薬とお薬手帳は、手荷物に入れて持ち歩きましょう。"),
    ("item", "時差のある旅行では、飲む時刻を前もって医師や薬剤師に相談しましょう。"),

    ("heading", "６．飲みわすれに気づいたら"),
    ("item", [("u", "自分の判断で、二回分をまとめて飲むことは絶対にしないでください。")]),
    ("item", "気づいたときにどうするかは、お薬によって違います。"
             "かかりつけの医師や薬剤師に聞いておきましょう。"),
    ("item", "自分の判断でお薬をやめたり、量を変えたりしないでください。"),

    ("closing", "わからないことは、遠慮なく医師・薬剤師にたずねましょう。"),
]

FONT_JAPANESE = "Noto Sans CJK JP"
FONT_LATIN = "Noto Sans"

# Colour table entries (1-based, entry 0 is "auto").
COLOURS = [(0x20, 0x20, 0x20), (0x1F, 0x3A, 0x7A), (0x8A, 0x2B, 0x1A)]
TEXT, BLUE, RED = 1, 2, 3

# Half-points.
SIZE_TITLE, SIZE_HEADING, SIZE_BODY = 38, 28, 24


def escape(text):
    """RTF for a run of text: ASCII as it is (with \\, { and } escaped),
    everything else as the \\'hh escapes of its Shift_JIS bytes."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            try:
                data = ch.encode("cp932")
            except UnicodeEncodeError:
                raise ValueError("%r cannot be written in Shift_JIS" % ch) from None
            out.append("".join("\\'%02x" % b for b in data))
    return "".join(out)


def runs(content):
    if isinstance(content, str):
        return escape(content)
    parts = []
    for piece in content:
        if isinstance(piece, str):
            parts.append(escape(piece))
        elif piece[0] == "u":
            parts.append("{\\ul\\b\\cf%d %s}" % (RED, escape(piece[1])))
        else:
            raise ValueError("unknown run kind %r" % (piece[0],))
    return "".join(parts)


def paragraph(kind, content):
    body = runs(content)
    if kind == "title":
        return ("\\pard\\qc\\sa280\\sl-520\\slmult0\\b\\cf%d\\fs%d %s\\b0\\par"
                % (BLUE, SIZE_TITLE, body))
    if kind == "lead":
        return ("\\pard\\sa200\\sl-380\\slmult0\\cf%d\\fs%d %s\\par"
                % (TEXT, SIZE_BODY, body))
    if kind == "heading":
        return ("\\pard\\keepn\\sb160\\sa60\\brdrb\\brdrs\\brdrw10\\brsp40\\brdrcf%d"
                "\\b\\cf%d\\fs%d %s\\b0\\par" % (BLUE, BLUE, SIZE_HEADING, body))
    if kind == "item":
        bullet = escape("・")
        return ("\\pard\\li480\\fi-320\\tx480\\sa60\\sl-360\\slmult0\\cf%d\\fs%d %s\\tab %s\\par"
                % (TEXT, SIZE_BODY, bullet, body))
    if kind == "closing":
        return ("\\pard\\qc\\sb200\\i\\cf%d\\fs%d %s\\i0\\par"
                % (BLUE, SIZE_BODY, body))
    raise ValueError("unknown paragraph kind %r" % kind)


def wrap(line, width=78):
    """Breaks a long RTF line between escapes; readers ignore the line ends."""
    out = []
    while len(line) > width:
        cut = line.rfind("\\'", 0, width)
        # Never split a Shift_JIS pair: cut before a lead byte only.
        while cut > 0 and _inside_pair(line, cut):
            cut = line.rfind("\\'", 0, cut)
        if cut <= 0:
            break
        out.append(line[:cut])
        line = line[cut:]
    out.append(line)
    return out


def _inside_pair(line, pos):
    """True when the escape at pos is the trail byte of a two-byte character."""
    i = 0
    expect_trail = False
    while i < pos:
        if line.startswith("\\'", i):
            byte = int(line[i + 2:i + 4], 16)
            if expect_trail:
                expect_trail = False
            else:
                expect_trail = 0x81 <= byte <= 0x9F or 0xE0 <= byte <= 0xFC
            i += 4
        else:
            expect_trail = False
            i += 1
    return expect_trail


def build(document):
    head = [
        "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041",
        "{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset128 %s;}{\\f1\\fswiss\\fprq2\\fcharset0 %s;}}"
        % (FONT_JAPANESE, FONT_LATIN),
        "{\\colortbl ;%s}" % "".join("\\red%d\\green%d\\blue%d;" % c for c in COLOURS),
        "{\\info{\\title %s}}" % escape("飲みわすれ防止"),
        "\\paperw11906\\paperh16838\\margl1418\\margr1418\\margt964\\margb964",
        # Japanese text takes its font from the double-byte slot (\\dbch\\af0).
        "\\viewkind4\\uc1\\f0\\dbch\\af0\\loch\\f0\\lang1041\\langfe1041\\fs%d" % SIZE_BODY,
    ]
    body = []
    for kind, content in document:
        body.extend(wrap(paragraph(kind, content)))
    return "\r\n".join(head + body + ["}"]) + "\r\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args(argv)
    text = build(DOCUMENT)
    with open(args.output, "wb") as f:
        f.write(text.encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

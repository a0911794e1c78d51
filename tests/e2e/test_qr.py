#!/usr/bin/env python3
"""Registering from a pharmacy's QR code on a real desktop: the medicine list
screen's "QRコードから登録", a picture of the code chosen in the real file
dialog, the review of what was read, "登録する"; then the medicine file holds
both drugs with their units and the prescribing hospital, the user is told
that noon now has units but no dose time, and the next-alarm line follows
the new units at once."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MED, Desktop, check, descendants, enabled, exit_program, find, press,  # noqa: E402
                     wait_for)

HOSPITAL = "医療法人社団青空会 さくら整形外科クリニック"
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "medicine", "jahis",
                       "fixture-A.single.png")


def checked(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_CHECKED)


def records(data):
    with open(os.path.join(data, "おくすりリスト.dat"), "rb") as f:
        raw = f.read()
    return [raw[i:i + MED] for i in range(0, len(raw) - MED + 1, MED)]


def text(record, offset, width):
    return record[offset:offset + width].rstrip(b" ").decode("cp932")


def message_saying(root, fragment):
    """The message box whose text holds fragment."""
    def look():
        for node in descendants(root):
            if node.getRoleName() == "label" and fragment in node.name:
                box = node.parent
                while box is not None and box.getRoleName() not in ("dialog", "alert"):
                    box = box.parent
                return box
        return None
    return wait_for(look, 15, "a message saying %r" % fragment)


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        picture = os.path.join(work, "sheet-qr.png")
        shutil.copy(FIXTURE, picture)
        folder = os.path.join(work, "app")
        os.makedirs(folder)
        with Desktop() as desk:
            # A first start makes the data, with dose times for morning (07:00)
            # and evening (19:00) only.
            app = desk.start_program(binary, folder, at="2025-01-16 06:00:00")
            exit_button = find(app.accessible(), "終了", "push button", seconds=30)
            wait_for(lambda: enabled(exit_button), 20, "the buttons enabled")
            press(exit_button)
            check(app.wait_end(15) == 0, "the first run did not end cleanly")

            app = desk.start_program(binary, folder, at="2025-01-16 06:00:00")
            root = app.accessible()
            exit_button = find(root, "終了", "push button", seconds=30)
            wait_for(lambda: enabled(exit_button), 20, "the buttons enabled")
            find(root, "服薬の予定がないのでアラームはありません。", "label", what="the next-alarm line")
            check(len(records(app.data)) == 1, "the sample medicine is not alone")

            press(find(root, "おくすり登録", "push button"))
            qr_button = find(root, "QRコードから登録", "push button", showing=True)
            desk.keep_screenshot("qr_screen.png")
            press(qr_button)
            source = find(root, "QRコードから登録", "dialog", what="the QR dialog")
            find(source, "カメラが見つからないため、カメラでは読み取れません。", "label",
                 what="the reason the camera cannot be used")
            desk.keep_screenshot("qr_source.png")
            press(find(source, "画像ファイルを開く…", "push button"))

            # The real file dialog: the path typed into its file name field, Return.
            chooser = find(root, "QRコードの画像を開く", "dialog", seconds=20, what="the file dialog")
            fields = [n for n in descendants(chooser)
                      if n.getRoleName() == "text" and enabled(n) and n.queryEditableText() is not None]
            check(fields, "no file name field in the file dialog")
            field = fields[-1]
            field.queryEditableText().setTextContents(picture)
            wait_for(lambda: field.queryText().getText(0, -1) == picture, 5, "the path in the field")
            field.queryComponent().grabFocus()
            desk.key("Return")

            review = find(root, "読み取った薬の確認", "dialog", seconds=20, what="the review")
            mucosta = find(review, "ﾑｺｽﾀ錠100MG", "check box")
            loxonin = find(review, "ﾛｷｿﾆﾝ錠60MG", "check box")
            check(checked(mucosta) and checked(loxonin), "a drug is not ticked")
            find(review, "ﾑｺｽﾀ錠100MG 昼数", "text")
            desk.keep_screenshot("qr_review.png")
            press(find(review, "登録する", "push button"))

            # Noon has units now but no dose time: the user is told, as after a save.
            box = message_saying(root, "服薬数と時間の整合性チェックをします。")
            press(find(box, "OK", "push button"))
            box = message_saying(root, "昼の服薬数があるのに服薬時間が設定されていません。")
            press(find(box, "OK", "push button"))

            wait_for(lambda: len(records(app.data)) == 3, 15, "the two drugs in the medicine file")
            meds = records(app.data)
            check(text(meds[1], 0, 102) == "ﾑｺｽﾀ錠100MG", "record 2 is %r" % text(meds[1], 0, 102))
            check(meds[1][504:524] == b"1    1    1         ", "ﾑｺｽﾀ counts %r" % meds[1][504:524])
            check(text(meds[2], 0, 102) == "ﾛｷｿﾆﾝ錠60MG", "record 3 is %r" % text(meds[2], 0, 102))
            check(meds[2][504:524] == b" " * 20, "ﾛｷｿﾆﾝ has a slot: %r" % meds[2][504:524])
            for rec in meds[1:]:
                check(text(rec, 2858, 105) == HOSPITAL, "hospital %r" % text(rec, 2858, 105))
                check(text(rec, 2963, 12) == "継続", "status")
            check(text(meds[1], 2975, 5) == "21", "ﾑｺｽﾀ stock %r" % text(meds[1], 2975, 5))

            # The alarm follows the new units at once: the morning dose is next.
            def next_alarm():
                for node in descendants(root):
                    if node.getRoleName() == "label" and node.name.startswith("次のアラームは"):
                        return node.name
                return None
            line = wait_for(next_alarm, 10, "the next-alarm line to follow the new units")
            check("07" in line, "next alarm line %r" % line)

            exit_program(app, root)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

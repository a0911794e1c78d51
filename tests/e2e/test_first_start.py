#!/usr/bin/env python3
"""Starts the real program on a real desktop in an empty directory on
2024-05-15 and checks the files a first start creates, then that a second
start says so, leaves them alone and ends."""
import hashlib
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import DAY, MED, Desktop, check, descendants, find, press, wait_for  # noqa: E402


def snapshot(root):
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = hashlib.sha1(f.read()).hexdigest()
    return files




def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop() as desk:
            first = desk.start_program(binary, work, at="2024-05-15 10:00:00")
            data = os.path.join(work, "DataCabinet")
            days_path = os.path.join(data, "Myイベント.dat")
            expected_days = 5479
            root = first.accessible()
            exit_button = find(root, "終了", "push button", seconds=30)
            wait_for(lambda: os.path.exists(days_path)
                     and os.path.getsize(days_path) == expected_days * DAY, 30, "the day file")
            import pyatspi
            wait_for(lambda: exit_button.getState().contains(pyatspi.STATE_ENABLED), 10,
                     "start-up to end")
            check(first.running(), "the program ended by itself")
            # The day's backup is the last thing a start does.
            wait_for(lambda: os.path.isfile(os.path.join(data, "バックアップ", "2024-05-15.zip")), 20,
                     "the first day's backup")

            for sub in ("設定Data", "画像Data"):
                check(os.path.isdir(os.path.join(data, sub)), sub + " missing")

            with open(os.path.join(data, "おくすりリスト.dat"), "rb") as f:
                meds = f.read()
            check(len(meds) == MED, "medicine list holds %d bytes" % len(meds))
            check(meds[:102].rstrip(b" ") == "ﾉﾙﾊﾞｽｸ錠".encode("cp932"), "sample name")
            check(meds[938:950] == b"2024/05/15  ", "registration date")
            check(meds[950:959] == b"G0001.jpg", "picture name")
            check(struct.unpack_from("<i", meds, 2980)[0] == 1, "OwnRec")

            with open(os.path.join(data, "画像Data", "G0001.jpg"), "rb") as f:
                check(f.read(2) == b"BM", "sample picture is bitmap data")

            with open(os.path.join(data, "設定Data", "最終確認行.csv"), "rb") as f:
                check(f.read() == b"2\r\n", "last row file")

            with open(days_path, "rb") as f:
                days = f.read()

            def day(n):
                return days[(n - 1) * DAY:n * DAY]

            check(day(1)[:10] == b"2024/03/01", "first day")
            check(day(expected_days)[:10] == b"2039/03/01", "last day")
            for n in (1, 2000, expected_days):
                rec = day(n)
                check(rec[313:317] == b"\x01\x01\x01\x00", "statuses of day %d" % n)
                check(struct.unpack_from("<ii", rec, 401) == (n, 0), "DayRec/SaveFlag of day %d" % n)
            # 2024/05/03 is 憲法記念日: record 64 (March 31 + April 30 + 3).
            may3 = day(64)
            check(may3[:10] == b"2024/05/03", "record 64 is May 3")
            check(may3[317:359].rstrip(b" ").decode("cp932") == "憲法記念日", "holiday name")
            check(may3[10] == 6, "May 3 2024 is a Friday")

            # A second start while the first runs: it says so with a plain
            # message (OK only, Japanese button), touches nothing, and ends
            # once the message is closed.
            before = snapshot(work)
            second = desk.start_program(binary, work, at="2024-05-15 10:00:00")
            second_root = second.accessible_other_than(root)
            message = find(second_root, "このアプリケーションは　すでに起動されています。", "label",
                           seconds=20, what="the already-running message")
            box = message.parent
            buttons = [n for n in descendants(box) if n.getRoleName() == "push button"]
            check([b.name for b in buttons] == ["OK"], "buttons %r" % [b.name for b in buttons])
            press(buttons[0])
            check(second.wait_end(15) == 0, "the second start did not end")
            check(snapshot(work) == before, "the second start changed files")
            check(first.running(), "the first instance ended")
            press(exit_button)
            check(first.wait_end(15) == 0, "the program did not end")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

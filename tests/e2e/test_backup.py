#!/usr/bin/env python3
"""Backups and the way back, on a real desktop.

A first start on 2024-05-15 leaves that day's backup. Before the next
day's start, a mistake is made in the records (a diary line written over).
On 2024-05-16 the program backs up the day again; on the settings screen
バックアップから戻す lists both backups with what they hold, the 15th is
chosen from the keyboard, the question names it, and after はい the
records are the 15th's again, byte for byte; the record screen shows them
without a restart, and the state before the restore was kept as one more
backup. A picture of the list when YAKUTOKI_SHOTS names a folder."""
import datetime
import glob
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import DAY, Desktop, answer, cell, check, day_row, find, press, wait_for  # noqa: E402

MISTAKE = "まちがえて書いた行"


def wait_started(root):
    import pyatspi
    exit_button = find(root, "終了", "push button", seconds=40)
    wait_for(lambda: exit_button.getState().contains(pyatspi.STATE_ENABLED), 20, "the start to end")
    time.sleep(1)
    return exit_button


def backups(data):
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(data, "バックアップ", "*.zip")))


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop() as desk:
            first = desk.start_program(binary, work, at="2024-05-15 10:00:00")
            exit_button = wait_started(first.accessible())
            data = first.data
            wait_for(lambda: backups(data) == ["2024-05-15.zip"], 20, "the first day's backup")
            press(exit_button)
            check(first.wait_end(15) == 0, "the program did not end")

            days_path = os.path.join(data, "Myイベント.dat")
            with open(days_path, "rb") as f:
                good = f.read()
            # The mistake: day 76 (2024/05/15) gets a diary line it should not have.
            n = 76
            check(good[(n - 1) * DAY:(n - 1) * DAY + 10] == b"2024/05/15", "record 76 is May 15")
            wrong = bytearray(good)
            text = MISTAKE.encode("cp932")
            wrong[(n - 1) * DAY + 11:(n - 1) * DAY + 11 + len(text)] = text
            with open(days_path, "wb") as f:
                f.write(bytes(wrong))

            second = desk.start_program(binary, work, at="2024-05-16 09:00:00")
            root = second.accessible()
            wait_started(root)
            wait_for(lambda: backups(data) == ["2024-05-15.zip", "2024-05-16.zip"], 20,
                     "the second day's backup")
            press(find(root, "各種設定", "push button"))
            restore = find(root, "バックアップから戻す", "push button", showing=True)
            press(restore)
            listing = find(root, "バックアップの一覧", "list", seconds=15)
            lines = [listing.getChildAtIndex(i).name for i in range(listing.childCount)]
            check(len(lines) == 2 and lines[0].startswith("2024年5月16日 9時00分")
                  and lines[1].startswith("2024年5月15日 10時00分"), "the list: %r" % lines)
            check(all("お薬 1件" in line and "日分" in line for line in lines), "what each holds: %r" % lines)
            desk.keep_screenshot("backup_list.png")
            # From the keyboard: down to the older one, then its button.
            desk.key("Down")
            press(find(root, "この時点に戻す", "push button"))
            asked = answer(root, "に記録を戻します", "はい")
            check("2024年5月15日 10時00分" in asked, "the question names the backup: %r" % asked)
            told = answer(root, "戻しました", "OK")
            check("2024-05-16_09" in told, "the message says where the replaced records went: %r" % told)

            with open(days_path, "rb") as f:
                check(f.read() == good, "the day file is the 15th's again")
            check(len(backups(data)) == 3, "the records before the restore were backed up: %r" % backups(data))
            # The record screen follows without a restart.
            press(find(root, "お知らせタイマー", "push button"))
            grid = find(root, "服薬実績の日付一覧", "table", showing=True, seconds=10)
            row = day_row(grid, datetime.date(2024, 5, 15))
            texts = [cell(grid, row, c).name for c in range(grid.queryTable().nColumns)]
            check(not any(MISTAKE in (t or "") for t in texts), "the diary shown without the mistake: %r" % texts)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

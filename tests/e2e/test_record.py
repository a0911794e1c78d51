#!/usr/bin/env python3
"""The record screen on a real desktop (Xvfb + openbox + the accessibility
bus), with a data folder that has been lived in for more than a year:
answered days, diaries, birthdays and garbage days. Yesterday's morning,
chosen with the arrow keys, is recorded as forgotten with F3; today's
morning, reached with 本日, as taken with F4, and the alarm popup and the next-alarm line
follow; a diary line typed into today's row is in the file as Shift_JIS
once Enter is pressed; a search for "3/15" leaves only the March 15ths."""
import datetime
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (ANNIVERSARY, DAY, DIARY, GARBAGE, Desktop, cell, cell_texts, check,  # noqa: E402
                     day_row, day_text, descendants, exit_program, find, fixed_text, focused, grid_date,
                     has_colour, labelled, picture_of, press, save_flag, start_ready, statuses, wait_for)

FIRST_RUN = "2023-05-10 10:00:00"  # the day file starts on 2023-03-01
TODAY = datetime.date(2024, 5, 15)
YESTERDAY = TODAY - datetime.timedelta(days=1)
# Before the morning dose: nothing comes up by itself while the test types.
NOW = "2024-05-15 06:00:00"
FORGOTTEN_RGB = (255, 208, 255)
TAKEN_RGB = (240, 240, 240)
DIARY_LINES = ("孫と電話で話した。", "病院の待ち時間が長かった", "散歩 30分、よく眠れた。", "薬局で次回分を受け取った")
TYPED_DIARY = "朝の散歩 20分 血圧も安定"
BIRTHDAYS = {(8, 20): "孫の誕生日", (11, 2): "妻の誕生日"}


LABELS = {2: "忘れ", 3: "飲んだ", 4: "中止"}


def answers(n):
    """Morning and evening of the file's day n (from 0): mostly taken, now
    and then forgotten, a few days stopped."""
    if n % 61 == 30:
        return 4, 4
    return 2 if n % 9 == 4 else 3, 2 if n % 13 == 6 else 3


def put(days, n, field, text):
    offset, width = field
    at = n * DAY + offset
    days[at:at + width] = fixed_text(text, field)


def live_in(data):
    """The sample medicine taken morning and evening; every day up to the
    day before yesterday answered (mostly taken, now and then forgotten,
    a few days stopped), a diary line every few days, birthdays and the
    burnable rubbish on Mondays and Thursdays. Yesterday is not answered."""
    with open(os.path.join(data, "おくすりリスト.dat"), "r+b") as f:
        f.seek(504)
        f.write(b"1    " b"     " b"1    ")
    path = os.path.join(data, "Myイベント.dat")
    with open(path, "rb") as f:
        days = bytearray(f.read())
    first = datetime.date(*map(int, days[:10].decode("ascii").split("/")))
    last_shown = TODAY + datetime.timedelta(days=30)
    for n in range((last_shown - first).days + 1):
        day = first + datetime.timedelta(days=n)
        if day < YESTERDAY:
            morning, evening = answers(n)
            days[n * DAY + 313:n * DAY + 317] = bytes([morning, 0, evening, 0])
            struct.pack_into("<i", days, n * DAY + 405, 1)
            if n % 4 == 1:
                put(days, n, DIARY, DIARY_LINES[n // 4 % len(DIARY_LINES)])
        if (day.month, day.day) in BIRTHDAYS:
            put(days, n, ANNIVERSARY, BIRTHDAYS[(day.month, day.day)])
        if day.weekday() in (0, 3):
            put(days, n, GARBAGE, "可燃ゴミ")
    with open(path, "wb") as f:
        f.write(days)
    return first


def slot_texts(table, row):
    return [cell(table, row, c).name for c in range(3, 7)]


def cell_colour_share(desk, node, rgb, work):
    """How much of a cell is painted in rgb (its text and the current-cell
    frame take the rest)."""
    return picture_of(desk, node, os.path.join(work, "cell.png")).share(rgb, tolerance=6)


def the_grid_as_filled(days, first):
    """What the screen opens with: days from the file's first one to 30 days
    ahead, answered days with their statuses, yesterday with the statuses
    worked out from the medicines."""
    rows = days.queryTable().nRows
    check(rows == (TODAY - first).days + 31, "the grid shows %d days" % rows)
    check(cell(days, 0, 1).name == grid_date(first), "the first row is %r" % cell(days, 0, 1).name)
    # A forgotten morning, a forgotten evening, a stopped day.
    for n in (4, 6, 30):
        morning, evening = answers(n)
        shown = slot_texts(days, n)
        check(shown == [LABELS[morning], "なし", LABELS[evening], "なし"], "day %d shows %r" % (n, shown))
    check(slot_texts(days, day_row(days, YESTERDAY)) == ["待ち", "なし", "待ち", "なし"],
          "yesterday shows %r" % slot_texts(days, day_row(days, YESTERDAY)))
    birthday = day_row(days, datetime.date(2023, 8, 20))
    check(cell(days, birthday, 8).name == "孫の誕生日", "the birthday reads %r" % cell(days, birthday, 8).name)


def record_yesterday_forgotten(desk, app, root, days, work):
    """Today's date cell by the mouse, then up a row and right to the morning
    with the arrow keys; F3."""
    before = bytearray(app.day(YESTERDAY.strftime("%Y/%m/%d")))
    row = day_row(days, TODAY)
    desk.click(desk.scroll_to(days, row, 1))
    desk.key("Up", "Right", "Right")
    desk.key("F3")
    y_row = day_row(days, YESTERDAY)
    wait_for(lambda: cell(days, y_row, 3).name == "忘れ", 5, "yesterday's morning to read 忘れ")
    check(slot_texts(days, y_row) == ["忘れ", "なし", "待ち", "なし"], "yesterday shows %r" % slot_texts(days, y_row))
    check(cell(days, row, 3).name == "待ち", "today's morning changed to %r" % cell(days, row, 3).name)
    share = cell_colour_share(desk, cell(days, y_row, 3), FORGOTTEN_RGB, work)
    check(share > 0.5, "only %.0f%% of the forgotten cell is in its colour" % (share * 100))
    record = app.day(YESTERDAY.strftime("%Y/%m/%d"))
    check(statuses(record)[0] == 2, "StatusMorning %d" % statuses(record)[0])
    check(save_flag(record) == 1, "SaveFlag %d" % save_flag(record))
    # Nothing else of the day was touched.
    before[313] = 2
    struct.pack_into("<i", before, 405, 1)
    check(record == bytes(before), "yesterday's record changed beyond its morning and flag")
    desk.keep_screenshot("record_yesterday_forgotten.png")


def popup_frame(root, caption):
    """The popup's slot frame with that caption (its answer buttons carry
    similar names)."""
    popup = find(root, "服薬タイマー", None, what="the popup")

    def look():
        return next((n for n in descendants(popup) if n.name == caption and n.getRoleName() != "push button"),
                    None)
    return wait_for(look, 5, "the popup's frame %r" % caption)


def record_today_taken(desk, app, root, days, work):
    line = labelled(root, "次のアラーム")
    check(line.name == "次のアラームは　07:00 です。", "the next-alarm line before: %r" % line.name)
    popup_frame(root, "朝時間 実績入力待ち")
    row = day_row(days, TODAY)
    # 本日 from anywhere: the current cell goes to today's first waiting
    # slot, the morning, and F4 answers it.
    desk.click(desk.scroll_to(days, 2, 1))
    press(find(root, "本日", "push button", showing=True))
    time.sleep(1.5)  # the press is handled after the bus call returns
    desk.keep_screenshot("record_today_button.png")
    desk.key("F4")
    wait_for(lambda: cell(days, row, 3).name == "飲んだ", 5, "today's morning to read 飲んだ")
    share = cell_colour_share(desk, cell(days, row, 3), TAKEN_RGB, work)
    check(share > 0.5, "only %.0f%% of the taken cell is in its colour" % (share * 100))
    record = app.day(TODAY.strftime("%Y/%m/%d"))
    check(statuses(record)[0] == 3 and save_flag(record) == 1,
          "today's record holds %r, SaveFlag %d" % (statuses(record), save_flag(record)))
    # The popup and the next-alarm line follow at once: the evening is next.
    popup_frame(root, "朝時間 飲んだ")
    wait_for(lambda: line.name == "次のアラームは　19:00 です。", 5, "the next alarm at 19:00 (%r)" % line.name)
    desk.keep_screenshot("record_today_taken.png")

    # The popup, brought up by its button, says the same; it goes back to
    # the taskbar with its own 最小化.
    popup = app.popup_window()
    press(find(root, "ポップアップ\n表示", "push button", showing=True))
    wait_for(lambda: popup.state() == "Normal", 10, "the popup shown")
    # The evening, next, stands out in blue once the popup is painted.
    picture = os.path.join(work, "popup.png")
    wait_for(lambda: has_colour(popup.screenshot(picture), (0, 0, 255), tolerance=40), 5,
             "the evening drawn blue on the popup")
    desk.keep_screenshot("record_popup.png")
    alert = find(root, "服薬タイマー", "alert")
    press(find(alert, "最小化", "push button"))
    wait_for(lambda: popup.state() == "Iconic", 10, "the popup put away")
    # Back to the grid: today's morning cell again.
    desk.click(desk.scroll_to(days, row, 3))


def type_diary(desk, app, root, days):
    """Today's diary by the keyboard alone, in six keys and the text: Alt+1
    (this screen), Alt+H (today), End and Left twice (the diary column);
    typing opens the cell, Enter saves it."""
    row = day_row(days, TODAY)
    desk.key("alt+1", "alt+h", "End", "Left", "Left")
    desk.type_text(TYPED_DIARY)
    desk.key("Return")
    wait_for(lambda: day_text(app.day(TODAY.strftime("%Y/%m/%d")), DIARY) == TYPED_DIARY, 30,
             "the diary in the file")
    record = app.day(TODAY.strftime("%Y/%m/%d"))
    check(record[DIARY[0]:DIARY[0] + DIARY[1]] == fixed_text(TYPED_DIARY, DIARY),
          "the diary's bytes are %r" % record[DIARY[0]:DIARY[0] + 40])
    check(statuses(record)[0] == 3, "saving the diary changed the morning")
    wait_for(lambda: cell(days, row, 7).name == TYPED_DIARY, 5, "the cell to show the diary")
    desk.keep_screenshot("record_diary.png")


def search_march_15(desk, root, first):
    box = find(root, "検索箱", "text", showing=True)
    box.queryComponent().grabFocus()
    frame = find(root, "ヤクトキ", "frame")
    wait_for(lambda: focused(frame) == box, 5, "the search box focused")
    desk.key("Escape")  # the box may hold a clicked cell's text
    desk.type_text("3/15")
    desk.key("Return")
    wanted = [grid_date(datetime.date(y, 3, 15)) for y in range(first.year, TODAY.year + 1)
              if first <= datetime.date(y, 3, 15) <= TODAY]
    check(len(wanted) == 2, "the data holds %d March 15ths" % len(wanted))

    def hits():
        table = find(root, "服薬実績の日付一覧", "table", showing=True, seconds=5)
        return cell_texts(table, 1) == wanted
    wait_for(hits, 10, "only March 15 rows")
    desk.keep_screenshot("record_search.png")
    press(find(root, "再表示", "push button", showing=True))
    table = find(root, "服薬実績の日付一覧", "table", showing=True)
    wait_for(lambda: table.queryTable().nRows == (TODAY - first).days + 31, 5, "every row back")


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop(1366, 768) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            app, root = start_ready(desk, binary, folder, FIRST_RUN)
            exit_program(app, root)
            first = live_in(app.data)

            app, root = start_ready(desk, binary, folder, NOW)
            days = find(root, "服薬実績の日付一覧", "table", showing=True)
            the_grid_as_filled(days, first)
            desk.keep_screenshot("record_lived_in.png")
            record_yesterday_forgotten(desk, app, root, days, work)
            record_today_taken(desk, app, root, days, work)
            type_diary(desk, app, root, days)
            search_march_15(desk, root, first)
            exit_program(app, root)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

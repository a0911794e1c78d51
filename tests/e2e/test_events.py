#!/usr/bin/env python3
"""The calendar and the events on a real desktop (Xvfb + openbox + the
accessibility bus): on the record screen's event entry view the calendar is
stepped by its year and month buttons to May 2024 (weekends tinted, holidays
red, today bold, all checked on the screen's pixels), the 3rd is clicked,
the birthday is chosen from the event list and transferred every year: each
May 3 of the whole file carries it, followed by its own holiday name, and
nothing else of the file changes. After a restart it is all still there, in
the file and in the day grid."""
import datetime
import hashlib
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (ANNIVERSARY, DAY, Desktop, answer, cell, check, day_row, day_text, exit_program,  # noqa: E402
                     find, fixed_text, labelled, picture_of, press, showing, start_ready, text_of, wait_for)

FIRST_RUN = "2022-03-10 10:00:00"  # the day file holds 2022-01-01 .. 2036-12-31
TODAY = datetime.date(2024, 5, 15)
NOW = "2024-05-15 10:00:00"
EVENT = "誕生日"
HOLIDAY = "憲法記念日"
SUNDAY_RGB = (255, 224, 224)
SATURDAY_RGB = (224, 224, 255)
MARKED_RGB = (0, 255, 255)
YEARLY_MARK_RGB = (255, 255, 0)


def read_days(app):
    with open(os.path.join(app.data, "Myイベント.dat"), "rb") as f:
        data = f.read()
    check(len(data) % DAY == 0, "the day file holds %d bytes" % len(data))
    return data


def column_named(table, header):
    """The column (as the grid shows them) under a header."""
    t = table.queryTable()
    for c in range(t.nColumns):
        if t.getColumnDescription(c) == header:
            return c
    raise AssertionError("no column %s in %s" % (header, table.name))


def calendar_cell(calendar, day):
    t = calendar.queryTable()
    for r in range(t.nRows):
        for c in range(t.nColumns):
            node = t.getAccessibleAt(r, c)
            if node is not None and node.name == str(day):
                return node
    raise AssertionError("no day %d in the calendar" % day)


def shows_month(panel, calendar, year, month):
    """The calendar's labels and its first day's place agree with the month."""
    first = datetime.date(year, month, 1)
    col = (first.weekday() + 1) % 7
    return (labelled(panel, "表示年").name == str(year) and labelled(panel, "表示月").name == str(month)
            and cell(calendar, 0, col).name == "1")


def step(panel, calendar, button, year, month):
    press(find(panel, button, "push button", showing=True))
    wait_for(lambda: shows_month(panel, calendar, year, month), 5, "the calendar on %d/%d" % (year, month))


def ink(desk, calendar, day, work):
    """Dark pixels of a day's number: a bold one has far more."""
    picture = picture_of(desk, calendar_cell(calendar, day), os.path.join(work, "day.png"))
    return picture.count(lambda r, g, b: max(r, g, b) < 110)


def red(desk, calendar, day, work):
    """Red pixels of a day's number (the tints and the current-cell frame
    have none)."""
    picture = picture_of(desk, calendar_cell(calendar, day), os.path.join(work, "day.png"))
    return picture.count(lambda r, g, b: r > 180 and g < 90 and b < 90)


def share(desk, node, rgb, work):
    return picture_of(desk, node, os.path.join(work, "cell.png")).share(rgb, tolerance=6)


def step_to_may(desk, root, work):
    """From this month back a year, to April, on a year, to May: the
    calendar's own buttons. Returns the calendar panel and grid."""
    calendar = find(root, "カレンダー", "table", showing=True)
    panel = calendar.parent
    while panel is not None and not any(n.name == "本年" for n in [panel.getChildAtIndex(i)
                                                                  for i in range(panel.childCount)]):
        panel = panel.parent
    check(panel is not None, "no calendar panel around the calendar")
    check(shows_month(panel, calendar, TODAY.year, TODAY.month), "the calendar does not open on this month")
    step(panel, calendar, "前年", 2023, 5)
    step(panel, calendar, "4月", 2023, 4)
    step(panel, calendar, "次年", 2024, 4)
    # April 2024: the 15th is no longer today; 昭和の日 is red.
    april_15 = ink(desk, calendar, 15, work)
    check(red(desk, calendar, 29, work) > 10, "昭和の日 is not red")
    desk.keep_screenshot("events_april.png")
    step(panel, calendar, "5月", 2024, 5)
    desk.keep_screenshot("events_may.png")

    may_15 = ink(desk, calendar, 15, work)
    check(may_15 > april_15 * 1.2, "today is not bold: %d dark pixels against %d" % (may_15, april_15))
    for day in (3, 4, 5, 6):
        check(red(desk, calendar, day, work) > 10, "May %d, a holiday, is not red" % day)
    for day in (2, 7, 15):
        check(red(desk, calendar, day, work) == 0, "May %d is red" % day)
    check(share(desk, calendar_cell(calendar, 4), SATURDAY_RGB, work) > 0.5, "Saturday the 4th is not tinted")
    check(share(desk, calendar_cell(calendar, 5), SUNDAY_RGB, work) > 0.5, "Sunday the 5th is not tinted")
    return panel, calendar


def choose_may_3(desk, root, panel, calendar, work):
    desk.click(calendar_cell(calendar, 3))
    date_field = find(panel, "日付", "text")
    wait_for(lambda: text_of(date_field) == "2024/05/03", 5, "the date field")
    check(text_of(find(panel, "曜日", "text")) == "金", "the weekday field")
    check(labelled(panel, "祝日").name == HOLIDAY, "the holiday label reads %r" % labelled(panel, "祝日").name)
    condition = labelled(root, "転送条件")
    check("当日" in condition.name, "the condition reads %r" % condition.name)
    # The day's row is marked and brought into view.
    days = find(root, "服薬実績の日付一覧", "table", showing=True)
    row_cell = cell(days, day_row(days, datetime.date(2024, 5, 3)), 1)
    wait_for(lambda: share(desk, row_cell, MARKED_RGB, work) > 0.5, 5, "the day grid's row marked")


def transfer_yearly(desk, app, root, work):
    events = find(root, "イベントリスト", "table", showing=True)
    t = events.queryTable()
    content = next(t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                   if t.getAccessibleAt(r, c) is not None and t.getAccessibleAt(r, c).name == EVENT)
    desk.click(content)
    field = find(root, "記念日", "text", showing=True)
    wait_for(lambda: text_of(field) == EVENT, 5, "the anniversary field")
    check(labelled(root, "区分").name == "記念日", "the kind reads %r" % labelled(root, "区分").name)

    press(find(root, "毎年", "push button", showing=True))
    condition = labelled(root, "転送条件")
    wait_for(lambda: "毎年" in condition.name, 5, "the yearly condition (%r)" % condition.name)
    days = find(root, "服薬実績の日付一覧", "table", showing=True)
    # The clicked day is in view; a year earlier is a few turns of the wheel away.
    for year in (2024, 2023):
        node = desk.scroll_to(days, day_row(days, datetime.date(year, 5, 3)), 1)
        check(share(desk, node, YEARLY_MARK_RGB, work) > 0.5, "May 3 %d is not marked" % year)
        if year == 2024:
            desk.keep_screenshot("events_yearly_marked.png")

    before = read_days(app)
    press(find(root, "イベント転送 保存", "push button", showing=True))
    said = answer(root, "毎年の5月3日の記念日を", "はい")
    check(EVENT in said and "バックアップ" in said, "the yearly question: %r" % said)
    wanted = fixed_text(EVENT + " " + HOLIDAY, ANNIVERSARY)
    at, width = ANNIVERSARY
    expected = bytearray(before)
    first = datetime.date(*map(int, before[:10].decode("ascii").split("/")))
    may_3s = 0
    for n in range(len(before) // DAY):
        day = first + datetime.timedelta(days=n)
        if (day.month, day.day) == (5, 3):
            expected[n * DAY + at:n * DAY + at + width] = wanted
            may_3s += 1
    check(may_3s == 15, "the file holds %d May 3rds" % may_3s)
    wait_for(lambda: read_days(app) == bytes(expected), 10, "every May 3 and nothing else written")
    return expected


def grid_shows_event(desk, root, picture):
    """Every May 3 of the grid reads the event and the holiday; this year's
    is scrolled into view for a picture."""
    days = find(root, "服薬実績の日付一覧", "table", showing=True)
    anniversary = column_named(days, "記念日")
    for year in (2022, 2023, 2024):
        row = day_row(days, datetime.date(year, 5, 3))
        wait_for(lambda: cell(days, row, anniversary).name == EVENT + " " + HOLIDAY, 5,
                 "May 3 %d in the day grid (%r)" % (year, cell(days, row, anniversary).name))
    # The day after keeps its own holiday alone.
    row = day_row(days, datetime.date(2024, 5, 4))
    check(cell(days, row, anniversary).name == "みどりの日", "May 4 reads %r" % cell(days, row, anniversary).name)
    desk.scroll_to(days, row, anniversary)
    desk.keep_screenshot(picture)


def digest(data):
    return hashlib.sha1(data).hexdigest()


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop(1366, 768) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            app, root = start_ready(desk, binary, folder, FIRST_RUN)
            exit_program(app, root)
            check(day_text(app.day("2024/05/03"), ANNIVERSARY) == HOLIDAY, "a new file's May 3")

            app, root = start_ready(desk, binary, folder, NOW)
            view = find(root, "登録画面\n表示", "push button", showing=True)
            press(view)
            find(root, "カレンダー", "table", showing=True, what="the event entry view")
            check(showing(find(root, "イベントリスト", "table")), "no event list beside the calendar")
            panel, calendar = step_to_may(desk, root, work)
            choose_may_3(desk, root, panel, calendar, work)
            written = transfer_yearly(desk, app, root, work)
            grid_shows_event(desk, root, "events_transferred.png")
            exit_program(app, root)
            check(digest(read_days(app)) == digest(written), "the day file changed on the way out")

            app, root = start_ready(desk, binary, folder, NOW)
            grid_shows_event(desk, root, "events_restarted.png")
            exit_program(app, root)
            check(digest(read_days(app)) == digest(written), "the day file changed across a restart")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The weekly adherence screen on a real desktop (Xvfb + openbox + the
accessibility bus): with 30 weeks of answers in the day file the chart is
drawn (its bars and its four-week line, checked on the screen's pixels),
"先週" and "次週" page through the weeks and stop at "No Data", and the
advice document can be read through the accessibility bus, dragged, and put
away with "戻る" or from the keyboard."""
import datetime
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (DAY, Desktop, Failure, Picture, check, enabled, exit_program, extents,  # noqa: E402
                     find, first_run, focused, gone, labelled, press, showing, text_of, wait_for)

FIRST_RUN = "2024-05-15 10:00:00"
# A Wednesday: the week that ends on Saturday 2024/09/21 is the 30th.
TODAY = datetime.date(2024, 9, 25)
WEEKS = 30
# A week in which every dose was stopped: no bar, and it does not count
# towards the four-week points.
STOPPED_WEEK = 20
YELLOW = (255, 255, 0)
RED = (255, 0, 0)
ADVICE_PHRASES = ("毎日のちょっとした工夫で、飲みわすれはぐっと減らせます。",
                  "自分の判断で、二回分をまとめて飲むことは絶対にしないでください。")


def week_of(day_number, first_day):
    """The week (1, 2, ...) a day of the file belongs to; weeks close on
    Saturdays, the first one may be short."""
    first_saturday = first_day + datetime.timedelta(days=(5 - first_day.weekday()) % 7)
    day = first_day + datetime.timedelta(days=day_number)
    return 1 if day <= first_saturday else 2 + (day - first_saturday - datetime.timedelta(days=1)).days // 7


def week_end(week, first_day):
    first_saturday = first_day + datetime.timedelta(days=(5 - first_day.weekday()) % 7)
    return first_saturday + datetime.timedelta(weeks=week - 1)


def write_answers(data):
    """Morning and evening doses answered every day of the 30 weeks: most
    taken, a number forgotten that changes from week to week, noon and free
    without doses; one week stopped altogether."""
    path = os.path.join(data, "Myイベント.dat")
    with open(path, "r+b") as f:
        days = bytearray(f.read())
        first_day = datetime.datetime.strptime(days[:10].decode("ascii"), "%Y/%m/%d").date()
        forgotten_in_week = {}
        for n in range(len(days) // DAY):
            week = week_of(n, first_day)
            if week > WEEKS:
                break
            at = n * DAY + 313
            if week == STOPPED_WEEK:
                days[at:at + 4] = bytes([4, 0, 4, 0])
                continue
            # Up to 7 of the week's 14 doses forgotten: rates from 50 to 100.
            allowed = (week * 5) % 8
            done = forgotten_in_week.get(week, 0)
            morning = 2 if done < allowed else 3
            evening = 2 if done + 1 < allowed else 3
            forgotten_in_week[week] = done + (morning == 2) + (evening == 2)
            days[at:at + 4] = bytes([morning, 0, evening, 0])
        f.seek(0)
        f.write(days)
    return first_day


def chart_picture(desk, chart, path):
    """The chart as it is on the screen."""
    x, y, width, height = extents(chart)
    desk.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", path])
    return Picture(path)


def chart_with_bars(desk, chart, path, wanted):
    """The chart once it shows `wanted` bars (it is painted a moment after
    it changes)."""
    seen = []

    def look():
        picture = chart_picture(desk, chart, path)
        seen.append(bars(picture))
        return picture if seen[-1] == wanted else None
    try:
        return wait_for(look, 5, "the bars")
    except Failure:
        raise Failure("%s bars on the chart where %d were expected" % (seen[-1] if seen else "no", wanted))


def bars(picture):
    """How many yellow bars stand on the chart's base line: yellow runs
    along the row just above the lowest yellow row (the legend's box lies
    higher up)."""
    rows = [y for y in range(picture.height) if any(picture.near(x, y, YELLOW) for x in range(picture.width))]
    if not rows:
        return 0
    base = max(rows) - 2
    count, inside = 0, False
    for x in range(picture.width):
        yellow = picture.near(x, base, YELLOW)
        if yellow and not inside:
            count += 1
        inside = yellow
    return count


def red_below_legend(picture):
    """Red pixels of the four-week line: below the legend's red stroke,
    which sits in the top tenth of the chart."""
    return sum(1 for y in range(picture.height // 6, picture.height) for x in range(picture.width)
               if picture.near(x, y, RED, tolerance=40))


def press_until_no_data(button, no_data, range_label, most):
    """Presses a week button until the chart answers "No Data"; returns how
    many presses moved it (each move shows another range)."""
    for moved in range(most + 1):
        before = range_label.name
        said_no_data = showing(no_data)
        press(button)
        if said_no_data:
            # "No Data" already up: a move is all there is to see, and a
            # pressed button clicks a moment after the press.
            try:
                wait_for(lambda: range_label.name != before, 3, "the chart to move", step=0.05)
            except Failure:
                check(showing(no_data), "the chart neither moved nor said No Data")
                return moved
        else:
            wait_for(lambda: showing(no_data) or range_label.name != before, 10, "the chart to move",
                     step=0.05)
            if showing(no_data):
                check(range_label.name == before, "the chart moved and said No Data")
                return moved
        check(not showing(no_data), "No Data kept after a move")
    return most + 1


def read_advice(desk, app, screen):
    """The advice opens readable, moves where it is dragged, and is put away
    with 戻る; from the keyboard, Space opens it and Escape puts it away."""
    button = find(screen, "飲み忘れ防止ワンポイントアドバイス", "push button")
    press(button)
    panel = find(screen, "飲み忘れ防止ワンポイントアドバイス", "frame", showing=True, what="the advice panel")
    viewer = find(panel, "ワンポイントアドバイス", None, showing=True, what="the advice viewer")
    text = wait_for(lambda: text_of(viewer), 5, "the advice text")
    for phrase in ADVICE_PHRASES:
        check(phrase in text, "the advice lacks %r" % phrase)
    desk.keep_screenshot("weekly_advice.png")

    # Dragged by its caption line, 60 pixels right and 40 down.
    x, y, width, height = extents(panel)
    desk.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + 10), "mousedown", "1"])
    for step in range(1, 11):
        desk.run(["xdotool", "mousemove", "--sync", str(x + width // 2 + 6 * step), str(y + 10 + 4 * step)])
    desk.run(["xdotool", "mouseup", "1"])
    wait_for(lambda: extents(panel) == (x + 60, y + 40, width, height), 5,
             "the panel dragged (%r from %r)" % (extents(panel), (x, y)))

    press(find(panel, "戻る", "push button", showing=True))
    wait_for(lambda: gone(viewer), 5, "the advice put away")

    desk.run(["xdotool", "windowactivate", "--sync", str(app.main_window().wid)], check=False)
    button.queryComponent().grabFocus()
    wait_for(lambda: focused(screen) == button, 5, "the advice button focused")
    desk.key("space")
    wait_for(lambda: showing(viewer) and focused(screen) == viewer, 5, "the advice open, its text focused")
    desk.key("Escape")
    wait_for(lambda: gone(viewer), 5, "the advice put away by Escape")
    check(focused(screen) == button, "the focus did not go back to the advice button")


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop(1366, 768) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            first_run(desk, binary, folder, FIRST_RUN)
            first_day = write_answers(os.path.join(folder, "DataCabinet"))
            desk.copy_documents(binary, folder)

            app = desk.start_program(binary, folder, at="%s 10:00:00" % TODAY.isoformat())
            root = app.accessible()
            menu = find(root, "服薬実績", "push button", seconds=30)
            wait_for(lambda: enabled(menu), 20, "the buttons enabled")
            press(menu)
            screen = find(root, "服薬実績", "filler", showing=True, what="the weekly screen")
            chart = find(screen, "週ごとの服薬達成率グラフ", None, showing=True)
            no_data = find(screen, "No Data", "label")
            older = find(screen, "先週", "push button")
            newer = find(screen, "次週", "push button")
            check(not showing(no_data), "No Data shown on opening")

            def range_text(first, last):
                end = week_end(last, first_day).strftime("%Y/%m/%d") if last <= WEEKS else ""
                return week_end(first, first_day).strftime("%Y/%m/%d") + "～" + end

            range_label = labelled(screen, "グラフの日付範囲")

            def range_shown():
                return range_label.name

            # The last 24 complete weeks: 7 to 30, all with a bar but the
            # stopped one, and a four-week line over them.
            wait_for(lambda: range_shown() == range_text(7, 30), 5, "the range of weeks 7 to 30")
            shot = os.path.join(work, "chart.png")
            picture = chart_with_bars(desk, chart, shot, 23)
            check(red_below_legend(picture) > 50, "no four-week line")
            desk.keep_screenshot("weekly_chart.png")

            # Back to the first week: six presses, the seventh says No Data.
            moved = press_until_no_data(older, no_data, range_label, 10)
            check(moved == 6, "先週 moved the chart %d times" % moved)
            check(range_shown() == range_text(1, 24), "the range after 先週: %r" % range_shown())
            # On to the week after the last: from week 1 that is 29 presses.
            moved = press_until_no_data(newer, no_data, range_label, 40)
            check(moved == 29, "次週 moved the chart %d times" % moved)
            check(range_shown() == range_text(30, 53), "the range after 次週: %r" % range_shown())
            # One week back: the last two weeks, too few for a four-week point.
            press(older)
            wait_for(lambda: range_shown() == range_text(29, 52), 5, "the range of weeks 29 to 52")
            check(not showing(no_data), "No Data kept after a move")
            picture = chart_with_bars(desk, chart, shot, 2)
            check(red_below_legend(picture) == 0, "a four-week line drawn for two weeks")
            # Opening the screen again starts from the last weeks.
            press(find(root, "お知らせタイマー", "push button"))
            press(menu)
            wait_for(lambda: range_shown() == range_text(7, 30), 5, "the range reset on opening")
            check(not showing(no_data), "No Data kept on opening")

            read_advice(desk, app, screen)

            exit_program(app, root)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The remaining-medicine screen on a real desktop (Xvfb + openbox + the
accessibility bus): with three medicines the user types the counted stock
into the table and the next two consultation days into their fields, and
calculates; the day each stock runs out and the units to ask for are those
worked out by hand. The report is written under the next free number,
handed to the spreadsheet program, and an independent reader (xlrd) finds
in it the cells the screen shows."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MED, Desktop, answer_by_key, check, dialog, find, opened_by_stub, press, spreadsheet_stub, wait_for,  # noqa: E402
                     write_medicine)

HERE = os.path.dirname(os.path.abspath(__file__))
READ_XLS = os.path.join(HERE, "..", "support", "read_xls.py")

# name, units (morning, noon, evening, free), hospital, stock to type
MEDICINES = [
    ("アムロジピン錠５ｍｇ", ("1", "0", "1", "0"), "双葉クリニック", "20"),
    ("ロキソニン錠６０ｍｇ", ("1", "1", "1", ""), "中央病院", "60"),
    ("マグミット錠３３０ｍｇ", ("", "", "0.5", ""), "双葉クリニック", "3"),
]
CHECK_DAY, NEXT_VISIT, AFTER_NEXT = "2024/05/15", "2024/05/29", "2024/06/26"
# By hand, from the check day: 14 days to the next visit, 42 to the one after.
# A: 2 a day, 20 left: gone after 10 days; needs 84, has -8 left then: 92.
# B: 3 a day, 60 left: 20 days; needs 126, has 18 left: 108.
# C: 0.5 a day, 3 left: 6 days; needs 21, has -4 left: 25.
EXPECTED = [
    ("2024/05/25", "84", "92", "46", "6.6"),
    ("2024/06/04", "126", "108", "36", "5.1"),
    ("2024/05/21", "21", "25", "50", "7.1"),
]


def write_medicines(data):
    os.remove(os.path.join(data, "おくすりリスト.dat"))
    for name, units, hospital, _ in MEDICINES:
        write_medicine(data, name, units, hospital=hospital)


def stock_of(data, n):
    with open(os.path.join(data, "おくすりリスト.dat"), "rb") as f:
        f.seek((n - 1) * MED + 2975)
        return f.read(5).decode("cp932").strip()


def click_at(desk, node):
    import pyatspi
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(w > 0 and h > 0, "%r is not on the screen" % node.name)
    desk.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"])


def cell(table, row, col):
    """The cell of grid row `row` (the header is row 0 and not a cell of the
    accessible table) and column `col`."""
    return table.queryTable().getAccessibleAt(row - 1, col)


def cell_text(table, row, col):
    return cell(table, row, col).name


def type_into_field(desk, root, name, text):
    field = find(root, name, "text", showing=True)
    click_at(desk, field)
    time.sleep(0.3)
    desk.key("ctrl+a")
    desk.run(["xdotool", "type", "--delay", "60", text])
    desk.key("Return")
    return field


def read_workbook(path):
    out = subprocess.run(["/usr/bin/python3", READ_XLS, path], capture_output=True, check=True)
    return json.loads(out.stdout.decode("utf-8"))


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    shots = os.environ.get("YAKUTOKI_SHOTS")
    try:
        with Desktop() as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            import pyatspi

            # A first start makes the data folder; then our three medicines.
            first = desk.start_program(binary, folder, at="2024-05-15 10:00:00")
            exit_button = find(first.accessible(), "終了", "push button", seconds=30)
            wait_for(lambda: exit_button.getState().contains(pyatspi.STATE_ENABLED), 15, "the start to end")
            press(exit_button)
            check(first.wait_end(15) == 0, "the first run did not end cleanly")
            data = os.path.join(folder, "DataCabinet")
            write_medicines(data)
            # Today's first report exists already: the next one is _002.
            exports = os.path.join(data, "エクセル出力")
            os.makedirs(exports)
            with open(os.path.join(exports, "全病院2024_05_15_001.xls"), "wb") as f:
                f.write(b"an earlier report")

            bin_dir, opened_log = spreadsheet_stub(work)
            # Before the first dose time: no alarm comes up over the screen.
            app = desk.start_program(binary, folder, at="2024-05-15 06:00:00",
                                     extra_env={"PATH": bin_dir + ":" + desk.env["PATH"]})
            root = app.accessible()
            exit_button = find(root, "終了", "push button", seconds=30)
            wait_for(lambda: exit_button.getState().contains(pyatspi.STATE_ENABLED), 15, "the start to end")
            time.sleep(1)  # start-up raises the first menu button last
            press(find(root, "残薬管理", "push button"))
            table = find(root, "残薬一覧", "table", showing=True)
            wait_for(lambda: cell_text(table, 3, 1) == MEDICINES[2][0], 10, "the three medicines in the table")
            check(cell_text(table, 2, 6) == "3", "units per day of the second medicine: %r" % cell_text(table, 2, 6))

            # The counted stock, typed into column 残薬数 and written at once.
            for n, medicine in enumerate(MEDICINES, start=1):
                click_at(desk, cell(table, n, 7))
                time.sleep(0.3)
                desk.run(["xdotool", "type", "--delay", "60", medicine[3]])
                desk.key("Return")
                wait_for(lambda: stock_of(data, n) == medicine[3], 10, "stock %s written" % medicine[3])
            check(cell_text(table, 1, 7) == "20", "the stock shown: %r" % cell_text(table, 1, 7))

            # The two consultation days, each confirmed with Return.
            check(find(root, "残薬確認日", "text").queryText().getText(0, -1) == CHECK_DAY, "the check day is today")
            type_into_field(desk, root, "次回診察日", NEXT_VISIT)
            type_into_field(desk, root, "次々回診察日", AFTER_NEXT)
            dates_file = os.path.join(data, "設定Data", "残薬確認日.csv")
            expected_dates = ('"%s"\r\n"%s"\r\n"%s"\r\n"4.0"\r\n' % (CHECK_DAY, NEXT_VISIT, AFTER_NEXT)).encode()
            wait_for(lambda: open(dates_file, "rb").read() == expected_dates, 10, "the dates saved")
            check(find(root, "日付入力リスト", None, showing=True) is not None, "no date list panel")

            # Calculation and report with the keyboard: Alt+K, Alt+P, Return.
            find(root, "処方数計算", "push button", showing=True)
            desk.key("alt+k")
            wait_for(lambda: cell_text(table, 1, 10) == EXPECTED[0][0], 10, "the calculation")
            for n, expected in enumerate(EXPECTED, start=1):
                got = tuple(cell_text(table, n, c) for c in range(10, 15))
                check(got == expected, "medicine %d: %r, by hand %r" % (n, got, expected))
            wait_for(lambda: find(root, "日付入力リスト表示", "push button", seconds=2) is not None, 5,
                     "the panel put away after the calculation")

            if shots:
                time.sleep(0.5)
                app.main_window().screenshot(os.path.join(shots, "remaining_calculated.png"))

            # The report: the next free number, handed to the spreadsheet program.
            desk.key("alt+p")
            report = os.path.join(exports, "全病院2024_05_15_002.xls")
            opened = wait_for(lambda: opened_by_stub(opened_log), 15, "the report handed to the spreadsheet program")
            check(opened == [report], "opened %r" % opened)
            # The message names the file, offers its folder, and closes on 閉じる.
            if shots:
                dialog(root, "エクセル形式のファイルに出力しました。")
                time.sleep(0.5)
                desk.screenshot(os.path.join(shots, "report_saved_message.png"))
            said = answer_by_key(desk, root, "エクセル形式のファイルに出力しました。", "Return")
            check(report in said, "the message does not name the file: %r" % said)
            with open(os.path.join(exports, "全病院2024_05_15_001.xls"), "rb") as f:
                check(f.read() == b"an earlier report", "the earlier report was touched")
            sheet = read_workbook(report)
            if shots:
                shutil.copy(report, os.path.join(shots, "remaining_report.xls"))
            texts = [[c["text"] for c in row] for row in sheet["cells"]]
            check(texts[1][0] == "処方病院名 ：全病院", "head: %r" % texts[1][0])
            check(texts[3][0] == "ファイル名：全病院2024_05_15_002.xls", "head: %r" % texts[3][0])
            check(texts[5][0] == "くすり名" and texts[5][9] == "残薬ゼロ日", "header row: %r" % texts[5][:10])
            for n in range(1, 4):
                shown = [cell_text(table, n, c) for c in range(1, 15)]
                check(texts[5 + n][:14] == shown, "row %d: sheet %r, screen %r" % (n, texts[5 + n][:14], shown))
            check(sheet["cells"][6][11]["type"] == "number", "the request is a number in the sheet")
            check(texts[13][0] == "④次回診察日：2024年05月29日", "foot: %r" % texts[13][0])

            # The date list panel after a calculation, for a look.
            press(find(root, "日付入力リスト表示", "push button"))
            find(root, "診察日リスト", "table", showing=True)
            time.sleep(1)
            shot = app.main_window().screenshot(os.path.join(desk.tmp, "remaining.png"))
            if shots:
                shutil.copy(shot, os.path.join(shots, "remaining_screen.png"))

            press(exit_button)
            check(app.wait_end(15) == 0, "the program did not end")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

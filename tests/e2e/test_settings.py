#!/usr/bin/env python3
"""The settings screen on a real desktop (Xvfb + openbox + the accessibility
bus). The program lives in a folder whose name holds a space and Japanese
text, as a user's folders do.

- Start with the computer: "スタートアップへ登録" writes the entry into the
  user's autostart folder; the desktop's own launcher (gio, which reads
  desktop entries as a session does at log-in) runs it as its Exec line says:
  while the program runs, that second start says so and ends; after the
  program was ended, it brings the program up, in the home folder, knowing
  it is registered. "スタートアップから解除" removes the entry again.
- All data: the list shows every day of the day file, today's row among the
  first ones; the export writes 全データ出力.xls, which an independent
  reader (xlrd) opens with every day in it, and hands it to the spreadsheet
  program.
- A picture of each panel (romaji table, event editor, all-data list) when
  YAKUTOKI_SHOTS names a folder."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (DAY, Desktop, Failure, Window, answer, answer_by_key, check, extents, find, opened_by_stub, press,  # noqa: E402
                     showing, spreadsheet_stub, wait_for)

HERE = os.path.dirname(os.path.abspath(__file__))
READ_XLS = os.path.join(HERE, "..", "support", "read_xls.py")
TODAY = "2024/05/15"
ENTRY_NAME = "ヤクトキ.desktop"
ALREADY_RUNNING = "このアプリケーションは　すでに起動されています。"


def keep_shot(desk, window, name):
    """Keeps a picture of the main window when YAKUTOKI_SHOTS names a folder."""
    folder = os.environ.get("YAKUTOKI_SHOTS")
    if not folder:
        return
    time.sleep(0.8)
    shot = window().screenshot(os.path.join(desk.tmp, name))
    shutil.copy(shot, os.path.join(folder, name))


def read_entry(path):
    """The [Desktop Entry] group's keys, with the string escapes undone."""
    values = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    check(lines[0] == "[Desktop Entry]", "first line %r" % lines[0])
    for line in lines[1:]:
        if not line or line.startswith("#"):
            continue
        key, value = line.split("=", 1)
        out, i = "", 0
        while i < len(value):
            if value[i] == "\\" and i + 1 < len(value):
                out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], value[i + 1])
                i += 2
            else:
                out += value[i]
                i += 1
        values[key.strip()] = out
    return values


def programs_running(binary_path):
    """Pids of the processes running this program file."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink("/proc/%s/exe" % entry)
            with open("/proc/%s/stat" % entry) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if exe == binary_path and state != "Z":
            found.append(int(entry))
    return found


def bus_app(pid):
    """The program with this pid on the accessibility bus, or None."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name in ("yakutoki", "ヤクトキ") and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def launch_entry(desk, entry):
    """Runs the entry as the session would: gio reads the desktop entry (its
    Exec line, quoting, Path) with the desktop's own library. The program it
    starts outlives it, so its output goes to a file, not a pipe."""
    log = os.path.join(desk.tmp, "gio.log")
    with open(log, "wb") as out:
        launcher = desk._spawn(["gio", "launch", entry], stdout=out, stderr=subprocess.STDOUT)
    code = launcher.wait(timeout=60)
    with open(log, encoding="utf-8", errors="replace") as f:
        said = f.read()
    check(code == 0, "gio launch ended with %d: %s" % (code, said))


def wait_started(root):
    import pyatspi
    exit_button = find(root, "終了", "push button", seconds=40)
    wait_for(lambda: exit_button.getState().contains(pyatspi.STATE_ENABLED), 20, "the start to end")
    time.sleep(1)  # start-up raises the first menu button last
    return exit_button


def open_settings(root):
    press(find(root, "各種設定", "push button"))
    return wait_for(lambda: find(root, "全データ表示", "push button", showing=True, seconds=2), 10,
                    "the settings screen")


def main():
    binary = os.path.abspath(sys.argv[1])
    icon = os.path.join(os.path.dirname(binary), "yakutoki.png")
    check(os.path.exists(icon), "no icon beside the built program: %s" % icon)
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop() as desk:
            folder = os.path.join(work, "お薬 アプリ")
            os.makedirs(folder)
            shutil.copy(icon, os.path.join(folder, "yakutoki.png"))
            bin_dir, opened_log = spreadsheet_stub(work)
            autostart = os.path.join(desk.env["XDG_CONFIG_HOME"], "autostart")
            entry = os.path.join(autostart, ENTRY_NAME)
            home = desk.env["HOME"]

            first = desk.start_program(binary, folder, at=TODAY.replace("/", "-") + " 10:00:00",
                                       extra_env={"PATH": bin_dir + ":" + desk.env["PATH"]})
            program_path = os.path.join(folder, "yakutoki")
            root = first.accessible()
            exit_button = wait_started(root)
            open_settings(root)
            # As the screen first opens: the event editor and the romaji table.
            find(root, "ローマ字表", showing=True)
            find(root, "イベント内容", "table", showing=True)
            keep_shot(desk, first.main_window, "settings_first.png")

            # The kind picker comes up beside the editor for the kind column
            # and sets the kind of the row.
            editor_grid = find(root, "イベント内容", "table", showing=True)
            desk.click(editor_grid.queryTable().getAccessibleAt(2, 1))  # row 3, the empty anniversary's kind
            picker = find(root, "区分の選択", showing=True)
            keep_shot(desk, first.main_window, "settings_kind_picker.png")
            desk.click(find(picker, "その他", "list item"))
            wait_for(lambda: editor_grid.queryTable().getAccessibleAt(2, 1).name == "その他", 5, "the kind set")

            # The romaji table moved with its buttons and from the keyboard.
            up = find(root, "上へ", "push button", showing=True)
            for _ in range(3):
                press(up)
            keep_shot(desk, first.main_window, "settings_romaji_moved.png")
            # From the keyboard, in the picture's window, down to the end.
            window = find(root, "ローマ字表の表示枠", showing=True)
            picture = find(root, "ヘボン式ローマ字表の画像", showing=True)
            desk.click(window)
            desk.key(*["Down"] * 24)

            def moved_by():
                _, wy, _, _ = extents(window)
                _, py, _, ph = extents(picture)
                return (wy - py) / ph
            # 15360 of the picture's 23700 twips, however large a twip is here.
            wait_for(lambda: abs(moved_by() - 15360 / 23700) < 0.003, 10, "the picture at its lowest position")
            keep_shot(desk, first.main_window, "settings_romaji_end.png")
            press(find(root, "ヘボン式ローマ字表", "push button"))
            wait_for(lambda: not showing(find(root, "イベント内容", "table", seconds=2)), 5, "the editor hidden")
            keep_shot(desk, first.main_window, "settings_romaji.png")

            # ---- start with the computer
            check(not os.path.exists(entry), "an entry before registering")
            # A button that asks is clicked: the question holds up its handler.
            desk.click(find(root, "スタートアップへ登録", "push button"))
            said = answer(root, "このアプリをスタートアップに登録できます。", "はい")
            check("実行しますか?" in said, "the question: %r" % said)
            answer(root, "登録が完了しました。", "OK")
            find(root, "スタートアップから解除", "push button", seconds=5)
            check(os.path.isfile(entry), "no entry in %s: %r" % (autostart, os.listdir(autostart)
                                                                if os.path.isdir(autostart) else None))
            keys = read_entry(entry)
            check(keys["Type"] == "Application" and keys["Name"] == "ヤクトキ", "entry: %r" % keys)
            check(keys["Comment"] == "ヤクトキのリンクを作成", "comment: %r" % keys["Comment"])
            check(keys["Exec"] == '"%s"' % program_path, "exec: %r" % keys["Exec"])
            check(keys["Icon"] == os.path.join(folder, "yakutoki.png"), "icon: %r" % keys["Icon"])
            check(keys["Path"] == home, "path: %r" % keys["Path"])
            check(keys.get("X-GNOME-Autostart-enabled") == "true", "not enabled: %r" % keys)
            with open(keys["Icon"], "rb") as f:
                check(f.read(8) == b"\x89PNG\r\n\x1a\n", "the icon is no PNG picture")

            # The entry run while the program runs: the second start says so
            # and ends; the first goes on.
            launch_entry(desk, entry)
            first_pid = first.process_pid()
            second_pid = wait_for(lambda: [p for p in programs_running(program_path) if p != first_pid], 60,
                                  "the second start")[0]
            second_root = wait_for(lambda: bus_app(second_pid), 60, "the second start on the bus")
            answer(second_root, ALREADY_RUNNING, "OK", seconds=20)
            wait_for(lambda: second_pid not in programs_running(program_path), 15, "the second start to end")
            check(first.running(), "the first program ended")

            # ---- all data and its export, with the keyboard alone: Alt+5,
            # Alt+D, Alt+E, Y for はい and Return for 閉じる.
            exports = os.path.join(first.data, "エクセル出力")
            os.makedirs(exports)
            workbook = os.path.join(exports, "全データ出力.xls")
            with open(workbook, "wb") as f:
                f.write(b"the previous export")
            first.main_window().activate()
            desk.key("alt+5", "alt+d")
            table = find(root, "全データ", "table", showing=True)
            with open(os.path.join(first.data, "Myイベント.dat"), "rb") as f:
                days = f.read()
            day_count = len(days) // DAY
            # Today's row is coloured and three days lie above it: the first
            # row below the header is the day three days before today.
            t = table.queryTable()
            check(t.nRows == day_count, "the list has %d rows, the file %d days" % (t.nRows, day_count))
            _, header_y, _, header_h = extents(t.getColumnHeader(1))
            body_top = header_y + header_h
            today_index = [n for n in range(day_count) if days[n * DAY:n * DAY + 10] == TODAY.encode()][0]

            def top_row():
                for r in range(max(0, today_index - 8), today_index + 1):
                    _, y, _, _ = extents(t.getAccessibleAt(r, 1))
                    if y >= body_top - 1:
                        return t.getAccessibleAt(r, 1).name
                return None
            seen = []

            def scrolled():
                seen.append(top_row())
                return seen[-1] == "2024/05/12"
            try:
                wait_for(scrolled, 10, "the list scrolled")
            except Failure:
                raise Failure("the top row of the list is %r, not 2024/05/12" % seen[-1:])
            keep_shot(desk, first.main_window, "settings_all_data.png")

            find(root, "エクセル出力", "push button", showing=True)
            desk.key("alt+e")
            said = answer_by_key(desk, root, "現在表示されているデータをエクセル形式で出力し表示します。", "y")
            check("実行しますか?" in said and "「全データ出力.xls」は新しい内容に置き換わります" in said,
                  "the export question: %r" % said)
            opened = wait_for(lambda: opened_by_stub(opened_log), 20, "the workbook handed to the spreadsheet program")
            check(opened == [workbook], "opened %r" % opened)
            said = answer_by_key(desk, root, "エクセル形式のファイルに出力しました。", "Return")
            check(workbook in said, "the message does not name the file: %r" % said)
            out = subprocess.run(["/usr/bin/python3", READ_XLS, workbook], capture_output=True, check=True)
            sheet = json.loads(out.stdout.decode("utf-8"))
            texts = [[c["text"] for c in row] for row in sheet["cells"]]
            check(sheet["rows"] == day_count + 1, "the sheet has %d rows for %d days" % (sheet["rows"], day_count))
            check(texts[0][:4] == ["No", "日付", "曜日", "朝服薬"], "header: %r" % texts[0])
            for n in range(1, day_count + 1):
                rec = days[(n - 1) * DAY:n * DAY]
                row = texts[n]
                check(row[1] == rec[:10].decode("ascii"), "day %d: %r" % (n, row[:3]))
                check(int(float(row[10])) == struct.unpack_from("<i", rec, 401)[0], "DayRec of day %d" % n)
                labels = ("なし", "待ち", "忘れ", "飲んだ", "中止")
                for s in range(4):
                    code = rec[313 + s]
                    check(row[3 + s] == "%s(%d)" % (labels[code], code), "slot %d of day %d: %r" % (s, n, row[3 + s]))

            # ---- the entry starts the program when it is not running
            press(exit_button)
            check(first.wait_end(20) == 0, "the program did not end")
            launch_entry(desk, entry)
            started = wait_for(lambda: programs_running(program_path), 60, "the program started by its entry")[0]
            check(os.readlink("/proc/%d/cwd" % started) == home, "started in %s" % os.readlink("/proc/%d/cwd" % started))
            again = wait_for(lambda: bus_app(started), 60, "the started program on the bus")
            exit_again = wait_started(again)
            open_settings(again)
            remove = find(again, "スタートアップから解除", "push button", showing=True)
            desk.click(remove)
            answer(again, "スタートアップからこのアプリの登録を解除できます。", "はい")
            answer(again, "登録を解除しました。", "OK")
            find(again, "スタートアップへ登録", "push button", seconds=5)
            check(not os.path.exists(entry), "the entry is still there")

            # The event editor opened by its button.
            press(find(again, "イベント登録・編集", "push button"))
            find(again, "イベント内容", "table", showing=True)
            keep_shot(desk, lambda: main_window_of(desk, started), "settings_editor.png")

            press(exit_again)
            wait_for(lambda: started not in programs_running(program_path), 20, "the program to end")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


def main_window_of(desk, pid):
    """The main window of the program with this pid."""
    def look():
        out = desk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)], check=False)
        for line in out.split():
            w = Window(desk, int(line))
            try:
                if w.geometry()[2] > 800:
                    return w
            except Exception:
                continue
        return None
    return wait_for(look, 15, "the main window")


if __name__ == "__main__":
    main()

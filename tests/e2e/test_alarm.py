#!/usr/bin/env python3
"""The alarm on a real desktop (Xvfb + openbox + the accessibility bus):
a start with nothing due leaves the popup resting on the taskbar, a dose
that falls due while nobody touches the program comes up by itself in red
and is answered with the keyboard alone, a dose that falls due while the
user types into another program takes no key from it, a close box is
refused, a failed write leaves the slot waiting, the records go on in 2038,
and the exit button ends the program."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Desktop, check, exit_program, find, first_run, focused, give_morning_dose,  # noqa: E402
                     has_colour, holds, press, reset_morning, save_flag, showing, statuses, wait_for)

TODAY = "2024/05/15"


def nothing_due(desk, binary, folder):
    app = desk.start_program(binary, folder, at="2024-05-15 10:00:00")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    main = app.main_window()
    # Past the first due checks, the popup has rested all along.
    holds(lambda: popup.state() == "Iconic", 7, "the popup resting with nothing due")
    check(main.state() == "Normal", "the main window is %s" % main.state())
    line = find(root, "服薬の予定がないのでアラームはありません。", "label")
    check(showing(line), "the next-alarm line is not read out")

    # The close box is refused; the hint says how to end the program.
    main.close()
    hint = find(root, "アプリ終了はこの下の終了をクリック", "label", showing=True, seconds=3,
                what="the close hint")
    check(hint is not None, "no close hint")
    holds(lambda: app.running() and main.state() == "Normal", 1, "the program shown after the close box")

    # 最小化: the resting popup stays resting.
    frame = find(root, "ヤクトキ", "frame")
    press(find(frame, "最小化", "push button"))
    wait_for(lambda: main.state() == "Iconic", 5, "the main window minimised")
    holds(lambda: popup.state() == "Iconic", 1, "the empty popup resting while the main window is minimised")
    main_id = main.wid
    desk.run(["xdotool", "windowactivate", "--sync", str(main_id)], check=False)
    wait_for(lambda: main.state() == "Normal", 5, "the main window restored")

    press(find(root, "終了", "push button"))
    check(app.wait_end(15) == 0, "the exit button did not end the program")


def dose_falls_due(desk, binary, folder):
    app = desk.start_program(binary, folder, at="2024-05-15 06:59:50")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    # A slow start (a sanitizer build) may already be past 07:00 here.
    if app.seconds_before("07:00") > 1:
        check(popup.state() == "Iconic", "the popup is up before its time")
    # Nobody touches anything: the dose time comes and the popup with it.
    wait_for(lambda: popup.state() == "Normal", 50, "the popup at 07:00")
    shot = os.path.join(desk.tmp, "popup.png")
    wait_for(lambda: has_colour(popup.screenshot(shot), (255, 0, 0), tolerance=40), 5,
             "the due slot drawn red")
    if os.environ.get("YAKUTOKI_SHOTS"):
        shutil.copy(shot, os.path.join(os.environ["YAKUTOKI_SHOTS"], "popup_due.png"))
    alert = find(root, "服薬タイマー", "alert", what="the popup as an alert window")
    find(alert, "朝時間 実績入力待ち", None)

    # The keyboard alone: Tab to 朝時間 飲んだ, Return.
    popup.activate()
    for _ in range(20):
        node = focused(alert)
        if node is not None and node.name == "朝時間 飲んだ":
            break
        desk.key("Tab")
        time.sleep(0.2)
    node = focused(alert)
    check(node is not None and node.name == "朝時間 飲んだ",
          "Tab never reached 朝時間 飲んだ (focus on %r)" % (node.name if node else None))
    time.sleep(1)  # keys right after the popup gained the focus answer nothing
    desk.key("Return")
    wait_for(lambda: statuses(app.day(TODAY))[0] == 3, 10, "the answer in the file")
    record = app.day(TODAY)
    check(statuses(record) == (3, 1, 1, 0), "statuses %r" % (statuses(record),))
    check(save_flag(record) == 1, "SaveFlag %d" % save_flag(record))
    # It rests again 4 seconds later.
    wait_for(lambda: popup.state() == "Iconic", 10, "the popup resting after the answer")
    find(root, "服薬の予定がないのでアラームはありません。", "label")
    exit_program(app, root)


# Another program, typed into: a window with a text box that saves what it
# receives, so the test sees where the keys went.
TYPING_TARGET = r"""
import sys, tkinter
root = tkinter.Tk()
root.title("typing-target")
root.geometry("1366x700+0+0")
text = tkinter.Text(root)
text.pack(fill="both", expand=True)
text.focus_set()
def save():
    with open(sys.argv[1], "w") as f:
        f.write(text.get("1.0", "end"))
    root.after(200, save)
root.after(200, save)
root.mainloop()
"""


def typing_elsewhere(desk, binary, folder):
    """07:00 comes while the user types into another program: the popup
    comes up above it without the keyboard, no key answers anything, the
    window manager is asked for attention; activated, the popup's focus is
    on the due slot's 飲んだ."""
    # The other program is up first, so the clock's ten seconds to 07:00 are
    # the program's start and the change of window.
    typed = os.path.join(desk.tmp, "typed.txt")
    desk._spawn(["/usr/bin/python3", "-c", TYPING_TARGET, typed], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
    other = int(desk.run(["xdotool", "search", "--sync", "--name", "typing-target"], timeout=30).split()[0])
    app = desk.start_program(binary, folder, at="2024-05-15 06:59:50")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    desk.run(["xdotool", "windowactivate", "--sync", str(other)], check=False)
    wait_for(lambda: desk.run(["xdotool", "getactivewindow"]).strip() == str(other), 10,
             "the other program active")
    before = open(os.path.join(app.data, "Myイベント.dat"), "rb").read()

    # Typing on, spaces and returns among the letters, until the popup is up
    # and a few seconds after.
    deadline = time.time() + 60
    up_since = None
    while time.time() < deadline:
        desk.run(["xdotool", "type", "--delay", "40", "ab c "], check=False)
        desk.key("space", "Return")
        if up_since is None and popup.state() == "Normal":
            up_since = time.time()
        if up_since is not None and time.time() - up_since > 4:
            break
    check(up_since is not None, "the popup did not come up at 07:00")
    active = desk.run(["xdotool", "getactivewindow"], check=False).strip()
    check(active == str(other), "the keyboard went from the other program to %s (%r; popup %d)"
          % (active, desk.run(["xdotool", "getwindowname", active], check=False).strip(), popup.wid))
    after = open(os.path.join(app.data, "Myイベント.dat"), "rb").read()
    check(after == before, "a key typed elsewhere changed the day file")
    check(statuses(app.day(TODAY))[0] == 1, "the morning dose is no longer waiting")
    # The other program writes what it got as it handles the keys, which on
    # a busy machine may come a little after the last one was sent.
    wait_for(lambda: "ab c" in open(typed).read(), 10, "the keys in the other program")
    check(popup.urgent(), "the popup did not ask the window manager for attention")
    state = desk.run(["xprop", "-id", str(popup.wid), "_NET_WM_STATE"])
    check("_NET_WM_STATE_ABOVE" in state, "the waiting popup is not kept above: %s" % state.strip())

    # The user comes to it: the focus is on the due slot's 飲んだ, and a key
    # a moment later answers.
    popup.activate()
    alert = find(root, "服薬タイマー", "alert")
    wait_for(lambda: (focused(alert) is not None and focused(alert).name == "朝時間 飲んだ"), 10,
             "the focus on 朝時間 飲んだ")
    time.sleep(1)
    desk.key("space")
    wait_for(lambda: statuses(app.day(TODAY))[0] == 3, 10, "the answer in the file")
    exit_program(app, root)


def failed_write_keeps_waiting(desk, binary, folder):
    app = desk.start_program(binary, folder, at="2024-05-15 07:30:00")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    wait_for(lambda: popup.state() == "Normal", 20, "the overdue popup")
    days = os.path.join(app.data, "Myイベント.dat")
    os.rename(days, days + ".away")
    try:
        press(find(root, "朝時間 飲んだ", "push button"))
        report = find(root, "エラー発生表示", None, seconds=10, what="the error report")
        check(report is not None, "no error report")
        press(find(report, "OK", "push button"))
    finally:
        os.rename(days + ".away", days)
    check(not os.path.exists(days + ".away"), "the day file was recreated")
    find(root, "朝時間 実績入力待ち", None, what="the slot still waiting")
    check(popup.state() == "Normal", "the popup went away although nothing was written")
    check(statuses(app.day(TODAY))[0] == 1, "something was written")
    # Answered again once the file is back: written.
    press(find(root, "朝時間 飲んだ", "push button"))
    wait_for(lambda: statuses(app.day(TODAY))[0] == 3, 10, "the answer in the file")
    exit_program(app, root)


def records_past_2037(desk, binary, folder):
    """Years later, the same data folder: the file grows, the popup asks,
    the answer lands in that day's record."""
    app = desk.start_program(binary, folder, at="2038-03-01 07:30:00")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    wait_for(lambda: popup.state() == "Normal", 20, "the morning popup in 2038")
    alert = find(root, "服薬タイマー", "alert")
    find(alert, "2038年03月01日", "label")
    press(find(alert, "朝時間 飲んだ", "push button"))
    wait_for(lambda: statuses(app.day("2038/03/01"))[0] == 3, 10, "the answer in the 2038 record")
    check(save_flag(app.day("2038/03/01")) == 1, "SaveFlag of the 2038 record")
    check(app.day("2040/03/01")[:10] == b"2040/03/01", "the file did not grow to 2040")
    exit_program(app, root)


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop(1366, 768) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            first_run(desk, binary, folder, "2024-05-15 10:00:00", seconds=10)
            nothing_due(desk, binary, folder)
            give_morning_dose(folder)
            dose_falls_due(desk, binary, folder)
            reset_morning(folder, TODAY)
            typing_elsewhere(desk, binary, folder)
            reset_morning(folder, TODAY)
            failed_write_keeps_waiting(desk, binary, folder)
            records_past_2037(desk, binary, folder)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

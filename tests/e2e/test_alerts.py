#!/usr/bin/env python3
"""The alarm reaches a user who is not looking at the program (Xvfb +
openbox + the accessibility bus, with a notification service of our own):
the notification appears at the dose time, its "飲んだ" writes the day's
record and the popup follows it; an answer in the popup takes the
notification away. Then the whole program at 200 % text size on a
1920 x 1080 screen: everything on the screen, the popup whole, nothing cut.
Screenshots go to $YAKUTOKI_SHOTS when it names a folder."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Desktop, check, enabled, exit_program, find, first_run, focused,  # noqa: E402
                     give_morning_dose, press, reset_morning, save_flag, set_stock, statuses, wait_for,
                     write_consultation_dates)

TODAY = "2024/05/15"
SAMPLE = "ﾉﾙﾊﾞｽｸ錠"  # the first run's sample medicine
TEXT_SIZE_FILE = "文字の大きさ.csv"


def keep_shot(path, name):
    folder = os.environ.get("YAKUTOKI_SHOTS")
    if folder:
        shutil.copy(path, os.path.join(folder, name))


def notified_at_the_dose_time(desk, binary, folder):
    """Nobody touches the program; at 07:00 the notification comes with the
    popup, and its 飲んだ is the popup's answer."""
    app = desk.start_program(binary, folder, at="2024-05-15 06:59:50")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    # A slow start (a sanitizer build) may already be past 07:00 here.
    if app.seconds_before("07:00") > 1:
        check(popup.state() == "Iconic", "the popup is up before its time")
        check(not desk.notification_calls("Notify"), "a notification before the dose time")

    wait_for(lambda: popup.state() == "Normal", 50, "the popup at 07:00")
    notes = wait_for(lambda: desk.notification_calls("Notify"), 10, "the notification")
    check(len(notes) == 1, "%d notifications for one dose" % len(notes))
    note = notes[0]
    check(note["summary"] == "服薬の時間です", "summary %r" % note["summary"])
    lines = note["body"].split("\n")
    check(lines[0] == "朝時間 07:00", "the body begins %r" % lines[0])
    check(lines[1:-1] == [SAMPLE + "　1錠"], "the medicines %r" % lines[1:])
    check(note["actions"][:4] == ["taken", "飲んだ", "snooze", "5分後"], "actions %r" % note["actions"])
    # The sample medicine (registered today) was counted at 3: three days
    # left, six to the visit. The popup and the notification say so.
    warning = "ﾉﾙﾊﾞｽｸ錠 はあと約3日分です。次回の受診日（5月21日）まで足りません。"
    check(lines[-1] == warning, "the notification ends %r" % lines[-1])
    alert = find(root, "服薬タイマー", "alert")
    find(alert, warning, "label", showing=True, what="the refill warning on the popup")
    check(note["urgency"] == 2 and note["expire_timeout"] == 0,
          "not kept until answered: urgency %r, timeout %r" % (note["urgency"], note["expire_timeout"]))
    check("image-data" in note["hints"], "no picture of the program")
    check(statuses(app.day(TODAY))[0] != 3, "answered before anyone did")

    desk.press_notification_button(note["id"], "taken")
    wait_for(lambda: statuses(app.day(TODAY))[0] == 3, 10, "the notification's answer in the file")
    check(save_flag(app.day(TODAY)) == 1, "SaveFlag %d" % save_flag(app.day(TODAY)))
    alert = find(root, "服薬タイマー", "alert")
    find(alert, "朝時間 飲んだ", None, what="the popup showing the answer")
    wait_for(lambda: popup.state() == "Iconic", 10, "the popup resting after the answer")
    find(root, "服薬の予定がないのでアラームはありません。", "label")
    check(len(desk.notification_calls("Notify")) == 1, "the answer brought another notification")
    exit_program(app, root)


def popup_answer_closes_the_notification(desk, binary, folder):
    app = desk.start_program(binary, folder, at="2024-05-15 07:30:00")
    root = app.accessible()
    find(root, "終了", "push button", seconds=30)
    popup = app.popup_window()
    before = len(desk.notification_calls("Notify"))
    wait_for(lambda: popup.state() == "Normal", 20, "the overdue popup")
    wait_for(lambda: len(desk.notification_calls("Notify")) == before + 1, 10, "the notification")
    nid = desk.notification_calls("Notify")[-1]["id"]
    geometry = on_screen(desk, popup)
    time.sleep(1)
    shot = desk.screenshot(os.path.join(desk.tmp, "alarm_100.png"))
    keep_shot(shot, "alarm_text_100.png")
    press(find(find(root, "服薬タイマー", "alert"), "朝時間 飲んだ", "push button"))
    wait_for(lambda: any(c["id"] == nid for c in desk.notification_calls("CloseNotification")), 10,
             "the notification taken away")
    wait_for(lambda: statuses(app.day(TODAY))[0] == 3, 10, "the answer in the file")
    exit_program(app, root)
    return geometry


def on_screen(desk, window):
    """x, y, width, height of a window's client area on the screen, as the X
    server has it (xdotool counts the window manager's frame twice)."""
    out = desk.run(["xwininfo", "-id", str(window.wid)])
    values = {}
    for line in out.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            values[key.strip()] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def inside(outer, inner):
    ox, oy, ow, oh = outer
    x, y, w, h = inner
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def large_text(desk, binary, folder, popup_at_100):
    """200 %: read at start from its settings file; the main window and the
    popup on the screen whole, the popup about twice its size, and the exit
    button reached with the keyboard."""
    with open(os.path.join(folder, "DataCabinet", "設定Data", TEXT_SIZE_FILE), "wb") as f:
        f.write(b"200\r\n")
    app = desk.start_program(binary, folder, at="2024-05-15 07:30:00")
    root = app.accessible()
    exit_button = find(root, "終了", "push button", seconds=30)
    wait_for(lambda: enabled(exit_button), 20, "the buttons enabled")
    popup = app.popup_window(scale=2)
    main = app.main_window(scale=2)
    wait_for(lambda: popup.state() == "Normal", 20, "the overdue popup")
    time.sleep(1)
    shot = desk.screenshot(os.path.join(desk.tmp, "alarm_200.png"))
    keep_shot(shot, "alarm_text_200.png")
    screen = (0, 0) + desk.size
    check(inside(screen, on_screen(desk, main)), "the main window %r leaves the screen" % (on_screen(desk, main),))
    check(inside(screen, on_screen(desk, popup)), "the popup %r leaves the screen" % (on_screen(desk, popup),))
    _, _, w100, h100 = popup_at_100
    _, _, w200, h200 = on_screen(desk, popup)
    # Its texts and sizes twice as large; the style's few pixels of margin
    # between them stay as they are.
    check(1.8 * w100 <= w200 <= 2 * w100 + 4 and 1.8 * h100 <= h200 <= 2 * h100 + 6,
          "the popup is %dx%d at 200 %%, %dx%d at 100 %%" % (w200, h200, w100, h100))

    # The popup answered; then the main window's exit button, reached by the
    # keyboard alone.
    press(find(find(root, "服薬タイマー", "alert"), "朝時間 飲んだ", "push button"))
    wait_for(lambda: popup.state() == "Iconic", 10, "the popup resting after the answer")
    desk.run(["xdotool", "windowactivate", "--sync", str(main.wid)], check=False)
    time.sleep(0.5)
    shot = desk.screenshot(os.path.join(desk.tmp, "main_200.png"))
    keep_shot(shot, "main_text_200.png")
    frame = find(root, "ヤクトキ", "frame")
    for _ in range(40):
        node = focused(frame)
        if node is not None and node.name == "終了":
            break
        desk.key("Tab")
        time.sleep(0.15)
    node = focused(frame)
    check(node is not None and node.name == "終了", "Tab never reached 終了")
    time.sleep(0.5)
    shot = desk.screenshot(os.path.join(desk.tmp, "main_200_exit.png"))
    keep_shot(shot, "main_text_200_exit.png")
    desk.key("Return")
    check(app.wait_end(15) == 0, "終了 from the keyboard did not end the program")


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop(1920, 1080, notifications=True) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            first_run(desk, binary, folder, "2024-05-15 05:00:00")
            give_morning_dose(folder)
            data = os.path.join(folder, "DataCabinet")
            set_stock(data, 1, "3")
            write_consultation_dates(data, "2024/05/14", "2024/05/21", "2024/06/18", "4.0")
            notified_at_the_dose_time(desk, binary, folder)
            set_stock(os.path.join(folder, "DataCabinet"), 1, "")
            reset_morning(folder, TODAY)
            popup_at_100 = popup_answer_closes_the_notification(desk, binary, folder)
            reset_morning(folder, TODAY)
            large_text(desk, binary, folder, popup_at_100)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

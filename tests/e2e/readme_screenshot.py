#!/usr/bin/env python3
"""Takes the README's picture: the main window on a 1366 x 768 desktop
(Xvfb + openbox) with the record screen, and the alarm popup that came up by
itself to ask for the overdue morning dose.

    python3 tests/e2e/readme_screenshot.py build/yakutoki docs/screenshot.png
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, exit_program, find, first_run, has_colour, wait_for  # noqa: E402


def main():
    binary = os.path.abspath(sys.argv[1])
    target = os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="yakutoki-shot-")
    try:
        with Desktop(1366, 768) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            first_run(desk, binary, folder, "2024-05-15 10:00:00")

            # The sample medicine taken morning and evening.
            with open(os.path.join(folder, "DataCabinet", "おくすりリスト.dat"), "r+b") as f:
                f.seek(504)
                f.write(b"1    " b"     " b"1    ")

            app = desk.start_program(binary, folder, at="2024-05-15 07:30:00")
            root = app.accessible()
            find(root, "終了", "push button", seconds=30)
            popup = app.popup_window()
            wait_for(lambda: popup.state() == "Normal", 30, "the popup asking")
            shot = os.path.join(work, "shot.png")
            wait_for(lambda: has_colour(popup.screenshot(shot), (255, 0, 0), tolerance=40), 5,
                     "the overdue slot in red")
            # The pointer rests on the desktop's edge: no hover help, no
            # button lit up under it.
            desk.run(["xdotool", "mousemove", "--sync", "1365", "767"])
            time.sleep(1.5)
            # The main window with its frame, the popup standing over it.
            main = app.main_window()
            info = dict(line.strip().split(":", 1) for line in
                        desk.run(["xwininfo", "-id", str(main.wid)]).splitlines() if ":" in line)
            x, y, width, height = (int(info[k]) for k in
                                   ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            extents = desk.run(["xprop", "-id", str(main.wid), "_NET_FRAME_EXTENTS"])
            left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
            desk.screenshot(shot)
            box = "%dx%d+%d+%d" % (width + left + right, height + top + bottom, x - left, y - top)
            subprocess.run(["convert", shot, "-crop", box, "+repage", "-strip",
                            "-define", "png:compression-level=9", target], check=True)
            exit_program(app, root)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%s: %d bytes" % (target, os.path.getsize(target)))


if __name__ == "__main__":
    main()

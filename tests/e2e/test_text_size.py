#!/usr/bin/env python3
"""Text sizes on ordinary screens (Xvfb + openbox + the accessibility bus):
100 % and 150 % on 1366 x 768, 200 % on 1920 x 1080. On every screen and
view, and in the popup, every control the accessibility bus reports as
showing lies inside the screen by its extents (a control inside a panel that scrolls up
and down lies inside that panel's part of the screen, and Tab scrolls it
into view), and none lies over another; the positions are those drawn, so
a magnifier can follow the focus. The text size box is reached with the
keyboard at every size, and a new size applies at once."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Desktop, Failure, check, children, enabled, exit_program, extents, find,  # noqa: E402
                     first_run, focused, gone, press, start_ready, wait_for)

FIRST_RUN = "2024-05-15 05:00:00"
AT = "2024-05-15 10:00:00"
TEXT_SIZE_FILE = "文字の大きさ.csv"
CONTROLS = {"push button", "toggle button", "check box", "radio button", "combo box", "text", "entry",
            "table", "spin button", "list", "slider", "page tab", "scroll bar"}
TABLES = {"table", "tree table"}
# Controls that must not lie over one another in a window.
COVERABLE = {"push button", "toggle button", "check box", "radio button", "combo box", "text", "entry"}


def controls_with_room(root):
    """(control, room, window) for every showing control under root: room is
    the part of the screen it must lie in, the screen or the scrolling panel
    around it; window is its top-level window."""
    import pyatspi
    out = []
    queue = [(root, None, None)]
    while queue:
        node, room, window = queue.pop(0)
        try:
            state = node.getState()
            role = node.getRoleName()
        except Exception:
            continue
        if node is not root and not state.contains(pyatspi.STATE_SHOWING):
            continue
        if window is None and node is not root:
            window = node  # a top-level window of the program
        if role in CONTROLS and node is not root:
            out.append((node, room, window))
        if role in TABLES and node is not root:
            continue
        below = children(node)
        # A panel that scrolls shows its scroll bar among its children, or in
        # a container among them.
        if role == "filler" and node is not root and any(
                scroll_bar_shown(c) or (role_of(c) == "filler" and any(scroll_bar_shown(g) for g in children(c)))
                for c in below):
            room = extents(node)
            # Scrolling that takes the whole window is the window not
            # fitting the screen: nothing counts as in view by it.
            if window is not None and similar(room, extents(window)):
                raise Failure("the whole window scrolls (%r in %r)" % (room, extents(window)))
        queue.extend((c, room, window) for c in below)
    return out


def similar(a, b, slack=40):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def labelled_control(label):
    """The control a label is linked to (its buddy), or None."""
    import pyatspi
    for relation in label.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR and relation.getNTargets() > 0:
            return relation.getTarget(0)
    return None


def tab_to(desk, control):
    """Presses Tab until the control has the keyboard focus."""
    import pyatspi
    for _ in range(60):
        if control.getState().contains(pyatspi.STATE_FOCUSED):
            return
        desk.key("Tab")
        time.sleep(0.05)
    raise Failure("Tab never reached %r" % control.name)


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return None


def scroll_bar_shown(node):
    import pyatspi
    try:
        return node.getRoleName() == "scroll bar" and node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def overlap(a, b, slack=2):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax + slack < bx + bw and bx + slack < ax + aw and ay + slack < by + bh and by + slack < ay + ah


def inside(outer, inner, slack=1):
    ox, oy, ow, oh = outer
    x, y, w, h = inner
    return x >= ox - slack and y >= oy - slack and x + w <= ox + ow + slack and y + h <= oy + oh + slack


def check_on_screen(desk, root, where):
    """Every showing control inside the screen (or its scrolling panel, which
    itself lies inside the screen)."""
    screen = (0, 0) + desk.size
    wrong = []
    placed = []
    for node, room, window in controls_with_room(root):
        try:
            at = extents(node)
        except Exception:
            continue
        if at[2] <= 0 or at[3] <= 0:
            continue
        if node.getRoleName() in COVERABLE:
            for other, other_at, other_window in placed:
                if other_window == window and overlap(at, other_at):
                    wrong.append("%r over %r" % (node.name, other.name))
            placed.append((node, at, window))
        if room is not None:
            if not inside(screen, room):
                wrong.append("%s %r: its panel %r" % (node.getRoleName(), node.name, room))
            continue
        if not inside(screen, at):
            wrong.append("%s %r at %r" % (node.getRoleName(), node.name, at))
    check(not wrong, "%s: off the screen %r or covered: %s" % (where, desk.size, "; ".join(wrong[:8])))


def look(desk, root, where, name):
    time.sleep(0.5)
    desk.keep_screenshot(name)
    check_on_screen(desk, root, where)


def one_size(binary, work, width, height, percent):
    with Desktop(width, height) as desk:
        folder = os.path.join(work, "app%d" % percent)
        os.makedirs(folder)
        first_run(desk, binary, folder, FIRST_RUN)
        with open(os.path.join(folder, "DataCabinet", "設定Data", TEXT_SIZE_FILE), "wb") as f:
            f.write(b"%d\r\n" % percent)
        app, root = start_ready(desk, binary, folder, AT)
        frame = find(root, "ヤクトキ", "frame")
        tag = "%dx%d_%d" % (width, height, percent)

        look(desk, root, "record screen", "size_%s_record.png" % tag)
        press(find(frame, "ポップアップ\n表示", "push button"))
        find(root, "服薬タイマー", "alert", showing=True, what="the popup shown")
        look(desk, root, "popup", "size_%s_popup.png" % tag)
        press(find(find(root, "服薬タイマー", "alert"), "最小化", "push button"))
        time.sleep(0.5)

        press(find(frame, "おくすり登録", "push button"))
        look(desk, root, "medicine list registration", "size_%s_medicine1.png" % tag)
        for view in ("おくすり詳細登録", "おくすり全表示"):
            press(find(frame, view, "push button"))
            look(desk, root, view, "size_%s_%s.png" % (tag, view))

        press(find(frame, "残薬管理", "push button"))
        look(desk, root, "remaining screen", "size_%s_remaining.png" % tag)
        press(find(frame, "服薬実績", "push button"))
        look(desk, root, "weekly screen", "size_%s_weekly.png" % tag)

        press(find(frame, "各種設定", "push button"))
        look(desk, root, "settings screen", "size_%s_settings.png" % tag)
        for panel in ("ヘボン式ローマ字表", "全データ表示"):
            press(find(frame, panel, "push button"))
            look(desk, root, panel, "size_%s_%s.png" % (tag, panel))

        # The box that changes the size back (named by its label, as the
        # desktop names a list box: the label is linked to it) is reached
        # with the keyboard, and Tab brings it into view.
        box = labelled_control(find(frame, "文字の大きさ", "label"))
        check(box is not None and box.getRoleName() == "combo box", "文字の大きさ labels no list box")
        check(box.name == "%d%%" % percent, "the list box shows %r" % box.name)
        tab_to(desk, box)
        time.sleep(0.3)
        check(inside((0, 0) + desk.size, extents(box)), "文字の大きさ at %r is not in view" % (extents(box),))
        exit_program(app, root)


def switch_at_once(binary, work):
    """At 100 % the user goes to the size list with the keyboard, picks 150 %
    (a sample line shows it; nothing else changes yet), then presses
    この大きさにする: the same program starts again at 150 %, on the settings
    screen, and ends cleanly from there."""
    import pyatspi
    with Desktop(1366, 768) as desk:
        folder = os.path.join(work, "switch")
        os.makedirs(folder)
        app, root = start_ready(desk, binary, folder, FIRST_RUN)
        frame = find(root, "ヤクトキ", "frame")
        press(find(frame, "各種設定", "push button"))
        box = labelled_control(find(frame, "文字の大きさ", "label"))
        tab_to(desk, box)
        desk.key("Down")
        desk.key("Down")
        wait_for(lambda: box.name == "150%", 10, "150 % picked")
        sample = wait_for(lambda: next((n for n in find_labels(frame) if n.description == "文字の大きさの見本"
                                        and n.getState().contains(pyatspi.STATE_SHOWING)), None),
                          10, "the sample line")
        check("150%" in sample.name, "the sample reads %r" % sample.name)
        check(app.running(), "picking a size in the list ended the program")
        desk.keep_screenshot("size_switch_sample.png")
        desk.key("Tab")
        node = focused(frame)
        check(node is not None and node.name == "この大きさにする", "Tab from the list reached %r" %
              (node.name if node else None))
        desk.key("space")
        wait_for(lambda: gone(frame), 20, "the windows at 100 % gone")
        root = app.accessible()
        frame = find(root, "ヤクトキ", "frame", seconds=40)
        label = find(frame, "文字の大きさ", "label", showing=True, seconds=30, what="the settings screen again")
        check(labelled_control(label).name == "150%", "the list shows %r" % labelled_control(label).name)
        exit_button = find(frame, "終了", "push button")
        wait_for(lambda: enabled(exit_button), 20, "the buttons enabled")
        check(extents(exit_button)[2] >= 100, "終了 is %r wide at 150 %%" % (extents(exit_button)[2],))
        desk.keep_screenshot("size_switch_after.png")
        exit_program(app, root)


def find_labels(root):
    from desktop import descendants
    return [n for n in descendants(root) if n.getRoleName() == "label"]


def in_work_folder(scenario):
    """Runs a scenario in a folder of its own; 0 when it passes."""
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        scenario(work)
    except Failure as e:
        print("FAIL:", e)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def main():
    """Each size in a process of its own: a process reaches one
    accessibility bus, and each size has its own desktop."""
    binary = os.path.abspath(sys.argv[1])
    if len(sys.argv) == 3 and sys.argv[2] == "switch":
        return in_work_folder(lambda work: switch_at_once(binary, work))
    if len(sys.argv) == 5:
        width, height, percent = (int(a) for a in sys.argv[2:5])
        return in_work_folder(lambda work: one_size(binary, work, width, height, percent))
    failed = False
    for args in (["1366", "768", "100"], ["1366", "768", "150"], ["1920", "1080", "200"], ["switch"]):
        code = subprocess.call([sys.executable, os.path.abspath(__file__), binary] + args)
        print("%s: %s" % (" ".join(args), "ok" if code == 0 else "FAILED"))
        failed = failed or code != 0
    if failed:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""A real desktop for the program's end-to-end tests.

Starts an X server (Xvfb), the openbox window manager, a session D-Bus (which
starts the accessibility bus on demand) and the program itself, optionally
under faketime at a chosen date and time. Tests find controls by their
accessible name and role (AT-SPI), press them, read texts, send keys
(xdotool) and read window states (xprop).

With notifications=True the session has a notification service of the
tests' own (notification_service.py): it records what the program sends
and lets a test press a notification's buttons.

Every process started here runs in a session of its own; on leaving, every
process of those sessions is stopped (faketime runs the program as its
child, so stopping faketime alone would leave the program running).

Usage:
    with Desktop() as desk:
        app = desk.start_program(binary, folder, at="2024-05-15 06:59:50")
        desk.button(app, "終了").press()
"""
import datetime
import json
import os
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

DAY = 409
MED = 2984


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, seconds, what, step=0.1):
    end = time.time() + seconds
    last_error = None
    while time.time() < end:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the tree changes while we look at it
            last_error = error
        time.sleep(step)
    raise Failure("timed out waiting for %s%s" % (what, " (%s)" % last_error if last_error else ""))


def holds(predicate, seconds, what, step=0.1):
    """A negative seen over a stretch of time: the predicate is looked at
    every `step` seconds for `seconds`, and the first moment it is false
    fails, so a window that comes up and goes again in between is caught."""
    end = time.time() + seconds
    while True:
        if not predicate():
            raise Failure("%s stopped holding" % what)
        if time.time() >= end:
            return
        time.sleep(step)


def _sessions_processes(sids):
    """Pids of every process whose session is one of sids."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read().decode("latin-1")
        except OSError:
            continue
        # pid (comm) state ppid pgrp session ...; comm may hold spaces.
        rest = stat[stat.rfind(")") + 2:].split()
        # A zombie has ended already; only its parent's wait is missing.
        if len(rest) > 3 and int(rest[3]) in sids and rest[0] != "Z":
            found.append(int(entry))
    return found


def _same_file_contents(a, b):
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


class Window:
    def __init__(self, desk, wid):
        self.desk = desk
        self.wid = wid

    def state(self):
        """'Normal', 'Iconic' or 'Withdrawn' as the window manager keeps it."""
        out = self.desk.run(["xprop", "-id", str(self.wid), "WM_STATE"])
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("window state:"):
                return line.split(":", 1)[1].strip()
        return "Withdrawn"

    def geometry(self):
        out = self.desk.run(["xdotool", "getwindowgeometry", "--shell", str(self.wid)])
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, path):
        self.desk.run(["import", "-window", str(self.wid), path])
        return path

    def activate(self, seconds=10):
        """Makes the window the active one, as the user's click on its title
        would; asked again until the window manager has done it (a window
        that has just come up by itself takes no focus for a moment)."""
        def active():
            self.desk.run(["xdotool", "windowactivate", str(self.wid)], check=False)
            return self.desk.run(["xdotool", "getactivewindow"], check=False).strip() == str(self.wid)
        wait_for(active, seconds, "window %d active" % self.wid, step=0.3)

    def close(self):
        """The close box: a polite close request through the window manager."""
        self.desk.run(["wmctrl", "-i", "-c", hex(self.wid)])

    def urgent(self):
        out = self.desk.run(["xprop", "-id", str(self.wid), "WM_HINTS", "_NET_WM_STATE"])
        return "urgency" in out.lower() or "_NET_WM_STATE_DEMANDS_ATTENTION" in out


class Program:
    def __init__(self, desk, process, folder, at=None):
        self.desk = desk
        self.process = process
        self.folder = folder
        # The fake clock starts at `at` when the program starts and runs on.
        self.started = time.time()
        self.at = datetime.datetime.strptime(at, "%Y-%m-%d %H:%M:%S") if at else None

    def seconds_before(self, hh_mm):
        """How long until hh:mm on the program's clock (negative once past)."""
        now = self.at + datetime.timedelta(seconds=time.time() - self.started)
        hour, minute = map(int, hh_mm.split(":"))
        return (now.replace(hour=hour, minute=minute, second=0, microsecond=0) - now).total_seconds()

    @property
    def data(self):
        return os.path.join(self.folder, "DataCabinet")

    def running(self):
        return self.process.poll() is None

    def wait_end(self, seconds):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def accessible(self):
        """The program's application node in the accessibility tree."""
        import pyatspi

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name in ("yakutoki", "ヤクトキ"):
                    return app
            return None
        return wait_for(find, 40, "the program on the accessibility bus", step=0.25)

    def accessible_other_than(self, other):
        """This program's node when another instance is on the bus too."""
        import pyatspi

        def find_new():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is None or app.name not in ("yakutoki", "ヤクトキ"):
                    continue
                try:
                    if app.get_process_id() == self.process_pid():
                        return app
                except Exception:
                    if app != other:
                        return app
            return None
        return wait_for(find_new, 20, "the second program on the accessibility bus", step=0.25)

    def process_pid(self):
        """The program's own pid (faketime runs it as its child)."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    rest = f.read().rsplit(")", 1)[1].split()
                with open("/proc/%s/comm" % entry) as f:
                    comm = f.read().strip()
            except OSError:
                continue
            if int(rest[1]) == self.process.pid and comm == "yakutoki":
                return int(entry)
        return self.process.pid

    def windows(self):
        """Top-level windows of the program, mapped or not."""
        out = self.desk.run(["xdotool", "search", "--all", "--onlyvisible", "--class", "yakutoki"],
                            check=False)
        out += self.desk.run(["xdotool", "search", "--all", "--class", "yakutoki"], check=False)
        ids = []
        for line in out.split():
            wid = int(line)
            if wid not in ids:
                ids.append(wid)
        return [Window(self.desk, wid) for wid in ids]

    def popup_window(self, scale=1.0):
        """The alarm popup: the program's narrow top-level window (drawn
        `scale` times larger with a larger text size)."""
        def find():
            for w in self.windows():
                try:
                    _, _, width, height = w.geometry()
                except Exception:
                    continue
                if 250 * scale <= width <= 450 * scale and height > 200 * scale:
                    return w
            return None
        return wait_for(find, 15, "the popup window")

    def main_window(self, scale=1.0):
        def find():
            for w in self.windows():
                try:
                    _, _, width, _ = w.geometry()
                except Exception:
                    continue
                if width > 800 and width > 450 * scale:
                    return w
            return None
        return wait_for(find, 15, "the main window")

    def day(self, date_text):
        """The 409 bytes of a day's record, found by its date."""
        with open(os.path.join(self.data, "Myイベント.dat"), "rb") as f:
            days = f.read()
        first = days[:10].decode("ascii")
        import datetime
        d0 = datetime.date(*map(int, first.split("/")))
        d = datetime.date(*map(int, date_text.split("/")))
        n = (d - d0).days
        return days[n * DAY:(n + 1) * DAY]


# The texts of a day's record: (offset, width) in bytes of Shift_JIS,
# padded with spaces.
DIARY = (11, 302)
ANNIVERSARY = (317, 42)
GARBAGE = (359, 42)


def statuses(record):
    return tuple(record[313:317])


def fixed_text(text, field):
    """A text as a field of the day record holds it."""
    raw = text.encode("cp932")
    check(len(raw) <= field[1], "%r does not fit %d bytes" % (text, field[1]))
    return raw + b" " * (field[1] - len(raw))


def day_text(record, field):
    offset, width = field
    return record[offset:offset + width].rstrip(b" \0").decode("cp932")


def grid_date(date):
    """A date as the day grid's date column shows it."""
    return "%04d年%02d月%02d日" % (date.year, date.month, date.day)


def save_flag(record):
    return struct.unpack_from("<i", record, 405)[0]


class Desktop:
    """Xvfb + openbox + session D-Bus, torn down completely on exit."""

    def __init__(self, width=1920, height=1080, notifications=False):
        self.size = (width, height)
        self.with_notifications = notifications
        self.notification_log = None
        self.sids = []
        self.processes = []
        self.env = None
        self.tmp = tempfile.mkdtemp(prefix="yakutoki-desk-")

    # -- processes

    def _spawn(self, args, env=None, **kw):
        process = subprocess.Popen(args, env=env or self.env, start_new_session=True,
                                   stdin=subprocess.DEVNULL, **kw)
        self.sids.append(process.pid)
        self.processes.append(process)
        return process

    def run(self, args, check=True, timeout=20):
        result = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace")

    def __enter__(self):
        # Orphans of our sessions (the accessibility bus and its helpers,
        # when their parent is stopped first) become our children, so that
        # we can reap them instead of leaving zombies behind.
        try:
            import ctypes
            ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
        except Exception:
            pass
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        home = os.path.join(self.tmp, "home")
        os.makedirs(home)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        # A sanitizer build's findings are written where its test run says.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        read_fd, write_fd = os.pipe()
        xvfb = self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                            "%dx%dx24" % self.size, "-nolisten", "tcp", "+extension", "GLX"],
                           env=env, pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        os.close(write_fd)
        display = b""
        deadline = time.time() + 20
        while not display.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            display += chunk
        os.close(read_fd)
        check(display.strip().isdigit(), "Xvfb did not start")
        env["DISPLAY"] = ":" + display.decode().strip()
        self.env = env

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        check(address, "the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        if self.with_notifications:
            self._start_notifications()
        # Assistive technology is on: Qt exposes its widgets on the bus.
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["NO_AT_BRIDGE"] = "0"

        self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                 self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                 30, "the window manager")
        # This process reads the accessibility tree on the same bus.
        os.environ["DISPLAY"] = env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["XDG_RUNTIME_DIR"] = runtime

    def __exit__(self, *exc):
        # Everything in our sessions: the program under faketime, the buses,
        # the accessibility launcher, the window manager, the X server.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            pids = _sessions_processes(set(self.sids))
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            end = time.time() + 5
            while _sessions_processes(set(self.sids)) and time.time() < end:
                time.sleep(0.05)
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                break
        left = _sessions_processes(set(self.sids))
        shutil.rmtree(self.tmp, ignore_errors=True)
        if left and not exc[0]:
            raise Failure("processes left behind: %s" % left)
        return False

    # -- the notification service

    def _start_notifications(self):
        self.notification_log = os.path.join(self.tmp, "notifications.jsonl")
        service = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_service.py")
        self._spawn([sys.executable, service, self.notification_log], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        wait_for(lambda: any(e.get("ready") for e in self._notification_entries()), 20,
                 "the notification service")

    def _notification_entries(self):
        if not self.notification_log or not os.path.exists(self.notification_log):
            return []
        with open(self.notification_log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def notification_calls(self, method=None):
        """What the notification service received, in order: dicts with
        "method" ("Notify", "CloseNotification", "InvokeAction") and its
        arguments (Notify: id, summary, body, actions, hints (their names),
        urgency, replaces_id, expire_timeout)."""
        calls = [e for e in self._notification_entries() if "method" in e]
        return [c for c in calls if method is None or c["method"] == method]

    def press_notification_button(self, nid, key):
        """The user clicks a button of a notification on the screen."""
        check(self.with_notifications, "the desktop has no notification service")
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
                  "/org/freedesktop/Notifications", "local.e2e.NotificationControl.InvokeAction",
                  "uint32:%d" % nid, "string:%s" % key])

    # -- the program

    def start_program(self, binary, folder, at=None, extra_env=None):
        """Copies the program into `folder` (its data lives beside it, in the
        portable layout) and
        starts it, under faketime when `at` ("yyyy-mm-dd hh:mm:ss") is given."""
        program = os.path.join(folder, "yakutoki")
        # A DataCabinet/ beside the copy (an empty one is filled at the first
        # run) keeps the records in the test's folder, never in a home.
        cabinet = os.path.join(folder, "DataCabinet")
        if not os.path.lexists(cabinet):
            os.makedirs(cabinet)
        if not os.path.exists(program) or not _same_file_contents(binary, program):
            shutil.copy2(binary, program)
        env = dict(self.env)
        env.pop("COMPUTERNAME", None)
        if extra_env:
            env.update(extra_env)
        args = [program]
        if at:
            # The clock starts at `at` and runs; timers and waits keep real time.
            env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
            # Faked file times make fontconfig rebuild its cache at every start.
            env["NO_FAKE_STAT"] = "1"
            args = ["faketime", "-f", "@" + at] + args
        process = self._spawn(args, env=env, cwd=folder, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        return Program(self, process, folder, at)

    @staticmethod
    def copy_documents(binary, folder):
        """The documents that live beside the program (the advice document),
        from beside the built binary, or from the sources when they are not
        there."""
        here = os.path.dirname(os.path.abspath(binary))
        source = os.environ.get("YAKUTOKI_SOURCE_DIR",
                                os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        beside = os.path.join(source, "data", "beside")
        for name in os.listdir(beside):
            found = os.path.join(here, name)
            shutil.copy(found if os.path.exists(found) else os.path.join(beside, name),
                        os.path.join(folder, name))

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "80"] + list(keys))

    def type_text(self, text):
        """Types text as the keyboard would, into the focused control.
        A character the keyboard lacks is typed by mapping it to a spare key
        for a moment; a program slower than that (a sanitizer build on a busy
        machine) would read the key after the next remapping, so such text
        goes slower."""
        delay = "60" if text.isascii() else "250"
        self.run(["xdotool", "type", "--delay", delay, text])

    def click(self, node, double=False):
        """A real mouse click (or double-click) in the middle of a control."""
        x, y, width, height = extents(node)
        check(width > 0 and height > 0, "%r has no place on the screen" % node.name)
        self.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2)])
        time.sleep(0.1)
        self.run(["xdotool", "click", "--repeat", "2" if double else "1", "--delay", "120", "1"])

    def scroll_to(self, table, row, col):
        """Turns the mouse wheel over a grid until its cell (row, col) lies
        inside it, as a user scrolls to a row; returns the cell."""
        tx, ty, tw, th = extents(table)
        self.run(["xdotool", "mousemove", "--sync", str(tx + tw // 2), str(ty + th // 2)])
        for _ in range(200):
            target = cell(table, row, col)
            x, y, w, h = extents(target)
            if y >= ty and y + h <= ty + th:
                return target
            self.run(["xdotool", "click", "5" if y + h > ty + th else "4"])
            time.sleep(0.05)
        raise Failure("row %d of %s never came into view" % (row, table.name))

    def put_on_clipboard(self, path, mime):
        """Offers a file on the clipboard, as a program the user copied from
        would. xclip keeps the offer until another owner takes the clipboard;
        it runs in a session of ours, so it is stopped with the desktop."""
        self._spawn(["xclip", "-quiet", "-selection", "clipboard", "-t", mime, "-i", path],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: mime in self.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"],
                                          check=False, timeout=5),
                 10, "the clipboard offering %s" % mime)

    def clipboard_targets(self):
        return self.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"],
                        check=False, timeout=5).split()

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])
        return path

    def keep_screenshot(self, name):
        """Keeps a picture of the screen when YAKUTOKI_SHOTS names a folder."""
        folder = os.environ.get("YAKUTOKI_SHOTS")
        if folder:
            self.screenshot(os.path.join(folder, name))


# -- accessibility helpers

_TABLES = ("table", "tree table")


def children(node):
    """The accessibles right under a node (none when it went away)."""
    out = []
    try:
        count = node.childCount
    except Exception:
        return out
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            out.append(child)
    return out


def descendants(root, into_tables=False):
    """Every accessible under root, breadth first. The grids' cells are left
    out unless asked for: a catalogue of 15,000 rows is far too many nodes to
    walk on every look."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        try:
            role = node.getRoleName()
        except Exception:
            continue
        if node is not root:
            yield node
        if role in _TABLES and not into_tables and node is not root:
            continue
        queue.extend(children(node))


def find(root, name=None, role=None, showing=None, seconds=15, what=None, into_tables=False):
    """The first accessible under root with that name (exact) and role name."""
    import pyatspi

    def match(node):
        if name is not None and node.name != name:
            return False
        if role is not None and node.getRoleName() != role:
            return False
        if showing is not None:
            if node.getState().contains(pyatspi.STATE_SHOWING) != showing:
                return False
        return True

    def look():
        for node in descendants(root, into_tables):
            if match(node):
                return node
        return None
    return wait_for(look, seconds, what or "%s %r" % (role or "control", name))


def find_all(root, role, into_tables=False):
    return [n for n in descendants(root, into_tables) if n.getRoleName() == role]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def focused(root):
    """The control with the keyboard focus under root (a window)."""
    import pyatspi
    for node in descendants(root):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def enabled(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_ENABLED)


def extents(node):
    """x, y, width, height of a control on the screen."""
    import pyatspi
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def labelled(root, description):
    """The label under root that reads out a changing text (its accessible
    name); its description says what it is."""
    for node in descendants(root):
        if node.getRoleName() == "label" and node.description == description:
            return node
    raise Failure("no label %s" % description)


def text_of(node):
    """The whole text of a text box or viewer."""
    text = node.queryText()
    return text.getText(0, text.characterCount)


def cell_texts(table, col):
    """The texts of one column of a grid, in the rows the grid shows (None
    for a row the grid leaves out). Only for small grids: a search's hits,
    the medicine list."""
    t = table.queryTable()
    cells = [t.getAccessibleAt(r, col) for r in range(t.nRows)]
    return [c.name if c is not None else None for c in cells]


def cell(table, row, col):
    return table.queryTable().getAccessibleAt(row, col)


def day_row(table, date):
    """The row (as the grid shows them) of a date in the day grid. Days are
    consecutive from the first row on, so a grid without hidden rows has the
    date where its distance from the first day says; otherwise every row is
    looked at."""
    import datetime
    wanted = grid_date(date)
    first = cell(table, 0, 1).name
    try:
        first_day = datetime.date(int(first[0:4]), int(first[5:7]), int(first[8:10]))
        row = (date - first_day).days
        if 0 <= row < table.queryTable().nRows and cell(table, row, 1).name == wanted:
            return row
    except ValueError:
        pass
    row = row_with(table, 1, wanted)
    check(row is not None, "no row for %s in the day grid" % wanted)
    return row


def row_with(table, col, text):
    """The first row (as the grid shows them) whose cell in col reads text."""
    texts = cell_texts(table, col)
    return texts.index(text) if text in texts else None


def dialog(root, text, seconds=10):
    """The message box (a top-level window of the program) whose text holds
    `text`."""
    def look():
        for i in range(root.childCount):
            window = root.getChildAtIndex(i)
            if window is None or window.getRoleName() not in ("dialog", "alert"):
                continue
            for node in descendants(window):
                if node.getRoleName() == "label" and text in node.name:
                    return window
        return None
    return wait_for(look, seconds, "a message saying %r" % text)


def answer(root, text, button, seconds=10):
    """Answers the message box saying `text` with `button`; returns its whole
    text."""
    box = dialog(root, text, seconds)
    said = "\n".join(n.name for n in descendants(box) if n.getRoleName() == "label" and n.name)
    # A Japanese box names its buttons with their access key: はい(Y).
    buttons = [n for n in descendants(box) if n.getRoleName() == "push button"
               and (n.name == button or n.name.startswith(button + "("))]
    check(buttons, "the message %r has no button %s" % (said, button))
    press(buttons[0])
    wait_for(lambda: gone(box), 10, "the message %r closed" % text)
    return said


def answer_by_key(desk, root, text, key, seconds=10):
    """Answers the message box saying `text` with one key press, as a
    keyboard user would; returns its whole text."""
    box = dialog(root, text, seconds)
    said = "\n".join(n.name for n in descendants(box) if n.getRoleName() == "label" and n.name)
    desk.key(key)
    wait_for(lambda: gone(box), 10, "the message %r closed by %s" % (text, key))
    return said


def gone(node):
    """True once a window or control is closed or no longer shown."""
    import pyatspi
    try:
        state = node.getState()
    except Exception:
        return True
    return state.contains(pyatspi.STATE_DEFUNCT) or not state.contains(pyatspi.STATE_SHOWING)


def showing(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Picture:
    """The pixels of a picture file, to look at colours where they are."""

    def __init__(self, path):
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                              text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                                  check=True).stdout
        check(len(self.raw) == self.width * self.height * 3, "unreadable picture %s" % path)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def near(self, x, y, rgb, tolerance=20):
        return all(abs(a - b) <= tolerance for a, b in zip(self.at(x, y), rgb))

    def count(self, test):
        """How many pixels pass test(r, g, b)."""
        raw = self.raw
        return sum(1 for i in range(0, len(raw), 3) if test(raw[i], raw[i + 1], raw[i + 2]))

    def share(self, rgb, tolerance=20):
        """The part of the picture (0..1) close to rgb."""
        r0, g0, b0 = rgb
        return self.count(lambda r, g, b: abs(r - r0) <= tolerance and abs(g - g0) <= tolerance
                          and abs(b - b0) <= tolerance) / (self.width * self.height)


def picture_of(desk, node, path):
    """A control's pixels as they are on the screen."""
    x, y, width, height = extents(node)
    desk.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", path])
    return Picture(path)


def has_colour(png_path, rgb, tolerance=20):
    """True when the picture holds a pixel close to rgb."""
    out = subprocess.run(["convert", png_path, "-depth", "8", "txt:-"], capture_output=True).stdout
    r0, g0, b0 = rgb
    for line in out.decode(errors="replace").splitlines()[1:]:
        try:
            colour = line.split("(", 1)[1].split(")", 1)[0].split(",")
            r, g, b = (int(float(c)) for c in colour[:3])
        except (IndexError, ValueError):
            continue
        if abs(r - r0) <= tolerance and abs(g - g0) <= tolerance and abs(b - b0) <= tolerance:
            return True
    return False


def write_medicine(data, name, counts, status="継続", hospital=""):
    """Appends a medicine record with its units per slot (four texts)."""
    rec = bytearray(b" " * MED)

    def put(offset, width, text):
        raw = text.encode("cp932")[:width]
        rec[offset:offset + width] = raw + b" " * (width - len(raw))
    put(0, 102, name)
    for i, c in enumerate(counts):
        put(504 + 5 * i, 5, c)
    put(2858, 105, hospital)
    put(2963, 12, status)
    path = os.path.join(data, "おくすりリスト.dat")
    size = os.path.getsize(path) if os.path.exists(path) else 0
    struct.pack_into("<i", rec, 2980, size // MED + 1)
    with open(path, "ab") as f:
        f.write(bytes(rec))


def set_stock(data, n, count):
    """The units counted of medicine n (its RemainCount)."""
    path = os.path.join(data, "おくすりリスト.dat")
    with open(path, "r+b") as f:
        f.seek((n - 1) * MED + 2975)
        f.write(count.encode("cp932")[:5].ljust(5, b" "))


def write_consultation_dates(data, check_day, next_visit, after_next, weeks):
    """The remaining screen's dates, as it saves them."""
    path = os.path.join(data, "設定Data", "残薬確認日.csv")
    with open(path, "wb") as f:
        for value in (check_day, next_visit, after_next, weeks):
            f.write(b'"' + value.encode("cp932") + b'"\r\n')


def write_times(data, times):
    path = os.path.join(data, "設定Data", "標準服薬時間.csv")
    with open(path, "wb") as f:
        for t in times:
            f.write(b'"' + t.encode("cp932") + b'"\r\n')


# -- the program's life in a test

def start_ready(desk, binary, folder, at, seconds=20):
    """Starts the program and waits until its buttons take clicks; gives the
    program and its accessible root."""
    app = desk.start_program(binary, folder, at=at)
    root = app.accessible()
    exit_button = find(root, "終了", "push button", seconds=30)
    wait_for(lambda: enabled(exit_button), seconds, "the buttons enabled")
    return app, root


def exit_program(app, root, what="the program"):
    """Presses 終了 and checks that the program ends with code 0."""
    press(find(root, "終了", "push button"))
    check(app.wait_end(15) == 0, "%s did not end cleanly" % what)


def first_run(desk, binary, folder, at, seconds=20):
    """A first start, which makes the data folder; then exit."""
    app, root = start_ready(desk, binary, folder, at, seconds)
    exit_program(app, root, "the first run")


def reset_morning(folder, date_text):
    """That day's morning waiting again, as before any answer."""
    path = os.path.join(folder, "DataCabinet", "Myイベント.dat")
    with open(path, "r+b") as f:
        data = f.read()
        at = data.find(date_text.encode())
        f.seek(at + 313)
        f.write(bytes([1, 1, 1, 0]))
        f.seek(at + 405)
        f.write(b"\0\0\0\0")


def give_morning_dose(folder):
    """The sample medicine taken once in the morning (07:00 is the default time)."""
    with open(os.path.join(folder, "DataCabinet", "おくすりリスト.dat"), "r+b") as f:
        f.seek(504)
        f.write(b"1    ")


def opened_by_stub(log):
    """The paths the stub was asked to open, each once its line is whole."""
    import urllib.parse
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        text = f.read()
    if not text.endswith("\n"):
        return []
    return [urllib.parse.unquote(urllib.parse.urlparse(u).path) for u in text.split()]


def spreadsheet_stub(folder):
    """An xdg-open that notes what it was asked to open, in place of the
    desktop's spreadsheet program."""
    bin_dir = os.path.join(folder, "bin")
    os.makedirs(bin_dir)
    log = os.path.join(folder, "opened.txt")
    stub = os.path.join(bin_dir, "xdg-open")
    with open(stub, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % log)
    os.chmod(stub, os.stat(stub).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return bin_dir, log

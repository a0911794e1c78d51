#!/usr/bin/env python3
"""Starts the real program in an empty directory on 2024-05-15 and checks the
files a first start creates, then that a second start leaves them alone."""
import hashlib
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

DAY = 409
MED = 2984


def snapshot(root):
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = hashlib.sha1(f.read()).hexdigest()
    return files


def wait_for(predicate, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    runtime = tempfile.mkdtemp(prefix="yakutoki-run-")
    os.chmod(runtime, 0o700)
    try:
        program = os.path.join(work, "yakutoki")
        shutil.copy2(binary, program)
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "offscreen",
            "XDG_RUNTIME_DIR": runtime,
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            "LC_ALL": "C.UTF-8",
        })
        env.pop("COMPUTERNAME", None)
        cmd = ["faketime", "-f", "@2024-05-15 10:00:00", program]
        first = subprocess.Popen(cmd, cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        data = os.path.join(work, "DataCabinet")
        days_path = os.path.join(data, "Myイベント.dat")
        expected_days = 5479
        wait_for(lambda: os.path.exists(days_path)
                 and os.path.getsize(days_path) == expected_days * DAY, 30, "the day file")
        # Start-up ends with 1.5 s of settling; give it time to finish.
        time.sleep(2.5)
        check(first.poll() is None, "the program ended by itself")

        for sub in ("設定Data", "画像Data"):
            check(os.path.isdir(os.path.join(data, sub)), sub + " missing")

        with open(os.path.join(data, "おくすりリスト.dat"), "rb") as f:
            meds = f.read()
        check(len(meds) == MED, "medicine list holds %d bytes" % len(meds))
        check(meds[:102].rstrip(b" ") == "ﾉﾙﾊﾞｽｸ錠".encode("cp932"), "sample name")
        check(meds[938:950] == b"2024/05/15  ", "registration date")
        check(meds[950:959] == b"G0001.jpg", "picture name")
        check(struct.unpack_from("<i", meds, 2980)[0] == 1, "OwnRec")

        with open(os.path.join(data, "画像Data", "G0001.jpg"), "rb") as f:
            check(f.read(2) == b"BM", "sample picture is bitmap data")

        with open(os.path.join(data, "設定Data", "最終確認行.csv"), "rb") as f:
            check(f.read() == b"2\r\n", "last row file")

        with open(days_path, "rb") as f:
            days = f.read()

        def day(n):
            return days[(n - 1) * DAY:n * DAY]

        check(day(1)[:10] == b"2024/03/01", "first day")
        check(day(expected_days)[:10] == b"2039/03/01", "last day")
        for n in (1, 2000, expected_days):
            rec = day(n)
            check(rec[313:317] == b"\x01\x01\x01\x00", "statuses of day %d" % n)
            check(struct.unpack_from("<ii", rec, 401) == (n, 0), "DayRec/SaveFlag of day %d" % n)
        # 2024/05/03 is 憲法記念日: record 64 (March 31 + April 30 + 3).
        may3 = day(64)
        check(may3[:10] == b"2024/05/03", "record 64 is May 3")
        check(may3[317:359].rstrip(b" ").decode("cp932") == "憲法記念日", "holiday name")
        check(may3[10] == 6, "May 3 2024 is a Friday")

        # A second start while the first runs: it says so and touches nothing.
        before = snapshot(work)
        second = subprocess.Popen(cmd, cwd=work, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            second.wait(timeout=3)
        except subprocess.TimeoutExpired:
            # It waits on its "already running" message; nobody presses OK here.
            second.kill()
            second.wait()
        check(snapshot(work) == before, "the second start changed files")
        check(first.poll() is None, "the first instance ended")
    finally:
        if "first" in locals() and first.poll() is None:
            first.send_signal(signal.SIGTERM)
            try:
                first.wait(timeout=5)
            except subprocess.TimeoutExpired:
                first.kill()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

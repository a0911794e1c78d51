#!/usr/bin/env python3
"""Builds the Debian package from this build, checks what it installs and
that the package checkers accept it, unpacks it into a temporary root and
starts the program from its menu entry, as a desktop's menu would: the main
window comes up with its icon and the records go to the user's own data
folder."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Program, check, find, wait_for  # noqa: E402

INSTALLED = [
    "usr/bin/yakutoki",
    "usr/share/yakutoki/飲みわすれ防止.rtf",
    "usr/share/yakutoki/【ユーザーマニュアル】ヤクトキ.pdf",
    "usr/share/yakutoki/yakutoki.png",
    "usr/share/applications/yakutoki.desktop",
    "usr/share/icons/hicolor/48x48/apps/yakutoki.png",
    "usr/share/icons/hicolor/64x64/apps/yakutoki.png",
    "usr/share/icons/hicolor/128x128/apps/yakutoki.png",
    "usr/share/icons/hicolor/256x256/apps/yakutoki.png",
    "usr/share/icons/hicolor/scalable/apps/yakutoki.svg",
    "usr/share/metainfo/jp.yakutoki.Yakutoki.metainfo.xml",
    "usr/share/man/man1/yakutoki.1.gz",
    "usr/share/doc/yakutoki/copyright",
    "usr/share/doc/yakutoki/changelog.gz",
]


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def build_package(build, out):
    done = run(["cpack", "-G", "DEB", "-B", out], cwd=build, timeout=300)
    check(done.returncode == 0, "cpack failed:\n" + done.stdout)
    debs = glob.glob(os.path.join(out, "yakutoki_*_amd64.deb"))
    check(len(debs) == 1, "one package yakutoki_<version>_amd64.deb, found %s" % os.listdir(out))
    return debs[0]


def check_package(deb, root):
    check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg-deb -x")
    for path in INSTALLED:
        check(os.path.isfile(os.path.join(root, path)), "the package installs /" + path)
    depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
    for library in ("libc6", "libqt6widgets6", "libarchive13"):
        check(library in depends, "Depends names %s: %s" % (library, depends))
    desktop = os.path.join(root, "usr/share/applications/yakutoki.desktop")
    done = run(["desktop-file-validate", desktop])
    check(done.returncode == 0 and not done.stdout.strip(), "desktop-file-validate:\n" + done.stdout)
    done = run(["appstreamcli", "validate", "--no-net",
                os.path.join(root, "usr/share/metainfo/jp.yakutoki.Yakutoki.metainfo.xml")])
    check(done.returncode == 0, "appstreamcli validate:\n" + done.stdout)
    done = run(["lintian", "--tag-display-limit", "0", deb], timeout=300)
    errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
    check(not errors, "lintian reports errors:\n" + "\n".join(errors))
    for line in done.stdout.splitlines():
        if line.startswith("W:"):
            print("lintian:", line)


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        deb = build_package(os.path.dirname(binary), os.path.join(work, "package"))
        root = os.path.join(work, "root")
        check_package(deb, root)
        with Desktop() as desk:
            env = dict(desk.env)
            env["PATH"] = os.path.join(root, "usr/bin") + ":" + env["PATH"]
            env["XDG_DATA_DIRS"] = os.path.join(root, "usr/share") + ":/usr/share"
            entry = os.path.join(root, "usr/share/applications/yakutoki.desktop")
            launcher = desk._spawn(["gio", "launch", entry], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            program = Program(desk, launcher, root)
            app = program.accessible()
            find(app, "終了", "push button", seconds=40)
            window = program.main_window()
            icon = desk.run(["xprop", "-id", str(window.wid), "_NET_WM_ICON"], check=False)
            check("_NET_WM_ICON(CARDINAL)" in icon and len(icon) > 1000, "the main window shows its icon")
            wm_class = desk.run(["xprop", "-id", str(window.wid), "WM_CLASS"], check=False)
            check('"yakutoki"' in wm_class, "the window's class matches StartupWMClass: " + wm_class)
            # The records went to the user's own folder, never beside the program.
            data = os.path.join(env["XDG_DATA_HOME"], "yakutoki", "DataCabinet")
            wait_for(lambda: os.path.isfile(os.path.join(data, "Myイベント.dat")), 30, "the day file")
            check(not os.path.exists(os.path.join(root, "usr/bin/DataCabinet")),
                  "nothing written beside the installed program")
            wait_for(lambda: glob.glob(os.path.join(data, "バックアップ", "*.zip")), 30,
                     "the day's backup")
            desk.keep_screenshot("package.png")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

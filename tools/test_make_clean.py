#!/usr/bin/env python3
"""`make clean` removes a build folder but never a DataCabinet/ in it: with
the portable layout chosen there, it holds a person's records."""
import os
import subprocess
import sys
import tempfile


def main():
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with tempfile.TemporaryDirectory() as tmp:
        build = os.path.join(tmp, "build")
        os.makedirs(os.path.join(build, "DataCabinet", "設定Data"))
        os.makedirs(os.path.join(build, "CMakeFiles"))
        records = os.path.join(build, "DataCabinet", "Myイベント.dat")
        with open(records, "wb") as f:
            f.write(b"2024/03/01" + b" " * 399)
        for name in ("yakutoki", "build.ninja", os.path.join("CMakeFiles", "x.o")):
            open(os.path.join(build, name), "w").close()
        others = ["SANITIZE_DIR=" + os.path.join(tmp, "none-s"), "FUZZ_DIR=" + os.path.join(tmp, "none-f")]
        done = subprocess.run(["make", "-s", "-C", source, "clean", "BUILD_DIR=" + build] + others,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            sys.exit("make clean failed:\n" + done.stdout)
        left = sorted(os.listdir(build))
        if left != ["DataCabinet"]:
            sys.exit("make clean left %s, expected only DataCabinet" % left)
        with open(records, "rb") as f:
            if f.read() != b"2024/03/01" + b" " * 399:
                sys.exit("the records changed")
        if "DataCabinet" not in done.stdout:
            sys.exit("make clean did not say it kept the records: " + done.stdout)
        # Without records the build folder goes entirely.
        os.makedirs(os.path.join(tmp, "plain", "CMakeFiles"))
        subprocess.run(["make", "-s", "-C", source, "clean", "BUILD_DIR=" + os.path.join(tmp, "plain")] + others,
                       check=True, stdout=subprocess.DEVNULL)
        if os.path.exists(os.path.join(tmp, "plain")):
            sys.exit("make clean left an empty build folder")
    print("ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Each folder of src/ is a layer and may include only from the layers beneath
it that it declares. The linker catches calls across a wrong boundary; this
catches the includes that need no call (types, constants, inline code).
Run from the repository root."""
import os
import re
import sys

# May use (besides itself). Keep in step with CMakeLists.txt and the layer
# table in docs/ARCHITECTURE.md.
LAYERS = {
    "platform": set(),
    "core": {"platform"},
    "ui": {"core", "platform"},
    "schedule": {"ui", "core", "platform"},
    "report": {"schedule", "ui", "core", "platform"},
    "record": {"report", "schedule", "ui", "core", "platform"},
    "medicine": {"record", "report", "schedule", "ui", "core", "platform"},
    "remaining": {"medicine", "record", "report", "schedule", "ui", "core", "platform"},
    "settings": {"remaining", "medicine", "record", "report", "schedule", "ui", "core", "platform"},
    "app": {"settings", "remaining", "medicine", "record", "report", "schedule", "ui", "core", "platform"},
}
# Widget and drawing headers, which core must not include.
WIDGET_HEADER = re.compile(r"#include\s*<(QtWidgets/|QtGui/|Q(Widget|Label|PushButton|Painter|Color|Font|Image|Pixmap|Dialog|MessageBox|Application|Window|Screen|Icon)\b)")
INCLUDE = re.compile(r'#include\s*"([a-z_]+)/[^"]+"')


def main():
    problems = []
    for layer, allowed in LAYERS.items():
        folder = os.path.join("src", layer)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                used = m.group(1)
                if used != layer and used not in allowed:
                    problems.append(f"{path}: includes {m.group(0)[10:]} from layer '{used}', "
                                    f"which '{layer}' may not use")
            # core has no widgets and no drawing: QtCore only.
            if layer == "core" and WIDGET_HEADER.search(text):
                problems.append(f"{path}: core uses Qt Core only, found {WIDGET_HEADER.search(text).group(0)}")
            # platform headers declare the seams with Qt Core types only; the
            # real classes may use widgets in their .cpp files.
            if layer == "platform" and name.endswith(".h") and WIDGET_HEADER.search(text):
                problems.append(f"{path}: a seam's header needs Qt Core only, found "
                                f"{WIDGET_HEADER.search(text).group(0)}")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"layers: {len(LAYERS)} checked, no include crosses a boundary")
    return 0


if __name__ == "__main__":
    sys.exit(main())

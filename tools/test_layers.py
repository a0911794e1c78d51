#!/usr/bin/env python3
"""Each folder of src/ is a layer and may include only from the layers beneath
it that it declares. The linker catches calls across a wrong boundary; this
catches the includes that need no call (types, constants, inline code).
Run from the repository root."""
import glob
import os
import re
import sys


def declared_layers():
    """The one table of layers: each yakutoki_library(<name> USES ...) call
    of CMakeLists.txt, in order, bottom to top, with what it declares."""
    with open("CMakeLists.txt", encoding="utf-8") as f:
        text = f.read()
    layers = {}
    qt = {}
    for m in re.finditer(r"^yakutoki_library\((\w+)((?:\s+USES(?:\s+[a-z_]+)+)?)((?:\s+QT(?:\s+(?!EXTRA\b)[A-Z]\w+)+)?)", text, re.M):
        uses = m.group(2).split()[1:]
        layers[m.group(1)] = set(uses)
        qt[m.group(1)] = m.group(3).split()[1:]
    return layers, qt


def documented_layers():
    """The "may use" column of the layer table in docs/ARCHITECTURE.md."""
    with open(os.path.join("docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        text = f.read()
    layers = {}
    for m in re.finditer(r"^\| `([a-z_]+)/` — [^|]*\| ([^|]*) \|", text, re.M):
        cell = m.group(2).strip()
        layers[m.group(1)] = set() if cell in ("—", "Qt", "") or not re.match(r"^[a-z_, ]+$", cell) \
            else {w.strip() for w in cell.split(",")}
    return layers


LAYERS, QT_MODULES = declared_layers()
# Widget and drawing headers, which core must not include.
WIDGET_HEADER = re.compile(r"#include\s*<(QtWidgets/|QtGui/|Q(Widget|Label|PushButton|Painter|Color|Font|Image|Pixmap|Dialog|MessageBox|Application|Window|Screen|Icon)\b)")
INCLUDE = re.compile(r'#include\s*"([a-z_]+)/[^"]+"')
QT_INCLUDE = re.compile(r"#include\s*<(Q\w+|Qt\w+/\w+)>")
# Layers that link Qt Core alone (core, platform, each subsystem's logic):
# every Qt header they include is one of Qt Core's.
QT_CORE_ONLY = tuple(name for name, modules in QT_MODULES.items() if modules == ["Core"])


def qt_core_headers():
    """The names of Qt Core's headers (QString, QtEndian, ...), from the
    installed Qt; None where they cannot be found."""
    for pattern in ("/usr/include/*/qt6/QtCore", "/usr/include/qt6/QtCore"):
        for folder in glob.glob(pattern):
            return set(os.listdir(folder))
    return None


def main():
    problems = []
    if set(LAYERS) != {d for d in os.listdir("src") if os.path.isdir(os.path.join("src", d))}:
        problems.append("CMakeLists.txt declares the layers %s, src/ has %s"
                        % (sorted(LAYERS), sorted(os.listdir("src"))))
    documented = documented_layers()
    core_headers = qt_core_headers()
    for layer, uses in LAYERS.items():
        if documented.get(layer) != uses:
            problems.append("docs/ARCHITECTURE.md says '%s' may use %s; CMakeLists.txt declares %s"
                            % (layer, sorted(documented.get(layer, [])), sorted(uses)))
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
            # core, the seams and the logic have no widgets and no drawing.
            if layer in QT_CORE_ONLY:
                if core_headers is not None:
                    for m in QT_INCLUDE.finditer(text):
                        header = m.group(1).split("/")[-1]
                        if m.group(1).startswith("Qt") and "/" in m.group(1) and not m.group(1).startswith("QtCore/"):
                            problems.append(f"{path}: {layer} uses Qt Core only, found <{m.group(1)}>")
                        elif header not in core_headers:
                            problems.append(f"{path}: {layer} uses Qt Core only, found <{m.group(1)}>")
                elif WIDGET_HEADER.search(text):
                    problems.append(f"{path}: {layer} uses Qt Core only, found {WIDGET_HEADER.search(text).group(0)}")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"layers: {len(LAYERS)} checked ({len(QT_CORE_ONLY)} on Qt Core alone), no include crosses a boundary")
    return 0


if __name__ == "__main__":
    sys.exit(main())

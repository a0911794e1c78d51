#!/usr/bin/env python3
"""Reads an .xls workbook with xlrd, a reader independent of ours, and prints
what its first sheet holds as JSON: every cell as the spreadsheet shows it,
with its look, the row and column sizes, hidden flags and merged ranges.

    read_xls.py workbook.xls
"""
import json
import sys

import xlrd


def shown(value, fmt):
    """A number as its number format shows it ("0", "0.0", "0.00", ...)."""
    if fmt == "General":
        return repr(value)
    if fmt == "0":
        return "%d" % round(value)
    if fmt.startswith("0.") and set(fmt[2:]) == {"0"}:
        return "%.*f" % (len(fmt) - 2, value)
    return "?" + fmt


def rgb(book, index):
    colour = book.colour_map.get(index)
    return "%02x%02x%02x" % colour if colour else None


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    cells = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fmt = book.format_map[xf.format_key].format_str
            entry = {"type": {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
                              xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_EMPTY: "empty"}.get(cell.ctype, "other")}
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                entry["text"] = shown(cell.value, fmt)
                entry["value"] = cell.value
            else:
                entry["text"] = cell.value if isinstance(cell.value, str) else ""
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                entry["bold"] = bool(font.bold)
                entry["points"] = font.height / 20
                entry["fore"] = rgb(book, font.colour_index) if font.colour_index != 0x7FFF else "auto"
                entry["fill"] = (rgb(book, xf.background.pattern_colour_index)
                                 if xf.background.fill_pattern == 1 else None)
                entry["align"] = xf.alignment.hor_align
                entry["wrap"] = bool(xf.alignment.text_wrapped)
            row.append(entry)
        cells.append(row)
    out = {
        "sheets": book.nsheets,
        "name": sheet.name,
        "codepage": book.codepage,
        "rows": sheet.nrows,
        "cols": sheet.ncols,
        "cells": cells,
        "merged": [list(m) for m in sheet.merged_cells],
        "col_width": {str(c): info.width for c, info in sheet.colinfo_map.items()},
        "col_hidden": [c for c, info in sheet.colinfo_map.items() if info.hidden],
        "row_height": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
        "row_hidden": [r for r, info in sheet.rowinfo_map.items() if info.hidden],
        "frozen": [sheet.horz_split_pos, sheet.vert_split_pos] if sheet.panes_are_frozen else None,
    }
    json.dump(out, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

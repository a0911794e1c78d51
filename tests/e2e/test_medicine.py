#!/usr/bin/env python3
"""The medicine list screen on a real desktop (Xvfb + openbox + the
accessibility bus), the way a user goes through it: find a drug in the
catalogue, register it, give it a morning dose and save, move the morning
time and transfer it (the alarm popup follows), paste a picture from the
clipboard, remove the medicine in front of it (the list and the pictures are
renumbered), and find everything as it was left after a restart."""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MED, Desktop, answer, cell, cell_texts, check, dialog, exit_program, extents,  # noqa: E402
                     find, focused, has_colour, labelled, press, row_with, showing, start_ready, text_of,
                     wait_for)

TODAY = "2024/05/15"
SAMPLE = "ﾉﾙﾊﾞｽｸ錠"
CHOSEN = "ﾚｷｯﾌﾟ錠"
# The pasted picture: a colour no control of the screen has.
PICTURE_RGB = (30, 150, 60)
PICTURE_SIZE = (300, 200)


def records(program):
    with open(os.path.join(program.data, "おくすりリスト.dat"), "rb") as f:
        data = f.read()
    check(len(data) % MED == 0, "the medicine list holds %d bytes" % len(data))
    return [data[i:i + MED] for i in range(0, len(data), MED)]


def field(record, offset, width):
    return record[offset:offset + width].rstrip(b" ").decode("cp932")


def name(record):
    return field(record, 0, 102)


def own_rec(record):
    return struct.unpack_from("<i", record, 2980)[0]


def pictures(program):
    folder = os.path.join(program.data, "画像Data")
    return sorted(os.listdir(folder))


def picture_bytes(program, file_name):
    with open(os.path.join(program.data, "画像Data", file_name), "rb") as f:
        return f.read()


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def open_view(root, caption, panel):
    """Presses a menu or view button; the panel it brings comes up."""
    press(find(root, caption, "push button", showing=True))
    find(root, panel, "panel", showing=True, seconds=5)


def list_names(root):
    return cell_texts(find(root, "おくすりリスト", "table", showing=True), 1)


def choose_in_list(desk, root, medicine):
    """Clicks the medicine's name in the medicine list; the detail panel
    follows."""
    table = find(root, "おくすりリスト", "table", showing=True)
    wait_for(lambda: row_with(table, 1, medicine) is not None, 5, "%s in the list" % medicine)
    row = row_with(table, 1, medicine)
    desk.click(desk.scroll_to(table, row, 1))
    details = find(root, "おくすり詳細", "table")
    # The labels are the grid's fixed column; its one column is the values.
    wait_for(lambda: cell_texts(details, 0)[0] == medicine, 5, "%s in the detail panel" % medicine)


def grid_cell(table, label):
    """The value cell beside a label of a two-column grid (counts, times)."""
    row = row_with(table, 0, label)
    check(row is not None, "no row %s in %s" % (label, table.name))
    return cell(table, row, 1)


def popup_morning_time(root):
    """What the alarm popup's morning time label says."""
    popup = find(root, "服薬タイマー", None, what="the popup")
    return labelled(popup, "朝時間").name


def register_from_catalogue(desk, root, program):
    open_view(root, "おくすり登録", "おくすりデータベース")
    box = find(root, "検索箱1", "text", showing=True)
    box.queryComponent().grabFocus()
    wait_for(lambda: focused(find(root, "ヤクトキ", "frame")) == box, 5, "the search box focused")
    desk.type_text("reki")
    desk.key("Return")
    wait_for(lambda: text_of(box) == "REKI", 10, "the search box to read REKI")
    panel = find(root, "おくすりデータベース", "panel")
    hit_label = labelled(panel, "ヒット数")
    progress = labelled(panel, "検索済み行数")
    # Done when every row has been looked at: 14,821/14,821.
    wait_for(lambda: "/" in progress.name and len(set(progress.name.split("/"))) == 1
             and not showing(find(panel, "検索中です", "label")), 20, "the search to end")
    catalogue = find(root, "おくすりデータベース", "table", showing=True)
    names = cell_texts(catalogue, 1)
    hits = int(hit_label.name[4:].replace(",", ""))
    check(len(names) == hits, "the grid shows %d rows for %s" % (len(names), hit_label.name))
    check(CHOSEN in names, "%s not among the hits %r" % (CHOSEN, names))
    keys = cell_texts(catalogue, 2)
    check(all("REKI" in n or "REKI" in k for n, k in zip(names, keys)), "a row without REKI shown")

    row = names.index(CHOSEN)
    desk.click(desk.scroll_to(catalogue, row, 1), double=True)
    said = answer(root, "おくすりリストに登録しますか？", "はい")
    check("レキップ錠" in said, "the question names %r" % said)
    wait_for(lambda: len(records(program)) == 2, 10, "the new record")
    new = records(program)[1]
    check(name(new) == CHOSEN, "registered %r" % name(new))
    check(field(new, 938, 12) == TODAY, "RegDate %r" % field(new, 938, 12))
    check(field(new, 2963, 12) == "継続", "Status %r" % field(new, 2963, 12))
    check(own_rec(new) == 2, "OwnRec %d" % own_rec(new))
    check(all(new[o:o + w] == b" " * w for o, w in ((102, 402), (504, 20), (524, 12), (950, 30))),
          "a new record carries more than its name")
    wait_for(lambda: list_names(root) == [SAMPLE, CHOSEN], 5, "the list showing both medicines")


def set_morning_unit_and_save(desk, root, program):
    check(labelled(root, "次のアラーム").name == "服薬の予定がないのでアラームはありません。",
          "an alarm before any dose: %r" % labelled(root, "次のアラーム").name)
    open_view(root, "おくすり詳細登録", "おくすり詳細登録")
    choose_in_list(desk, root, CHOSEN)
    counts = find(root, "服薬数", "table", showing=True)
    # A screen reader hears a value with its label: the label names the row.
    morning = row_with(counts, 0, "朝数")
    header = counts.queryTable().getRowHeader(morning)
    check(header is not None and header.name == "朝数",
          "the morning count's row is named %r" % (header.name if header is not None else None))
    desk.click(grid_cell(counts, "朝数"))
    units = find(root, "服薬数の選択", "list", showing=True)
    desk.click(find(units, "   1", "list item"))
    wait_for(lambda: grid_cell(counts, "朝数").name == "1", 5, "the morning count set")
    press(find(root, "保存", "push button", showing=True))
    # The evening has a time but no medicine taken then: the save says so.
    answer(root, "服薬数と時間の整合性チェックをします。", "OK", seconds=15)
    said = answer(root, "見直しをお願いします。", "OK")
    check("夜の服薬数が０なのに服薬時間 「19:00」が設定されています。" in said, "the check said %r" % said)
    saved = records(program)[1]
    check(saved[504:524] == b"1" + b" " * 19, "counts stored as %r" % saved[504:524])
    check(field(saved, 950, 30) == "未定義", "ImageFile %r without a picture" % field(saved, 950, 30))
    # The alarm follows the save at once.
    check(popup_morning_time(root) == "07時00分", "the popup's morning time %r" % popup_morning_time(root))
    wait_for(lambda: labelled(root, "次のアラーム").name == "次のアラームは　07:00 です。", 5,
             "the next alarm at 07:00")


def transfer_times(desk, root, program):
    """Morning at 06:00 and no evening time, from the time list by keyboard
    and mouse, then "標準時間の転送"."""
    times = find(root, "服薬時間", "table", showing=True)
    time_list = find(root, "服薬時間の選択", "list", showing=True)
    # The evening: its cell, then the empty entry at the top of the list.
    desk.click(grid_cell(times, "夜時間"))
    desk.click(find(time_list, "", "list item"))
    wait_for(lambda: grid_cell(times, "夜時間").name == "", 5, "the evening time cleared")
    # The morning: its cell, then down the list with the arrow keys to 06:00.
    desk.click(grid_cell(times, "朝時間"))
    desk.click(find(time_list, "", "list item"))
    desk.key(*["Down"] * 13)
    wait_for(lambda: grid_cell(times, "朝時間").name == "06:00", 5, "the morning time at 06:00")
    settings = os.path.join(program.data, "設定Data", "標準服薬時間.csv")
    with open(settings, "rb") as f:
        check(f.read() == b'"07:00"\r\n""\r\n"19:00"\r\n""\r\n', "the times file changed before the transfer")

    press(find(root, "標準時間の転送", "push button", showing=True))
    answer(root, "薬飲時間の標準で保存します。", "はい")
    answer(root, "標準時間に設定しました。", "OK")
    with open(settings, "rb") as f:
        written = f.read()
    check(written == b'"06:00"\r\n""\r\n""\r\n""\r\n', "the times file holds %r" % written)
    wait_for(lambda: popup_morning_time(root) == "06時00分", 5, "the popup's morning time to follow")
    check(labelled(root, "次のアラーム").name == "次のアラームは　06:00 です。",
          "the next alarm is %r" % labelled(root, "次のアラーム").name)


def paste_picture(desk, root, program, png):
    desk.put_on_clipboard(png, "image/png")
    press(find(root, "画像貼付", "push button", showing=True))
    # Taken: the clipboard no longer offers the picture.
    wait_for(lambda: "image/png" not in desk.clipboard_targets(), 5, "the clipboard emptied")
    image = find(root, "おくすり画像", "image", showing=True)
    _, _, width, height = extents(image)
    check(abs(width / height - 1.5) < 0.05, "the picture is shown %dx%d" % (width, height))
    press(find(root, "保存", "push button", showing=True))
    wait_for(lambda: "G0002.jpg" in pictures(program), 10, "the picture file")
    wait_for(lambda: field(records(program)[1], 950, 30) == "G0002.jpg", 5, "ImageFile G0002.jpg")
    jpeg = picture_bytes(program, "G0002.jpg")
    check(jpeg[:3] == b"\xff\xd8\xff", "G0002.jpg is no JPEG")
    size = subprocess.run(["identify", "-format", "%w %h",
                           os.path.join(program.data, "画像Data", "G0002.jpg")],
                          capture_output=True, text=True).stdout.split()
    check(tuple(map(int, size)) == PICTURE_SIZE, "the picture was stored at %r" % size)
    return jpeg


def remove_sample(desk, root, program, jpeg):
    """Removes the first medicine: the chosen one becomes record 1, its
    picture G0001.jpg."""
    choose_in_list(desk, root, SAMPLE)
    table = find(root, "おくすりリスト", "table", showing=True)
    row = extents(cell(table, row_with(table, 1, SAMPLE), 1))
    press(find(root, "おくすりリストから削除", "push button", showing=True))
    # The question leaves the row it is about (now red) in view.
    box = extents(dialog(root, SAMPLE + " をおくすりリストから削除します。"))
    check(box[1] >= row[1] + row[3] or box[1] + box[3] <= row[1],
          "the question %r covers the row %r" % (box, row))
    said = answer(root, SAMPLE + " をおくすりリストから削除します。", "はい")
    check("バックアップ" in said, "the question does not say the records are kept: %r" % said)
    wait_for(lambda: len(records(program)) == 1, 10, "the medicine removed")
    left = records(program)[0]
    check(name(left) == CHOSEN, "record 1 is %r" % name(left))
    check(own_rec(left) == 1, "OwnRec %d" % own_rec(left))
    check(field(left, 950, 30) == "G0001.jpg", "ImageFile %r" % field(left, 950, 30))
    check(left[504:524] == b"1" + b" " * 19, "the counts moved as %r" % left[504:524])
    check(pictures(program) == ["G0001.jpg"], "pictures %r" % pictures(program))
    check(picture_bytes(program, "G0001.jpg") == jpeg, "the picture was not the one moved")
    check(not os.path.exists(os.path.join(program.data, "おくすりリスト_KILL.dat")), "the temporary list was left")
    wait_for(lambda: list_names(root) == [CHOSEN], 5, "the list renumbered")
    table = find(root, "おくすりリスト", "table", showing=True)
    check(cell_texts(table, 0) == ["1"], "numbers %r" % cell_texts(table, 0))


def make_picture(path):
    subprocess.run(["convert", "-size", "%dx%d" % PICTURE_SIZE, "xc:rgb(%d,%d,%d)" % PICTURE_RGB, path],
                   check=True)


def after_restart(desk, root, work):
    """Everything as it was left: the popup's time, the list, the units, the
    times and the picture."""
    check(popup_morning_time(root) == "06時00分", "the popup says %r" % popup_morning_time(root))
    check(labelled(root, "次のアラーム").name == "次のアラームは　06:00 です。",
          "the next alarm is %r" % labelled(root, "次のアラーム").name)
    open_view(root, "おくすり登録", "おくすりデータベース")
    open_view(root, "おくすり詳細登録", "おくすり詳細登録")
    check(list_names(root) == [CHOSEN], "the list holds %r" % list_names(root))
    choose_in_list(desk, root, CHOSEN)
    counts = find(root, "服薬数", "table", showing=True)
    check(grid_cell(counts, "朝数").name == "1", "the morning count %r" % grid_cell(counts, "朝数").name)
    times = find(root, "服薬時間", "table", showing=True)
    shown = [grid_cell(times, t).name for t in ("朝時間", "昼時間", "夜時間", "自由設定")]
    check(shown == ["06:00", "", "", ""], "the times %r" % shown)
    image = find(root, "おくすり画像", "image", showing=True)
    x, y, width, height = extents(image)
    picture = os.path.join(work, "picture.png")
    desk.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), picture])
    check(has_colour(picture, PICTURE_RGB, tolerance=12), "the picture is not shown")
    desk.keep_screenshot("medicine_restarted.png")


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="yakutoki-e2e-")
    try:
        with Desktop(1366, 768) as desk:
            folder = os.path.join(work, "app")
            os.makedirs(folder)
            png = os.path.join(work, "tablet.png")
            make_picture(png)

            # Before the morning dose: no alarm comes in between.
            app, root = start_ready(desk, binary, folder, "2024-05-15 05:00:00")
            register_from_catalogue(desk, root, app)
            desk.keep_screenshot("medicine_registered.png")
            set_morning_unit_and_save(desk, root, app)
            transfer_times(desk, root, app)
            jpeg = paste_picture(desk, root, app, png)
            desk.keep_screenshot("medicine_picture.png")
            remove_sample(desk, root, app, jpeg)
            desk.keep_screenshot("medicine_removed.png")
            exit_program(app, root)

            kept = ("おくすりリスト.dat", "設定Data/標準服薬時間.csv", "画像Data/G0001.jpg")
            before = {p: digest(os.path.join(app.data, p)) for p in kept}
            app, root = start_ready(desk, binary, folder, "2024-05-15 05:10:00")
            after_restart(desk, root, work)
            exit_program(app, root)
            for p in kept:
                check(digest(os.path.join(app.data, p)) == before[p], "%s changed by a restart" % p)
            check(sorted(os.listdir(os.path.join(app.data, "画像Data"))) == ["G0001.jpg"],
                  "pictures after a restart: %r" % os.listdir(os.path.join(app.data, "画像Data")))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()

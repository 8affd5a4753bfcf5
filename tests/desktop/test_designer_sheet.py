"""Typing into the designer's property sheet and leaving the cell with the
mouse, as a user does: three lines of 列表项 typed, then a click on another
row, are kept; a 预置数据 typed, then a click on the canvas, is kept; Escape
alone gives the cell its stored value back. 保存 stores what was kept. The
font cell names its bold style."""
import re

import workwindows as ww

CAPTION = "票据设计 - 现金支票"
WIN = re.escape(ww.FRAME_CAPTION)


def field(d, name):
    return d.find(kind="widget", name=name + "_Name", win=WIN)


def row_cells(d, caption):
    """The caption cell and the value cell of the sheet's row `caption`."""
    head = d.find(kind="item", pattern=r"^\s*%s$" % re.escape(caption), win=WIN)
    cells = [e for e in d.find_all(kind="item", win=WIN)
             if abs(e["y"] - head["y"]) <= 2 and e["x"] > head["x"] + head["w"] // 2]
    assert cells, "no value cell beside %r" % caption
    return head, cells[0]


def open_editor(d, caption):
    _, value = row_cells(d, caption)
    d.click(value)
    d.wait(lambda: (d.focused() or {}).get("cls") in ("QLineEdit", "QPlainTextEdit"), 5,
           "the editor of %s" % caption)


def stored(d, name, column):
    return d.query('SELECT "%s" FROM "模板明细表" WHERE "票据模板名称" = ? AND "控件名称" = ?' % column,
                   ("现金支票", name))[0][0]


def free_canvas_point(d):
    """A point of the canvas, in the part its scroll area shows, away from
    every field."""
    canvas = d.find(kind="widget", cls="tw::designer::CanvasPage", win=WIN)
    shown = dict(canvas)
    for a in d.find_all(kind="widget", cls="QScrollArea", win=WIN):
        if a["x"] <= canvas["x"] + 30 < a["x"] + a["w"] and a["y"] <= canvas["y"] + 30 < a["y"] + a["h"]:
            # the scroll bars take up to 20 pixels at its right and bottom
            shown = dict(x=a["x"], y=a["y"], w=a["w"] - 20, h=a["h"] - 20)
    left, top = max(canvas["x"], shown["x"]), max(canvas["y"], shown["y"])
    right = min(canvas["x"] + canvas["w"], shown["x"] + shown["w"])
    bottom = min(canvas["y"] + canvas["h"], shown["y"] + shown["h"])
    fields = [e for e in d.find_all(kind="widget", win=WIN) if e.get("name", "").endswith("_Name")]
    for y in range(top + 6, bottom - 6, 8):
        for x in range(left + 6, right - 6, 8):
            if all(not (f["x"] - 8 <= x <= f["x"] + f["w"] + 8 and f["y"] - 8 <= y <= f["y"] + f["h"] + 8)
                   for f in fields):

                return x, y
    raise AssertionError("no free spot on the canvas")


def save(d):
    d.click(d.find(kind="widget", text="保存", win=WIN))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    d.gone(kind="widget", text="保存成功！")


def run(d):
    d.prepare('UPDATE "模板明细表" SET "M字体" = ? WHERE "票据模板名称" = ? AND "控件名称" = ?',
              ("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=10", "现金支票", "收款人"))
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据设计")
    ww.assert_on_top(d, frame, CAPTION)

    # Three lines of a drop-down's list, then a click on another row.
    use = field(d, "用途")
    d.click((use["x"] + 10, use["y"] + use["h"] // 2))
    open_editor(d, "列表项")
    d.key("ctrl+a")
    d.type("甲")
    d.key("Return")
    d.type("乙")
    d.key("Return")
    d.type("丙")
    d.screenshot("list-typed")
    name_head, _ = row_cells(d, "名称")
    d.click(name_head)
    d.wait(lambda: row_cells(d, "列表项")[1]["text"] == "甲", 5, "the list's first line in its cell")
    d.screenshot("list-kept")

    # A preset typed, then a click on the canvas.
    payee = field(d, "收款人")
    d.click((payee["x"] + 10, payee["y"] + payee["h"] // 2))
    _, font = row_cells(d, "字体")
    assert "粗体" in font["text"], font
    open_editor(d, "预置数据")
    d.key("ctrl+a")
    d.type("张三")
    d.click(free_canvas_point(d))
    d.wait(lambda: (d.focused() or {}).get("cls") != "QLineEdit", 5, "the cell left")
    d.screenshot("preset-kept")
    save(d)
    assert stored(d, "收款人", "M预置数据") == "张三", stored(d, "收款人", "M预置数据")

    # Escape alone: the stored value again.
    d.click((payee["x"] + 10, payee["y"] + payee["h"] // 2))
    assert row_cells(d, "预置数据")[1]["text"] == "张三", row_cells(d, "预置数据")
    open_editor(d, "预置数据")
    d.key("ctrl+a")
    d.type("李四")
    d.key("Escape")
    d.wait(lambda: row_cells(d, "预置数据")[1]["text"] == "张三", 5, "the stored preset back in its cell")
    d.click(free_canvas_point(d))
    d.settle()
    d.screenshot("escaped")

    save(d)
    assert stored(d, "用途", "MT8") == "甲\n乙\n丙", stored(d, "用途", "MT8")
    assert stored(d, "收款人", "M预置数据") == "张三", stored(d, "收款人", "M预置数据")
    d.click(d.find(kind="widget", text="退出", win=WIN))
    ww.assert_main_back(d, frame, closed=CAPTION)

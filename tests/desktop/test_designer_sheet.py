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
    canvas = d.find(kind="widget", cls="tw::designer::CanvasPage", win=WIN)
    fields = [e for e in d.find_all(kind="widget", win=WIN) if e.get("name", "").endswith("_Name")]
    for y in range(canvas["y"] + 6, canvas["y"] + canvas["h"] - 6, 8):
        for x in range(canvas["x"] + 6, canvas["x"] + canvas["w"] - 6, 8):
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
    d.screenshot("preset-kept")

    # Escape alone: the stored value again.
    d.click((payee["x"] + 10, payee["y"] + payee["h"] // 2))
    assert row_cells(d, "预置数据")[1]["text"] == "张三", row_cells(d, "预置数据")
    open_editor(d, "预置数据")
    d.key("ctrl+a")
    d.type("李四")
    d.key("Escape")
    d.wait(lambda: row_cells(d, "预置数据")[1]["text"] == "张三", 5, "the stored preset back in its cell")
    d.click(free_canvas_point(d))
    d.screenshot("escaped")

    save(d)
    assert stored(d, "用途", "MT8") == "甲\n乙\n丙", stored(d, "用途", "MT8")
    assert stored(d, "收款人", "M预置数据") == "张三", stored(d, "收款人", "M预置数据")
    d.click(d.find(kind="widget", text="退出", win=WIN))
    ww.assert_main_back(d, frame, closed=CAPTION)

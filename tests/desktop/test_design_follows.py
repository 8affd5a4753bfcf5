"""The windows open on a template follow its design: with 票据查询 open
and a bill typed in the fill-in window, the designer draws an edit box and
saves. The typed bill is asked about ("数据已修改,是否保存？", 是 and 新增
save it)
before the fill-in window builds the new field; back on the register's tab
the new field is a column of the register, beside the saved bill."""
import re

import workwindows as ww

TEMPLATE = "现金支票"
REGISTER = "票据查询 - " + TEMPLATE
DESIGNER = "票据设计 - " + TEMPLATE
BILL = "票据打印 - " + TEMPLATE
QUESTION = "数据已修改,是否保存？"
WIN = re.escape(ww.FRAME_CAPTION)


def field_names(d):
    return {r[0] for r in d.query('SELECT "控件名称" FROM "模板明细表" WHERE "票据模板名称" = ?', (TEMPLATE,))}


def headers(d):
    return {e.get("text") for e in d.find_all(kind="header", win=WIN)}


def free_canvas_rect(d, w=90, h=24):
    """A rectangle of the canvas, in the part its scroll area shows, that
    touches no field."""
    canvas = d.find(kind="widget", cls="tw::designer::CanvasPage", win=WIN)
    shown = dict(canvas)
    for a in d.find_all(kind="widget", cls="QScrollArea", win=WIN):
        if a["x"] <= canvas["x"] + 30 < a["x"] + a["w"] and a["y"] <= canvas["y"] + 30 < a["y"] + a["h"]:
            shown = dict(x=a["x"], y=a["y"], w=a["w"] - 20, h=a["h"] - 20)
    left, top = max(canvas["x"], shown["x"]), max(canvas["y"], shown["y"])
    right = min(canvas["x"] + canvas["w"], shown["x"] + shown["w"])
    bottom = min(canvas["y"] + canvas["h"], shown["y"] + shown["h"])
    fields = [e for e in d.find_all(kind="widget", win=WIN) if e.get("name", "").endswith("_Name")]
    for y in range(top + 10, bottom - h - 10, 8):
        for x in range(left + 10, right - w - 10, 8):
            if all(x + w + 8 < f["x"] or f["x"] + f["w"] + 8 < x or y + h + 8 < f["y"] or f["y"] + f["h"] + 8 < y
                   for f in fields):
                return (x, y), (x + w, y + h)
    raise AssertionError("no free room on the canvas")


def run(d):
    frame = d.login()
    before = field_names(d)
    ww.open_section(d, "票据打印")
    ww.select_tile(d, TEMPLATE)
    ww.task(d, "票据查询")
    ww.assert_on_top(d, frame, REGISTER)
    d.find(kind="header", text="收款人", win=WIN)
    shown_before = headers(d)
    d.screenshot("register-before")

    # A bill typed and not saved.
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    d.double_click(ww.tile(d, TEMPLATE))
    ww.assert_on_top(d, frame, BILL)
    d.click_into(d.find(kind="widget", name="收款人_Name", win=WIN))
    d.type("Typed")

    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    ww.select_tile(d, TEMPLATE)
    ww.task(d, "票据设计")
    ww.assert_on_top(d, frame, DESIGNER)
    d.click(d.find(kind="widget", text="编辑框", win=WIN))
    start, end = free_canvas_rect(d)
    d.drag(start, end)
    d.settle()
    d.screenshot("designer-drawn")
    d.click(d.find(kind="widget", text="保存", win=WIN))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    d.gone(kind="widget", text="保存成功！")
    question = d.find(kind="widget", cls="QLabel", text=QUESTION, timeout=15)
    d.screenshot("bill-question")
    d.click(d.find(kind="widget", cls="QPushButton", win=re.escape(question["win"]), pattern="^是"))
    d.gone(kind="widget", cls="QLabel", text=QUESTION)
    # Beside a register the bill is saved as a new row or over its row.
    d.click(d.find(kind="widget", text="新增", timeout=15))
    d.wait(lambda: d.query('SELECT count(*) FROM "票据查询_%s" WHERE "收款人" = ?' % TEMPLATE, ("Typed",))[0][0] == 1,
           10, "the typed bill saved")
    added = field_names(d) - before
    assert len(added) == 1, "fields added by the drawing: %r" % added
    name = added.pop()
    assert name not in shown_before, (name, shown_before)
    columns = [r[1] for r in d.query('PRAGMA table_info("票据查询_%s")' % TEMPLATE)]
    assert name in columns, (name, columns)

    d.click(d.find(kind="tab", text=REGISTER))
    ww.assert_on_top(d, frame, REGISTER)
    d.find(kind="header", text=name, win=WIN)
    assert shown_before <= headers(d), (shown_before, headers(d))
    d.find(kind="item", text="Typed", win=WIN)
    d.screenshot("register-after")

    # The bill's window has the new field, and nothing left to ask.
    d.click(d.find(kind="tab", text=BILL))
    ww.assert_on_top(d, frame, BILL)
    d.find(kind="widget", name=name + "_Name", win=WIN)
    d.screenshot("bill-after")

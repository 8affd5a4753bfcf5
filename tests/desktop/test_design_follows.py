"""The windows open on a template follow its design: with 票据查询 open
and a bill typed in the fill-in window, the designer draws an edit box and
saves. The typed bill is asked about ("数据已修改,是否保存？", 是 and 新增
save it) before the design is written, then the fill-in window builds the
new field; back on the register's tab the new field is a column of the
register, beside the saved bill. Then, with another bill typed, the
designer deletes that field and saves: 是 saves the bill on the layout it
was typed on (no missing-column error), the field's column goes and the
bill's window shows the design without it. The bill window closed, the
status bar no longer names its field."""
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


def saved_bills(d, payee):
    return d.query('SELECT count(*) FROM "票据查询_%s" WHERE "收款人" = ?' % TEMPLATE, (payee,))[0][0]


def save_design_saving_the_bill(d, payee, shot):
    """保存 in the designer: the typed bill is asked about before the design
    is written, 是 and 新增 save it, and only then the design is saved."""
    d.click(d.find(kind="widget", text="保存", win=WIN))
    question = d.find(kind="widget", cls="QLabel", text=QUESTION, timeout=15)
    d.screenshot(shot)
    assert not d.find_all(kind="widget", text="保存成功！"), "the design was written before the bill was asked about"
    d.click(d.find(kind="widget", cls="QPushButton", win=re.escape(question["win"]), pattern="^是"))
    d.gone(kind="widget", cls="QLabel", text=QUESTION)
    # Beside a register the bill is saved as a new row or over its row.
    d.click(d.find(kind="widget", text="新增", timeout=15))
    d.wait(lambda: saved_bills(d, payee) == 1, 10, "the typed bill saved")
    d.find(kind="widget", text="保存成功！", timeout=15)
    assert not d.find_all(kind="widget", pattern="缺少|失败"), "an error beside the save"
    d.key("Return")
    d.gone(kind="widget", text="保存成功！")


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
    save_design_saving_the_bill(d, "Typed", "bill-question")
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

    # Another bill typed; the designer deletes the field drawn above.
    d.click_into(d.find(kind="widget", name="收款人_Name", win=WIN))
    d.key("End")
    d.type("Second")
    d.click(d.find(kind="tab", text=DESIGNER))
    ww.assert_on_top(d, frame, DESIGNER)
    d.click(d.find(kind="widget", name=name + "_Name", win=WIN))
    d.settle()
    d.key("Delete")
    confirm = d.find(kind="widget", cls="QLabel", text="确定删除选中的控件吗？")
    d.click(d.find(kind="widget", cls="QPushButton", win=re.escape(confirm["win"]), pattern="^(确定|OK)"))
    d.gone(kind="widget", cls="QLabel", text="确定删除选中的控件吗？")
    d.gone(kind="widget", name=name + "_Name", win=WIN)
    save_design_saving_the_bill(d, "TypedSecond", "bill-question-deleted")
    assert name not in field_names(d), name
    columns = [r[1] for r in d.query('PRAGMA table_info("票据查询_%s")' % TEMPLATE)]
    assert name not in columns, (name, columns)
    assert "收款人" in columns, columns

    d.click(d.find(kind="tab", text=BILL))
    ww.assert_on_top(d, frame, BILL)
    d.gone(kind="widget", name=name + "_Name", win=WIN)
    d.find(kind="widget", name="收款人_Name", win=WIN)
    d.screenshot("bill-after-delete")

    # The pointer over a field names it in the status bar; the window
    # closed (nothing left to ask), the name goes.
    payee = d.find(kind="widget", name="收款人_Name", win=WIN)
    d.move(payee["x"] + 4, payee["y"] + 4)
    d.move(*payee.centre)
    d.find(kind="widget", cls="QLabel", text="收款人", win=WIN)
    d.click(d.find(kind="widget", text="退出", win=WIN))
    d.gone(kind="tab", text=BILL)
    assert not d.find_all(kind="widget", cls="QLabel", text=QUESTION)
    d.find(kind="widget", cls="QLabel", text="就绪", win=WIN)
    assert not d.find_all(kind="widget", cls="QLabel", text="收款人", win=WIN)
    d.screenshot("bill-closed")

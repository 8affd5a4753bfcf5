"""The one register window takes each mode with the bars of that mode:
批量套打 opened over 票据管理 shows the batch toolbar (新增行, no 号码登记)
and no 管理 menu, and takes a new row typed into its cells; 票据管理 opened over 批量套打 shows
its own bars again, and its 号码登记 writes the numbers into the bill
register."""
import re

import workwindows as ww

MANAGEMENT = "票据管理 - 现金支票"
BATCH = "批量套打 - 转账支票"
HERE = re.escape(ww.FRAME_CAPTION)


def buttons(d):
    """The captions of the tool buttons shown in the frame."""
    return {e["text"] for e in d.find_all(kind="widget", cls="QToolButton", win=HERE)}


def menus(d):
    return {e["text"] for e in d.find_all(kind="action", win=HERE)}


def main_window(d):
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))


def open_management(d, frame):
    main_window(d)
    ww.open_section(d, "票据管理")
    d.double_click(d.find(kind="item", text="现金支票"))
    ww.assert_on_top(d, frame, MANAGEMENT)
    d.find(kind="widget", cls="QToolButton", text="号码登记", win=HERE)


def run(d):
    # 现金支票 under bill management: its account and the register's columns.
    d.prepare('INSERT INTO "票据账户" ("票据模板名称", "提醒日期", "关联控件ID") VALUES (\'现金支票\', 0, NULL)')
    for column, size in (("票据号码", 255), ("出票", 1), ("报销", 1), ("核销", 1), ("作废", 1)):
        d.prepare('ALTER TABLE "票据查询_现金支票" ADD COLUMN "%s" TEXT(%d)' % (column, size))
    frame = d.login()
    open_management(d, frame)
    shown = buttons(d)
    assert {"号码登记", "出票", "作废"} <= shown and "新增行" not in shown, shown
    assert "管理(&M)" in menus(d), menus(d)
    d.screenshot("management")

    # 批量套打 of another template in the same window.
    main_window(d)
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "转账支票")
    ww.task(d, "批量套打")
    ww.assert_on_top(d, frame, BATCH)
    d.wait(lambda: "号码登记" not in buttons(d), 10, "the management buttons to go")
    shown = buttons(d)
    assert "新增行" in shown and not {"号码登记", "出票", "报销", "核销", "作废"} & shown, shown
    assert "管理(&M)" not in menus(d), menus(d)
    d.click(d.find(kind="widget", cls="QToolButton", text="新增行", win=HERE))
    d.find(kind="item", row=0)
    # A click on a cell and typing: the cell takes the keys, no double-click first.
    d.click(d.cell("收款人", 0))
    d.settle()
    d.type("Li Si")
    d.key("Return")
    d.wait(lambda: d.cell("收款人", 0)["text"] == "Li Si", 10, "Li Si typed into 收款人")
    d.screenshot("batch")
    d.click(d.find(kind="widget", cls="QToolButton", text="保存", win=HERE))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    assert d.query('SELECT "收款人" FROM "批量套打_转账支票"') == [("Li Si",)]

    # Back to 票据管理: its bars again, and 号码登记 works.
    open_management(d, frame)
    shown = buttons(d)
    assert "新增行" not in shown and "号码登记" in shown, shown
    d.click(d.find(kind="widget", cls="QToolButton", text="号码登记", win=HERE))
    dialog = ww.confirm_dialog(d, "the number registration")
    boxes = sorted(d.find_all(kind="widget", cls="QLineEdit", win="^%s$" % re.escape(dialog["text"])),
                   key=lambda e: e["y"])
    assert len(boxes) == 4, boxes
    d.type_into(boxes[0], "XJ")
    d.type_into(boxes[2], "001")
    d.type_into(boxes[3], "003")
    ww.press_button(d, dialog["text"], r"^确\s*定$")
    d.gone(kind="widget", window=True, text=dialog["text"])
    d.find(kind="item", text="XJ003")
    d.screenshot("registered")
    rows = d.query('SELECT "票据号码" FROM "票据查询_现金支票" WHERE "票据号码" LIKE \'XJ%\' ORDER BY "ID"')
    assert rows == [("XJ001",), ("XJ002",), ("XJ003",)], rows

"""A typed bill is never dropped without a word. Beside the register, 下一
on a typed bill asks "数据已修改,是否保存？": 否 moves on and leaves the
register as it was, 是 saves over the row (覆盖), then moves; closing the
tab or 退出 asks the same with 取消, which keeps the window. In 票据管理,
a 出票 mark not yet saved in the register survives a bill saved over its
row from the fill-in window: the register asks about it first."""
import re

import workwindows as ww

BILL = "票据打印 - 现金支票"
TRANSFER = "票据打印 - 转账支票"
QUESTION = "数据已修改,是否保存？"
TOOLBAR = re.escape(ww.FRAME_CAPTION)


def field(d, name):
    return d.find(kind="widget", name=name + "_Name", win=TOOLBAR)


def field_text(d, name):
    f = field(d, name)
    return "".join(e["text"] for e in d.find_all(kind="widget") if e.get("parent") == f["widget"])


def answer(d, question, reply_pattern):
    """Waits for a message box with that text and clicks one of its buttons."""
    label = d.find(kind="widget", cls="QLabel", text=question, timeout=15)
    buttons = [e["text"] for e in d.find_all(kind="widget", cls="QPushButton", win=re.escape(label["win"]))]
    d.click(d.find(kind="widget", cls="QPushButton", win=re.escape(label["win"]), pattern=reply_pattern))
    d.gone(kind="widget", cls="QLabel", text=question)
    return buttons


def button(d, caption):
    d.click(d.find(kind="widget", text=caption, win=TOOLBAR))


def payees(d):
    return [r[0] for r in d.query('SELECT "收款人" FROM "票据查询_现金支票" ORDER BY "ID"')]


def type_payee(d, text):
    d.click_into(field(d, "收款人"))
    d.key("End")
    d.type(text)


def navigate_and_close(d, frame):
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据查询")
    register = "票据查询 - 现金支票"
    ww.assert_on_top(d, frame, register)
    d.double_click(d.cell("收款人", 0))
    ww.assert_on_top(d, frame, BILL)
    d.wait(lambda: field_text(d, "收款人") == "Li", 10, "the first row in the bill")

    # 否: moves on, nothing written.
    type_payee(d, "X")
    button(d, "下一")
    d.screenshot("navigation-question")
    buttons = answer(d, QUESTION, "^否")
    assert len(buttons) == 2, buttons
    d.wait(lambda: field_text(d, "收款人") == "Wang", 10, "the second row after 否")
    assert payees(d) == ["Li", "Wang", "Zhao"], payees(d)

    # 是: saved over the row (覆盖), then moved on.
    type_payee(d, "Y")
    button(d, "下一")
    answer(d, QUESTION, "^是")
    choice = d.find(kind="widget", text="覆盖", timeout=15)
    d.click(choice)
    d.wait(lambda: payees(d) == ["Li", "WangY", "Zhao"], 10, "the bill saved over its row")
    d.wait(lambda: field_text(d, "收款人") == "Zhao", 10, "the third row after saving")

    # Closing: 取消 keeps the window with the typing, 否 closes it unsaved.
    type_payee(d, "Z")
    ww.close_tab(d, BILL)
    d.screenshot("close-question")
    buttons = answer(d, QUESTION, "^取消")
    assert len(buttons) == 3, buttons
    d.find(kind="tab", text=BILL)
    assert field_text(d, "收款人") == "ZhaoZ", field_text(d, "收款人")
    button(d, "退出")
    answer(d, QUESTION, "^否")
    d.gone(kind="tab", text=BILL)
    assert payees(d) == ["Li", "WangY", "Zhao"], payees(d)
    ww.close_tab(d, register)
    d.gone(kind="tab", text=register)


def issued_mark_survives_a_saved_bill(d, frame):
    ww.open_section(d, "票据管理")
    d.double_click(d.find(kind="item", text="转账支票"))
    register = "票据管理 - 转账支票"
    ww.assert_on_top(d, frame, register)
    d.click(d.cell("收款人", 1))
    button(d, "出票")
    d.wait(lambda: [e for e in d.find_all(kind="item", row=1) if e.get("text") == "√"], 10, "the 出票 mark")
    d.screenshot("issued-not-saved")
    d.double_click(d.cell("收款人", 1))
    ww.assert_on_top(d, frame, TRANSFER)
    d.wait(lambda: field_text(d, "收款人") == "Sun", 10, "the second row in the bill")
    type_payee(d, "Q")
    button(d, "保存")
    d.screenshot("register-question")
    answer(d, "是否保存对数据的更改？", "^是")
    answer(d, "保存成功！", "^(OK|确定)")
    # the bill saved stays in front
    ww.assert_on_top(d, frame, TRANSFER)
    d.screenshot("saved")
    button(d, "退出")
    d.gone(kind="tab", text=TRANSFER)
    row = d.query('SELECT "收款人", "出票" FROM "票据查询_转账支票" ORDER BY "ID"')[1]
    assert row == ("SunQ", "√"), row


def run(d):
    d.prepare('INSERT INTO "票据查询_现金支票" ("出票日期", "付款行名称", "收款人", "金额") VALUES '
              "('2026-05-01', 'ICBC', 'Li', 10), ('2026-05-02', 'ICBC', 'Wang', 20), ('2026-05-03', 'ICBC', 'Zhao', 30)")
    for column, size in (("票据号码", 255), ("出票", 1), ("报销", 1), ("核销", 1), ("作废", 1)):
        d.prepare('ALTER TABLE "票据查询_转账支票" ADD COLUMN "%s" TEXT(%d)' % (column, size))
    d.prepare('INSERT INTO "票据查询_转账支票" ("出票日期", "收款人", "金额", "票据号码") VALUES '
              "('2026-05-01', 'Qian', 40, 'ZZ001'), ('2026-05-02', 'Sun', 50, 'ZZ002')")
    d.prepare('INSERT INTO "票据账户" ("票据模板名称", "提醒日期", "关联控件ID") VALUES (\'转账支票\', 0, NULL)')
    frame = d.login()
    navigate_and_close(d, frame)
    issued_mark_survives_a_saved_bill(d, frame)

"""A cashier's first bank account: made in the account dialog, enabled,
rows typed into the entry window with amounts such as "1,234.56", saved;
the bank journal then shows the balance to the cent."""
import re

import workwindows as ww

DIALOG = "新增账户"


def box_right_of(d, window, label):
    """The text box on the line of a label, right of it."""
    l = d.find(kind="widget", cls="QLabel", text=label, win="^%s$" % window)
    boxes = [e for e in d.find_all(kind="widget", cls="QLineEdit", win="^%s$" % window)
             if abs(e["y"] + e["h"] // 2 - (l["y"] + l["h"] // 2)) < 6 and e["x"] > l["x"]]
    return sorted(boxes, key=lambda e: e["x"])[0]


def make_bank_account(d, frame):
    ww.open_section(d, "出纳管理")
    ww.task(d, "账户管理")
    ww.assert_on_top(d, frame, "出纳初始数据")
    d.click(d.find(kind="widget", cls="QComboBox", text="现金"))
    d.click(d.find(kind="item", text="银行存款"))
    d.click(d.find(kind="widget", text="新增", win=re.escape(ww.FRAME_CAPTION)))
    d.find(kind="widget", window=True, text=DIALOG, active=True)
    d.click_into(box_right_of(d, DIALOG, "账户名称："))
    d.type("工行基本户")
    d.click_into(box_right_of(d, DIALOG, "账户代码："))
    d.type("1002")
    journal, statement = sorted((e for e in d.find_all(kind="widget", cls="QLabel", text="启用期初余额：",
                                                        win=DIALOG)), key=lambda e: e["x"])
    for label in (journal, statement):
        boxes = [e for e in d.find_all(kind="widget", cls="QLineEdit", win=DIALOG)
                 if abs(e["y"] - label["y"]) < 6 and e["x"] > label["x"]]
        d.click_into(sorted(boxes, key=lambda e: e["x"])[0])
        d.type("10,000.00")
    d.screenshot("account")
    ww.press_button(d, DIALOG, r"^确\s*定$")
    d.gone(kind="widget", window=True, text=DIALOG)
    d.click(d.find(kind="item", text="工行基本户"))
    d.click(d.find(kind="widget", text="启用", win=re.escape(ww.FRAME_CAPTION)))
    d.find(kind="widget", cls="QLabel", text="启用成功！")
    d.key("Return")
    rows = d.query('SELECT "账户类别", "账户代码", "账户名称", "日记账启用期初余额" FROM "账户管理"')
    assert rows == [("银行存款", "1002", "工行基本户", 10000.0)], rows


def open_bank_journal(d, frame):
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    ww.task(d, "银行日记账")
    d.find(kind="widget", window=True, text="银行日记账", active=True)
    ww.press_button(d, "银行日记账", r"^确\s*定$")
    ww.assert_on_top(d, frame, "银行日记账")


def enter_rows(d, frame):
    """Two rows typed into the entry window, saved, the window closed."""
    here = re.escape(ww.FRAME_CAPTION)
    d.click(d.find(kind="widget", text="新增", win=here))
    ww.assert_on_top(d, frame, "银行日记账录入")
    for row, (summary, column, amount) in enumerate((("收货款", "借方金额", "1,234.56"),
                                                     ("付运费", "贷方金额", "300.25"))):
        d.click(d.find(kind="widget", text="新增", win=here))
        d.edit_cell(d.cell("摘要", row))
        d.type(summary)
        d.key("Return")
        d.edit_cell(d.cell(column, row))
        d.type(amount)
        d.key("Return")
    d.screenshot("entry")
    d.click(d.find(kind="widget", text="保存", win=here))
    d.find(kind="widget", cls="QLabel", text="保存成功！")
    d.key("Return")
    rows = d.query('SELECT "摘要", "借方金额", "贷方金额", "账户代码" FROM "出纳凭证" ORDER BY "ID"')
    assert rows == [("收货款", 1234.56, None, "1002"), ("付运费", None, 300.25, "1002")], rows
    d.click(d.find(kind="widget", text="退出", win=here))
    d.gone(kind="tab", text="银行日记账录入")


def run(d):
    frame = d.login()
    make_bank_account(d, frame)
    open_bank_journal(d, frame)
    enter_rows(d, frame)
    # the journal reads its rows again: 10,000.00 + 1,234.56 - 300.25
    ww.assert_on_top(d, frame, "银行日记账")
    d.wait(lambda: d.cell("摘要", 3)["text"] == "本日合计", 10, "the day's total")
    for row, label in ((3, "本日合计"), (4, "本期合计"), (5, "本年累计")):
        assert d.cell("摘要", row)["text"] == label
        assert (d.cell("借方金额", row)["text"], d.cell("贷方金额", row)["text"]) == ("1,234.56", "300.25")
        assert d.cell("余额", row)["text"] == "10,934.31", d.cell("余额", row)
    d.screenshot("journal")

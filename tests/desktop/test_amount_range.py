"""An amount past the range the books hold, typed into the entry window,
is refused with the range message: never saved as another amount (it once
wrapped to a negative debit), the cell left without it; an amount at the
end of the range is taken to the cent."""
import re

import test_cashier as cashier
import workwindows as ww


def run(d):
    frame = d.login()
    cashier.make_bank_account(d, frame)
    cashier.open_bank_journal(d, frame)
    here = re.escape(ww.FRAME_CAPTION)
    d.click(d.find(kind="widget", text="新增", win=here))
    ww.assert_on_top(d, frame, "银行日记账录入")
    d.click(d.find(kind="widget", text="新增", win=here))
    d.edit_cell(d.cell("摘要", 0))
    d.type("大额")
    d.key("Return")
    d.edit_cell(d.cell("借方金额", 0))
    d.type("99999999999999999")
    d.key("Return")
    d.find(kind="widget", cls="QLabel", pattern="^金额超出范围")
    d.screenshot("refused")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", pattern="^金额超出范围")
    assert d.cell("借方金额", 0)["text"] in ("", "0.00"), d.cell("借方金额", 0)
    d.edit_cell(d.cell("借方金额", 0))
    d.type("9999999999999.99")
    d.key("Return")
    d.click(d.find(kind="widget", text="保存", win=here))
    d.find(kind="widget", cls="QLabel", text="保存成功！")
    d.key("Return")
    rows = d.query('SELECT "摘要", "借方金额" FROM "出纳凭证" ORDER BY "ID"')
    assert rows == [("大额", 9999999999999.99)], rows
    d.screenshot("saved")

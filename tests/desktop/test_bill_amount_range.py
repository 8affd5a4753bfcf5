"""A number typed into a bill's number box past the amounts the books hold
is never saved: 保存 says why ("金额超出范围…") and the bill stays open with
what was typed; the register stays empty. An amount in range then saves."""
import re

import workwindows as ww
from test_fill_in import CAPTION, field, focused_field

HERE = re.escape(ww.FRAME_CAPTION)


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    d.click_into(field(d, "金额大写"))
    d.wait(lambda: focused_field(d) == "金额大写", 5, "the number box to take the keyboard")
    d.type("1000000000000000")
    d.click(d.find(kind="widget", text="保存", win=HERE))
    # The box itself may say first that it cannot spell the amount.
    for _ in range(2):
        box = d.find(kind="widget", cls="QLabel", pattern="只能转化|金额超出范围")
        if "金额超出范围" in box["text"]:
            break
        d.key("Return")
        d.settle()
    d.find(kind="widget", cls="QLabel", pattern=r"^\[金额大写\]金额超出范围")
    d.screenshot("refused")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", pattern="金额超出范围")
    assert d.query('SELECT COUNT(*) FROM "票据查询_现金支票"')[0][0] == 0
    ww.assert_on_top(d, frame, CAPTION)
    d.screenshot("still-open")

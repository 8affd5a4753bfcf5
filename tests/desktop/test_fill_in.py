"""Filling in a bill as a cashier does: double-click the template's tile,
click into a text box and type, Enter walks on to the next field, the
amount typed into its boxes, 保存; the register row holds the values."""
import re

import workwindows as ww

CAPTION = "票据打印 - 现金支票"


def field(d, name):
    return d.find(kind="widget", name=name + "_Name", win=re.escape(ww.FRAME_CAPTION))


def field_text(d, name):
    f = field(d, name)
    return "".join(e["text"] for e in d.find_all(kind="widget") if e.get("parent") == f["widget"])


def focused_field(d):
    f = d.focused()
    for e in d.find_all(kind="widget"):
        if e.get("name", "").endswith("_Name") and e["x"] <= f["x"] < e["x"] + e["w"] \
                and e["y"] <= f["y"] < e["y"] + e["h"]:
            return e["name"][:-len("_Name")]
    return None


def type_and_walk(d, text, then):
    """Types into the field that has the keyboard; Enter moves it to `then`."""
    d.type(text)
    d.key("Return")
    d.wait(lambda: focused_field(d) == then, 5, "Enter to move on to %s" % then)


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    d.click_into(field(d, "付款行名称"))
    type_and_walk(d, "工商银行", "收款人")
    type_and_walk(d, "张三", "出票人账号")
    type_and_walk(d, "6222 0000 1111", "金额大写")
    # The amount: a click on the 元 box of 亿 千 百 十 万 千 百 十 元 角 分.
    amount = field(d, "金额")
    d.click((amount["x"] + amount["w"] * 17 // 22, amount["y"] + amount["h"] * 3 // 4))
    d.wait(lambda: focused_field(d) == "金额", 5, "the amount boxes to take the keyboard")
    type_and_walk(d, "1234.56", "用途")
    assert field_text(d, "金额大写") == "壹仟贰佰叁拾肆元伍角陆分", field_text(d, "金额大写")
    for name, text in (("付款行名称", "工商银行"), ("收款人", "张三"), ("出票人账号", "6222 0000 1111")):
        assert field_text(d, name) == text, (name, field_text(d, name))
    d.screenshot("filled-in")
    d.click(d.find(kind="widget", text="保存", win=re.escape(ww.FRAME_CAPTION)))
    d.wait(lambda: d.query('SELECT COUNT(*) FROM "票据查询_现金支票"')[0][0] == 1, 10, "the bill in the register")
    row = d.query('SELECT "付款行名称", "收款人", "出票人账号", "金额大写", "金额" FROM "票据查询_现金支票"')[0]
    # the capital-amount field keeps the amount it shows in words
    assert row == ("工商银行", "张三", "6222 0000 1111", 1234.56, 1234.56), row

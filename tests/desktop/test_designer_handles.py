"""Resizing a field in the designer with the mouse: a click selects 收款人,
its bottom-right handle is dragged, the release ends the drag (moving on
with no button held changes nothing), 保存 stores the dragged size, and
退出 then asks nothing. The field-name list stays closed when the designer
opens."""
import re

import workwindows as ww

CAPTION = "票据设计 - 现金支票"


def field(d, name):
    return d.find(kind="widget", name=name + "_Name", win=re.escape(ww.FRAME_CAPTION))


def stored_size(d, name):
    return d.query('SELECT "M宽度", "M高度" FROM "模板明细表" WHERE "票据模板名称" = ? AND "控件名称" = ?',
                   ("现金支票", name))[0]


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据设计")
    ww.assert_on_top(d, frame, CAPTION)
    lists = [e for e in d.find_all(kind="widget", window=True) if e.get("cls") == "tw::fields::DropDownListWindow"]
    assert not lists, "a list is open over the designer: %s" % lists

    payee = field(d, "收款人")
    width, height = stored_size(d, "收款人")
    assert (payee["w"], payee["h"]) == (width, height), (payee, width, height)
    d.click((payee["x"] + 20, payee["y"] + payee["h"] // 2))
    d.find(kind="widget", name="SFrame1")  # the marks of the selection
    d.screenshot("selected")

    # The handle lies on the selection overlay, just beyond the corner.
    handle = (payee["x"] + payee["w"] + 2, payee["y"] + payee["h"] + 2)
    d.move(*handle)
    d.sync()
    d.drag(handle, (handle[0] + 40, handle[1] + 12))
    d.screenshot("resized")
    resized = field(d, "收款人")
    assert (resized["w"], resized["h"]) == (width + 40, height + 12), "after the drag: %r" % resized

    # The button is up: the pointer moves on and nothing follows it.
    d.move(handle[0] + 120, handle[1] + 60)
    d.sync()
    d.move(handle[0] + 160, handle[1] + 90)
    d.sync()
    still = field(d, "收款人")
    assert (still["w"], still["h"]) == (width + 40, height + 12), "the field followed the pointer: %r" % still

    d.click(d.find(kind="widget", text="保存", win=re.escape(ww.FRAME_CAPTION)))
    d.wait(lambda: stored_size(d, "收款人") == (width + 40, height + 12), 10, "the dragged size stored")
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    d.gone(kind="widget", text="保存成功！")
    d.click(d.find(kind="widget", text="退出", win=re.escape(ww.FRAME_CAPTION)))
    ww.assert_main_back(d, frame, closed=CAPTION)

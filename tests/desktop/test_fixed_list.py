"""A drop-down with a fixed list in the fill-in window: the shipped
cheque's 用途 offers its four items one to a row, and picking one puts
that one item into the field."""
import re

import workwindows as ww
from test_fill_in import CAPTION, field, field_text

ITEMS = {"差旅费", "备用金", "工资", "办公费"}


def list_rows(d):
    windows = [e["widget"] for e in d.find_all(kind="widget", window=True)
               if e.get("cls") == "tw::fields::DropDownListWindow"]
    return [e for e in d.find_all(kind="part") if e.get("widget") in windows]


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    purpose = field(d, "用途")
    # The list button at the right end of the field.
    d.click((purpose["x"] + purpose["w"] - 8, purpose["y"] + purpose["h"] // 2))
    rows = d.wait(lambda: list_rows(d), 10, "the list of 用途")
    d.screenshot("list")
    assert {r["text"] for r in rows} == ITEMS and len(rows) == 4, "rows: %s" % [r["text"] for r in rows]
    assert len({r["y"] for r in rows}) == 4, "one item to a row: %s" % rows
    d.click([r for r in rows if r["text"] == "工资"][0])
    d.wait(lambda: not list_rows(d), 5, "the list to close")
    d.wait(lambda: field_text(d, "用途") == "工资", 5, "工资 in 用途")
    d.screenshot("picked")

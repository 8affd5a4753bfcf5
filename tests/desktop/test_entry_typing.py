"""Typing into the entry grid right after 新增, as a fast typist does: the
click and the keys go out at once, also while the row before still has an
open editor; every value lands in its own column of the new row."""
import re

import workwindows as ww
from test_cashier import make_bank_account, open_bank_journal

COLUMNS = ("日期", "凭证字", "凭证号", "摘要", "结算方式")


def row(d, r):
    return tuple(d.cell(h, r)["text"] for h in COLUMNS)


def add_and_type(d, add, keys):
    """A click on 新增 and the keys right behind it, 12 ms apart."""
    d.move(*add.centre)
    d.xdo("click", 1)
    d.xdo("type", "--delay", 12, keys)
    d.sync()


def run(d):
    frame = d.login()
    make_bank_account(d, frame)
    open_bank_journal(d, frame)
    here = re.escape(ww.FRAME_CAPTION)
    d.click(d.find(kind="widget", text="新增", win=here))
    ww.assert_on_top(d, frame, "银行日记账录入")
    add = d.find(kind="widget", text="新增", win=here)

    # The first row of an empty grid, then a second one while the first
    # row's 摘要 editor is still open with its text.
    add_and_type(d, add, "2026-12-01\t\t\tfirst")
    add_and_type(d, add, "2026-12-02\t\t\tsecond")
    d.screenshot("typed")
    focus = d.focused()
    summary = d.cell("摘要", 1)
    assert focus and focus.get("text") == "second" and abs(focus["x"] - summary["x"]) < 4 \
        and abs(focus["y"] - summary["y"]) < 4, "the keyboard is not in the second row's 摘要: %s" % focus
    d.key("Return")
    # A third row right after the second, its editor closed by Enter.
    add_and_type(d, add, "2026-12-03\t\t\tthird")
    d.key("Return")
    d.screenshot("rows")
    rows = [row(d, r) for r in range(3)]
    assert rows == [("2026-12-01", "", "", "first", ""), ("2026-12-02", "", "", "second", ""),
                    ("2026-12-03", "", "", "third", "")], rows

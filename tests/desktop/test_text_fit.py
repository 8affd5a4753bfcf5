"""A text box in a bold 14-point font, aligned bottom right, shrinking its
font to fit one line in a box 28 pixels high: what the cashier types stands
whole inside the box, at its bottom right."""
import re

import workwindows as ww
from test_fill_in import CAPTION, field

FONT = "Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=14"


def dark(rgb):
    return max(rgb) < 100


def run(d):
    d.prepare('UPDATE "模板明细表" SET "M字体" = ?, "MT4" = \'1\', "MT5" = \'1\', "MT7" = \'1\', "M高度" = 28 '
              'WHERE "票据模板名称" = ? AND "控件名称" = ?', (FONT, "现金支票", "收款人"))
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    payee = field(d, "收款人")
    assert payee["h"] == 28, payee
    d.click_into(payee)
    d.type("张三 Tg")
    d.key("Tab")
    d.sync()
    d.screenshot("typed")
    box = field(d, "收款人")
    picture = d.picture()
    # the text's dark pixels inside the box, its 2-pixel frame left out
    inner = (box["x"] + 2, box["y"] + 2, box["w"] - 4, box["h"] - 4)
    rows = [y for y in range(inner[1], inner[1] + inner[3])
            if picture.count((inner[0], y, inner[2], 1), dark) > 0]
    columns = [x for x in range(inner[0], inner[0] + inner[2])
               if picture.count((x, inner[1], 1, inner[3]), dark) > 0]
    assert rows and columns, "no text in the box %s" % (box,)
    top, bottom = min(rows) - box["y"], max(rows) - box["y"]
    # whole letters: from the upper part of the box down to near its bottom
    assert top < box["h"] // 2, "the text starts %d pixels down a box of %d: only its tops show" % (top, box["h"])
    assert bottom >= box["h"] - 10, "the text ends %d pixels down a box of %d: not at its bottom" % (bottom, box["h"])
    assert bottom - top >= 10, "letters %d pixels high: cut off" % (bottom - top)
    assert max(columns) >= box["x"] + box["w"] - 12, "not at the right: %d of %s" % (max(columns), box)
    # nothing of it below the box
    below = picture.count((box["x"] + 2, box["y"] + box["h"], box["w"] - 4, 6), dark)
    assert below == 0, "%d dark pixels under the box" % below

"""Moving a field on a bill's preview: 移动, 拖动, a field's box dragged with
the mouse; every field box keeps its grey frame after the move (also after
a second one), and the moved box is drawn where it was dropped."""
import re

import workwindows as ww
from test_fill_in import CAPTION

PREVIEW = "^打印预览 - 现金支票$"
MOVED = "收款人"


def white(px):
    return px == (255, 255, 255)


def inked(px):
    """A pixel of a box frame: a grey clearly darker than the page."""
    r, g, b = px
    return max(r, g, b) - min(r, g, b) < 16 and max(r, g, b) < 215


def page_origin(pic, view):
    """The white page in the preview: its left, top and bottom (its left
    margin, the first 3 mm, holds no box)."""
    x0, y0, w, h = view["x"], view["y"], view["w"], view["h"]
    mid = x0 + w // 2
    top = next(y for y in range(y0, y0 + h) if white(pic.at(mid, y)))
    left = next(x for x in range(x0, x0 + w) if white(pic.at(x, top + 2)))
    bottom = next(y for y in range(top, y0 + h) if not white(pic.at(left + 3, y)))
    return left, top, bottom


def frame_ink(pic, rect):
    """Inked pixels on the frame of rect = (x, y, w, h), within 2 pixels of
    each edge."""
    x, y, w, h = rect
    edges = [(x - 2, y - 2, w + 4, 5), (x - 2, y + h - 2, w + 4, 5),
             (x - 2, y + 3, 5, h - 5), (x + w - 2, y + 3, 5, h - 5)]
    return sum(pic.count(e, inked) for e in edges)


def boxes(d, pic, view, page_mm):
    """The screen rectangles of the template's printed fields."""
    left, top, bottom = page_origin(pic, view)
    scale = (bottom - top) / page_mm
    rows = d.query('SELECT "控件名称", "p左边距", "p顶边距", "p宽度", "p高度" FROM "模板明细表" '
                   'WHERE "票据模板名称" = ? AND "p是否打印" = \'1\' AND "M控件类型" NOT IN (\'直线\', \'矩形\', \'按钮\')',
                   ("现金支票",))
    return scale, {name: (round(left + l * scale), round(top + t * scale), round(w * scale), round(h * scale))
                   for name, l, t, w, h in rows}


def visible(rect, view):
    x, y, w, h = rect
    return x + w + 3 < view["x"] + view["w"] - 20 and y + h + 3 < view["y"] + view["h"] - 20


def run(d):
    page_mm = d.query('SELECT "页高" FROM "票据模板表" WHERE "票据模板名称" = ?', ("现金支票",))[0][0]
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    d.click(d.find(kind="widget", text="预览", win=re.escape(ww.FRAME_CAPTION)))
    d.find(kind="widget", window=True, pattern=PREVIEW, active=True)
    d.click(d.find(kind="widget", text="移动", win=PREVIEW))
    d.click(d.find(kind="widget", text="拖动", win=PREVIEW))
    view = d.find(kind="widget", cls="tw::print::PreviewWidget", win=PREVIEW)
    d.sync()
    d.settle(0.5)

    before = d.picture()
    d.screenshot("move-mode")
    scale, where = boxes(d, before, view, page_mm)
    shown = {n: r for n, r in where.items() if visible(r, view)}
    assert MOVED in shown and len(shown) >= 5, (where, view)
    ink_before = {n: frame_ink(before, r) for n, r in shown.items()}
    for name, ink in ink_before.items():
        perimeter = 2 * (shown[name][2] + shown[name][3])
        assert ink > 0.8 * perimeter, "%s: no grey frame in move mode (%d of %d)" % (name, ink, perimeter)

    x, y, w, h = shown[MOVED]
    start = (x + w // 2, y + h // 2)
    end = (start[0] + 60, start[1] + 30)
    d.drag(start, end)
    d.sync()
    d.settle(0.5)
    after = d.picture()
    d.screenshot("after-drag")
    moved = d.query('SELECT "p左边距", "p顶边距" FROM "模板明细表" WHERE "票据模板名称" = ? AND "控件名称" = ?',
                    ("现金支票", MOVED))
    assert moved == [(82.5, 23.0)], "a drag is saved only by 保存: %s" % moved
    for name, ink in ink_before.items():
        rect = shown[name] if name != MOVED else (x + 60, y + 30, w, h)
        now = frame_ink(after, rect)
        assert now > 0.8 * ink, "%s: the box lost its frame after the drag (%d inked pixels, %d before)" \
            % (name, now, ink)

    # A second drag, back up: the boxes still keep their frames.
    d.drag(end, (end[0] - 30, end[1] - 30))
    d.sync()
    d.settle(0.5)
    again = d.picture()
    d.screenshot("after-second-drag")
    for name, ink in ink_before.items():
        rect = shown[name] if name != MOVED else (x + 30, y, w, h)
        now = frame_ink(again, rect)
        assert now > 0.8 * ink, "%s: the box lost its frame after a second drag (%d of %d)" % (name, now, ink)

    d.click(d.find(kind="widget", text="取消", win=PREVIEW))
    d.find(kind="widget", cls="QLabel", text="控件已移动,确定取消吗?")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", text="控件已移动,确定取消吗?")
    d.screenshot("cancelled")

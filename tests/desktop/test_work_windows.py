# desktop: also without a window manager
"""Every kind of work window opens in the frame's work area on top of the
others, covering the area, with the keyboard; closing it brings back the
window beneath; the frame stays maximised under its own caption."""
import desk
import workwindows as ww


def open_fill_in(d):
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    return "票据打印 - 现金支票"


def open_designer(d):
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据设计")
    return "票据设计 - 现金支票"


def open_register(d):
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据查询")
    return "票据查询 - 现金支票"


def open_batch(d):
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "批量套打")
    return "批量套打 - 现金支票"


def modal_data_tables(d, frame):
    """The data-table window is modal: it covers the screen over the frame,
    takes the keys, and closing it gives the frame back."""
    ww.open_section(d, "票据打印")
    ww.task(d, "资料表")
    window = d.find(kind="widget", window=True, text="资料表", active=True)
    wid, _ = d.x_window("^资料表$")
    g = d.geometry(wid)
    assert g["w"] >= desk.SCREEN[0] - 10 and g["h"] >= desk.SCREEN[1] - 60, "the data tables do not cover the screen: %s" % g
    focus = d.wait(lambda: d.focused(), 5, "a focused widget")
    assert focus["winid"] == window["winid"], "the keys go to %r" % focus
    d.screenshot("data_tables")
    d.key("Escape")
    d.gone(kind="widget", window=True, text="资料表")
    ww.assert_main_back(d, frame)


def open_accounts(d):
    ww.open_section(d, "出纳管理")
    ww.task(d, "账户管理")
    return "出纳初始数据"


CASES = [open_fill_in, open_designer, open_register, open_batch, open_accounts]


def run(d):
    frame = d.login()
    for opener in CASES:
        caption = opener(d)
        ww.assert_on_top(d, frame, caption)
        d.screenshot(opener.__name__)
        ww.close_tab(d, caption)
        ww.assert_main_back(d, frame)
    modal_data_tables(d, frame)

# desktop: also without a window manager
"""Every kind of work window opens in the frame's work area on top of the
others, covering the area, with the keyboard; closing it brings back the
window beneath; the frame stays maximised under its own caption."""
import re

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


def open_new_template(d):
    """新建票据: the template's properties, then its designer."""
    ww.open_section(d, "票据打印")
    ww.task(d, "新建票据")
    dialog = ww.confirm_dialog(d, "the new template's name")
    d.type_into(d.find(kind="widget", cls="QLineEdit", win="^%s$" % re.escape(dialog["text"])), "新票据")
    ww.press_button(d, dialog["text"], r"^确\s*定$")
    title = "新建票据 - 新票据"
    d.find(kind="widget", window=True, text=title, active=True)
    d.click(d.find(kind="widget", pattern="^空白", win=title))
    for label, value in (("页宽：", "200"), ("页高：", "100")):
        l = d.find(kind="widget", cls="QLabel", text=label, win=title)
        box = [e for e in d.find_all(kind="widget", cls="QLineEdit", win=title)
               if abs(e["y"] - l["y"]) < 4 and e["x"] > l["x"]][0]
        d.type_into(box, value)
    d.screenshot("new-template-properties")
    ww.press_button(d, title, r"^确\s*定$")
    return "票据设计 - 新票据"


def open_summary(d):
    """票据汇总 of a register: its result is a work window of its own."""
    register = open_register(d)
    d.click(d.find(kind="widget", text="票据汇总", win=re.escape(ww.FRAME_CAPTION)))
    d.find(kind="widget", window=True, text="单票汇总", active=True)
    d.click(d.cell("分组", 2, win="单票汇总"))
    ww.press_button(d, "单票汇总", r"^确\s*定$")
    return [register, "单票汇总 - 现金支票"]


def open_linked_query(d):
    """多票联查 on a stored plan: the linked rows open as a work window."""
    ww.open_section(d, "票据打印")
    ww.task(d, "多票联查")
    d.find(kind="widget", window=True, text="多票联查", active=True)
    d.click(d.find(kind="widget", cls="tw::registers::PlanComboBox", win="^多票联查$"))
    d.click(d.find(kind="item", text="收款人联查"))
    ww.press_button(d, "多票联查", r"^确\s*定$")
    return "多票联查"


def open_management(d):
    """The register in the mode 票据管理, from the bill-account overview."""
    ww.open_section(d, "票据管理")
    d.double_click(d.find(kind="item", text="转账支票"))
    return "票据管理 - 转账支票"


CASES = [open_fill_in, open_designer, open_new_template, open_register, open_batch, open_summary,
         open_linked_query, open_management]


def run(d):
    d.prepare('INSERT INTO "多票联查" ("方案名称", "票据模板名称", "列名", "控件名称ID") '
              'SELECT \'收款人联查\', "票据模板名称", \'收款人\', "模板明细ID" FROM "模板明细表" '
              'WHERE "控件名称" = \'收款人\' AND "票据模板名称" IN (\'现金支票\', \'转账支票\')')
    d.prepare('INSERT INTO "票据账户" ("票据模板名称", "提醒日期", "关联控件ID") VALUES (\'转账支票\', 0, NULL)')
    frame = d.login()
    ww.open_and_close_each(d, frame, CASES)
    modal_data_tables(d, frame)
    walk_with_ctrl_tab(d, frame)


def walk_with_ctrl_tab(d, frame):
    """Ctrl+Tab brings the next open window forward, Ctrl+Shift+Tab the one before."""
    fill_in = open_fill_in(d)
    ww.assert_on_top(d, frame, fill_in)
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    register = open_register(d)
    ww.assert_on_top(d, frame, register)
    d.key("ctrl+Tab")
    ww.assert_on_top(d, frame, fill_in)
    d.key("ctrl+shift+Tab")
    ww.assert_on_top(d, frame, register)

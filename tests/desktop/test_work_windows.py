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


def open_accounts(d):
    ww.open_section(d, "出纳管理")
    ww.task(d, "账户管理")
    return "出纳初始数据"


def confirm_filter(d, title):
    """The filter dialog a book or report asks first: 确定 as it stands."""
    d.find(kind="widget", window=True, text=title, active=True)
    ww.press_button(d, title, r"^确\s*定$")


def open_book(caption):
    def opener(d):
        ww.open_section(d, "出纳管理")
        ww.task(d, caption)
        confirm_filter(d, caption)
        return caption
    opener.__name__ = "open_" + caption
    return opener


def open_entry(d):
    """The entry window opened from its book: closing it shows the book."""
    book = open_book("现金日记账")(d)
    d.click(d.find(kind="widget", text="新增", win=re.escape(ww.FRAME_CAPTION)))
    return [book, "现金日记账录入"]


def open_report(caption):
    def opener(d):
        ww.open_section(d, "出纳管理")
        ww.task(d, caption)
        dialog = d.wait(lambda: [e for e in d.find_all(kind="widget", window=True, active=True)
                                 if e["text"] != ww.FRAME_CAPTION], 10, "the report's filter")[0]
        ww.press_button(d, dialog["text"], r"^确\s*定$")
        return caption
    opener.__name__ = "open_" + caption
    return opener


def open_reconciliation(d):
    ww.open_section(d, "出纳管理")
    ww.task(d, "银行对账")
    dialog = d.wait(lambda: [e for e in d.find_all(kind="widget", window=True, active=True)
                             if e["text"] != ww.FRAME_CAPTION], 10, "the reconciliation's filter")[0]
    ww.press_button(d, dialog["text"], r"^确\s*定$")
    return "银行对账"


def open_new_template(d):
    """新建票据: the template's properties, then its designer."""
    ww.open_section(d, "票据打印")
    ww.task(d, "新建票据")
    dialog = d.wait(lambda: [e for e in d.find_all(kind="widget", window=True, active=True)
                             if e["text"] != ww.FRAME_CAPTION], 10, "the new template's properties")[0]
    d.type("新票据")
    ww.press_button(d, dialog["text"], r"^确\s*定$")
    title = "新建票据 - 新票据"
    d.find(kind="widget", window=True, text=title, active=True)
    d.click(d.find(kind="widget", pattern="^空白", win=title))
    for label, value in (("页宽：", "200"), ("页高：", "100")):
        l = d.find(kind="widget", cls="QLabel", text=label, win=title)
        box = [e for e in d.find_all(kind="widget", cls="QLineEdit", win=title)
               if abs(e["y"] - l["y"]) < 4 and e["x"] > l["x"]][0]
        d.click_into(box)
        d.key("ctrl+a")
        d.type(value)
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


CASES = [open_management, open_summary, open_linked_query, open_reconciliation, open_new_template, open_fill_in, open_designer, open_register, open_batch, open_accounts,
         open_book("现金日记账"), open_book("银行日记账"), open_book("银行对账单"), open_entry,
         open_report("现金日报表"), open_report("银行存款日报表"), open_report("资金月报表"),
         open_report("银行存款余额调节表"), open_report("长期未达账")]


def run(d):
    # a cash and a bank account in use, for the cashier's windows
    for kind, code, name in (("现金", "1001", "现金"), ("银行存款", "1002", "工行基本户")):
        d.prepare('INSERT INTO "账户管理" ("账户类别", "账户代码", "账户名称", "币别", "开户银行", "银行账号", '
                  '"日记账启用期初余额", "对账单启用期初余额", "日记账调整后余额", "对账单调整后余额", "启用日期", '
                  '"启用") VALUES (?, ?, ?, \'人民币\', \'\', \'\', 0, 0, 0, 0, \'2026-12-01\', \'√\')',
                  (kind, code, name))
    d.prepare('INSERT INTO "多票联查" ("方案名称", "票据模板名称", "列名", "控件名称ID") '
              'SELECT \'收款人联查\', "票据模板名称", \'收款人\', "模板明细ID" FROM "模板明细表" '
              'WHERE "控件名称" = \'收款人\' AND "票据模板名称" IN (\'现金支票\', \'转账支票\')')
    d.prepare('INSERT INTO "票据账户" ("票据模板名称", "提醒日期", "关联控件ID") VALUES (\'转账支票\', 0, NULL)')
    frame = d.login()
    for opener in CASES:
        opened = opener(d)
        stack = [ww.MAIN_CAPTION] + (opened if isinstance(opened, list) else [opened])
        ww.assert_on_top(d, frame, stack[-1])
        d.screenshot(opener.__name__)
        while len(stack) > 1:
            closed = stack.pop()
            ww.close_tab(d, closed)
            d.gone(kind="tab", text=closed)
            if len(stack) > 1:
                ww.assert_on_top(d, frame, stack[-1])
        ww.assert_main_back(d, frame)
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

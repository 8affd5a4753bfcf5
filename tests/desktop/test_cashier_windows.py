# desktop: also without a window manager
"""The cashier's windows open in the frame's work area as every work window
does: on top, covering the area, with the keyboard; closing one shows the
window beneath."""
import re

import workwindows as ww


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
        dialog = ww.confirm_dialog(d, "the report's filter")
        ww.press_button(d, dialog["text"], r"^确\s*定$")
        return caption
    opener.__name__ = "open_" + caption
    return opener


def open_reconciliation(d):
    ww.open_section(d, "出纳管理")
    ww.task(d, "银行对账")
    dialog = ww.confirm_dialog(d, "the reconciliation's filter")
    ww.press_button(d, dialog["text"], r"^确\s*定$")
    return "银行对账"


CASES = [open_accounts, open_book("现金日记账"), open_book("银行日记账"), open_book("银行对账单"), open_entry,
         open_reconciliation, open_report("现金日报表"), open_report("银行存款日报表"), open_report("资金月报表"),
         open_report("银行存款余额调节表"), open_report("长期未达账")]


def run(d):
    # a cash and a bank account in use
    for kind, code, name in (("现金", "1001", "现金"), ("银行存款", "1002", "工行基本户")):
        d.prepare('INSERT INTO "账户管理" ("账户类别", "账户代码", "账户名称", "币别", "开户银行", "银行账号", '
                  '"日记账启用期初余额", "对账单启用期初余额", "日记账调整后余额", "对账单调整后余额", "启用日期", '
                  '"启用") VALUES (?, ?, ?, \'人民币\', \'\', \'\', 0, 0, 0, 0, \'2026-12-01\', \'√\')',
                  (kind, code, name))
    frame = d.login()
    ww.open_and_close_each(d, frame, CASES)

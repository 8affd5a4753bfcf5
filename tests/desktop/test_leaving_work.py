"""Leaving work windows with unsaved work all at once. On exit every window
is asked before any closes: 否 for the typed bill, then 取消 for the
register's new row keeps both windows and the program. Logging in as
another user from the user pane closes every work window first, each asked
as its own close asks: 取消 calls the login off (same user, windows open),
否 twice closes them unsaved and the new user is logged in."""
import re

import desk
import workwindows as ww

BILL = "票据打印 - 转账支票"
BATCH = "批量套打 - 现金支票"
FRAME = re.escape(ww.FRAME_CAPTION)
LOGIN = "^CorvaneTallisk$"


def answer(d, question, reply_pattern):
    label = d.find(kind="widget", cls="QLabel", text=question, timeout=15)
    d.click(d.find(kind="widget", cls="QPushButton", win=re.escape(label["win"]), pattern=reply_pattern))
    d.gone(kind="widget", cls="QLabel", text=question)


def payee_text(d):
    f = d.find(kind="widget", name="收款人_Name", win=FRAME)
    return "".join(e["text"] for e in d.find_all(kind="widget") if e.get("parent") == f["widget"])


def batch_rows(d):
    return d.query('SELECT count(*) FROM "批量套打_现金支票"')[0][0]


def open_work(d, frame):
    """A typed bill of 转账支票 and a new batch row of 现金支票, neither saved."""
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "转账支票"))
    ww.assert_on_top(d, frame, BILL)
    d.click_into(d.find(kind="widget", name="收款人_Name", win=FRAME))
    d.type("Chen")
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    ww.select_tile(d, "现金支票")
    ww.task(d, "批量套打")
    ww.assert_on_top(d, frame, BATCH)
    d.click(d.find(kind="widget", cls="QToolButton", text="新增行"))
    d.find(kind="item", row=0)
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))


def exit_called_off(d):
    d.click(d.find(kind="action", text="文件(F)"))
    d.click(d.find(kind="action", text="退出"))
    answer(d, "确定退出CorvaneTallisk2013吗？", r"^(确定|OK)")
    answer(d, "数据已修改,是否保存？", "^否")
    d.find(kind="widget", cls="QLabel", text="是否保存对数据的更改？", timeout=15)
    d.screenshot("exit-second-question")
    answer(d, "是否保存对数据的更改？", "^取消")
    d.settle(1)
    assert d.program_running(), "the program ended"
    for caption in (BILL, BATCH):
        d.find(kind="tab", text=caption)
    d.click(d.find(kind="tab", text=BILL))
    d.wait(lambda: payee_text(d) == "Chen", 10, "the typed bill to stay")
    d.screenshot("exit-called-off")
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))


def login_as(d, current, user):
    d.click(d.find(kind="widget", cls="QLabel", text=current, win=FRAME))
    d.find(kind="widget", window=True, text="CorvaneTallisk", timeout=15)
    combos = sorted(d.find_all(kind="widget", cls="tw::fields::SComboBox", win=LOGIN), key=lambda e: e["y"])
    users = combos[1]
    buttons = [e for e in d.find_all(kind="widget", cls="tw::fields::DropDownButton")
               if users["y"] <= e["y"] < users["y"] + users["h"]]
    d.click(buttons[0])
    d.click(d.find(kind="part", text=user))
    d.gone(kind="part", text=user)
    d.click(d.find(kind="widget", win=LOGIN, pattern=r"^确\s*定$"))


def run(d):
    desk.add_user_like_admin(d, "出纳员")
    frame = d.login()
    open_work(d, frame)
    exit_called_off(d)

    first = "出纳员" if d.find_all(kind="widget", cls="QLabel", text="出纳员", win=FRAME) else "系统管理员"
    other = "系统管理员" if first == "出纳员" else "出纳员"
    login_as(d, first, other)
    answer(d, "数据已修改,是否保存？", "^取消")
    d.gone(kind="widget", window=True, text="CorvaneTallisk")
    d.find(kind="widget", cls="QLabel", text=first, win=FRAME)
    for caption in (BILL, BATCH):
        d.find(kind="tab", text=caption)
    d.screenshot("login-called-off")

    login_as(d, first, other)
    answer(d, "数据已修改,是否保存？", "^否")
    answer(d, "是否保存对数据的更改？", "^否")
    d.find(kind="widget", cls="QLabel", text=other, win=FRAME, timeout=15)
    for caption in (BILL, BATCH):
        d.gone(kind="tab", text=caption)
    ww.assert_main_back(d, frame)
    d.screenshot("logged-in-again")
    assert batch_rows(d) == 0, batch_rows(d)
    assert d.query('SELECT count(*) FROM "票据查询_转账支票"')[0][0] == 0

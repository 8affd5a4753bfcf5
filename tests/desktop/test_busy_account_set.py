"""Another program keeps the account set locked while a bill window opens:
the program says the set is busy (not that it is no account set) and
offers 重试 and 取消; once the other program is done, 重试 opens the
window."""
import sqlite3

import workwindows as ww

BUSY = "正被其他程序或窗口使用"


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    tile = ww.tile(d, "现金支票")
    other = sqlite3.connect(d.account_set, timeout=10, isolation_level=None)
    try:
        other.execute("BEGIN EXCLUSIVE")
        d.double_click(tile)
        # The program waits for the lock a few seconds before it asks.
        question = d.find(kind="widget", pattern=BUSY, timeout=30)
        assert "不是有效" not in question.get("text", ""), question
        d.find(kind="widget", cls="QPushButton", pattern="取消", win="^CorvaneTallisk$")
        d.screenshot("busy_question")
        other.execute("COMMIT")
    finally:
        other.close()
    d.click(d.find(kind="widget", cls="QPushButton", pattern="重试", win="^CorvaneTallisk$"))
    ww.assert_on_top(d, frame, "票据打印 - 现金支票")
    d.screenshot("opened_after_retry")

"""A user without the right 票据打印 double-clicks a template tile: the
bill window does not open, the right is named, and nothing is written to
the account set."""
import workwindows as ww

USER = "系统管理员"
DENIED = '用户"%s"没有"票据打印"权限！' % USER


def run(d):
    d.prepare('UPDATE "系统登录表" SET "票据打印" = 0 WHERE "用户名称" = ?', (USER,))
    before = d.query('SELECT COUNT(*) FROM "票据查询_现金支票"')
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    d.find(kind="widget", cls="QLabel", text=DENIED)
    d.screenshot("refused")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", text=DENIED)
    assert not d.find_all(kind="tab", text="票据打印 - 现金支票"), "the bill window opened"
    ww.assert_main_back(d, frame)
    assert d.query('SELECT COUNT(*) FROM "票据查询_现金支票"') == before
    d.screenshot("main-window-after")

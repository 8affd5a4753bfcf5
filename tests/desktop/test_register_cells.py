"""Batch rows typed as a cashier types them: Tab ends an edit and goes on
to the next cell, Enter ends it, no cell keeps a Tab or a line break; a date
is stored as it was typed, and one that does not read as a date is refused
with a message, never guessed."""
import desk
import workwindows as ww

CAPTION = "批量套打 - 现金支票"


def cell_point(d, column, row=0):
    """The middle of a grid cell, by its column's title and its row."""
    header = d.find(kind="header", text=column)
    first = d.find(kind="header", text="出票日期")
    items = [e for e in d.find_all(kind="item", row=row) if e["x"] <= first["x"] + 2 <= e["x"] + e["w"]]
    assert items, "no row %d under %r" % (row, column)
    return (header["x"] + header["w"] // 2, items[0]["y"] + items[0]["h"] // 2)


def editor_in(d, column, row=0, timeout=5):
    """Waits until the editor of that cell has the keyboard: keys typed
    before it opens would go to the grid."""
    x, y = cell_point(d, column, row)

    def open_here():
        f = d.focused()
        return f and f["x"] <= x < f["x"] + f["w"] and f["y"] <= y < f["y"] + f["h"] and f.get("cls") != "tw::grid::GridView"
    d.wait(open_here, timeout, "an editor in %s" % column)


def edit(d, column, row=0, attempts=3):
    """Double-clicks a cell until its editor opens: on a busy X server the
    two clicks may come too far apart to make a double-click."""
    for attempt in range(attempts):
        d.double_click(cell_point(d, column, row))
        try:
            return editor_in(d, column, row, timeout=3)
        except desk.DesktopError:
            if attempt + 1 == attempts:
                raise


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "批量套打")
    ww.assert_on_top(d, frame, CAPTION)
    d.click(d.find(kind="widget", cls="QToolButton", text="新增行"))
    d.find(kind="item", row=0)

    edit(d, "付款行名称")
    # Latin letters: xdotool drops Chinese characters on a busy machine.
    d.type("ICBC Beijing")
    d.key("Tab")
    editor_in(d, "收款人")
    d.type("Zhang San")
    d.key("Tab")
    d.screenshot("typed")
    # The editor of 出票人账号 is open after the two Tabs: Escape leaves it.
    d.key("Escape")

    # A date typed into 出票日期, then one that is no date.
    edit(d, "出票日期")
    d.type("2026-03-05")
    d.key("Return")
    edit(d, "出票日期")
    d.key("ctrl+a")
    d.type("2026-13-05")
    d.key("Return")
    d.find(kind="widget", text="请输入正确的日期格式！")
    d.screenshot("refused")
    d.key("Return")   # the message
    d.key("Escape")   # the editor: the cell keeps its date

    d.click(d.find(kind="widget", cls="QToolButton", text="保存"))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    rows = d.query("SELECT 付款行名称, 收款人, 出票日期 FROM 批量套打_现金支票")
    assert rows == [("ICBC Beijing", "Zhang San", "2026-03-05")], rows
    d.screenshot("saved")

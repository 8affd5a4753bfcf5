"""A data table as a cashier fills it: after 新增行 a click on a cell and
typing puts the text in the cell (no double-click first); a value that a
无重复 column holds already in another row is refused with the message and
the cell keeps what it had, so 保存 stores no duplicate."""
import workwindows as ww

WINDOW = "资料表"
DUPLICATE = "列【编号】已设置了无重复,【C018】内容已在第1行存在！"


def prepare_table(d):
    d.prepare('CREATE TABLE "资料表_客户" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, '
              '"编号" TEXT(255), "名称" TEXT(255))')
    d.prepare('INSERT INTO "资料表_客户" ("编号", "名称") VALUES (\'C018\', \'Jia\')')
    for order, (column, unique) in enumerate((("ID", 0), ("编号", 1), ("名称", 0))):
        d.prepare('INSERT INTO "资料总表" ("表名", "列名", "显示", "无重复", "列宽", "排序", "保护") '
                  'VALUES (\'客户\', ?, ?, ?, 100, ?, 0)', (column, 0 if column == "ID" else 1, unique, order))


def click_cell(d, column, row):
    d.click(d.cell(column, row, win=WINDOW))
    d.settle()


def run(d):
    prepare_table(d)
    d.login()
    ww.open_section(d, "票据打印")
    ww.task(d, WINDOW)
    d.find(kind="widget", window=True, text=WINDOW, active=True)
    d.find(kind="header", text="编号", win=WINDOW)
    d.click(d.find(kind="widget", cls="QToolButton", text="新增行", win=WINDOW))
    d.wait(lambda: len([e for e in d.find_all(kind="item", win=WINDOW) if e.get("row") == 1]) > 0, 10,
           "the new row")

    # A click and the keys: the text lands in the cell.
    click_cell(d, "编号", 1)
    d.type("C019")
    d.key("Tab")
    d.type("Yi")
    d.key("Return")
    d.wait(lambda: d.cell("编号", 1, win=WINDOW)["text"] == "C019", 10, "C019 typed into 编号")
    assert d.cell("名称", 1, win=WINDOW)["text"] == "Yi"
    d.screenshot("typed")

    # The first row's number typed over the new one: refused, put back.
    click_cell(d, "编号", 1)
    d.type("C018")
    d.key("Return")
    d.find(kind="widget", text=DUPLICATE)
    d.screenshot("refused")
    d.key("Return")
    d.gone(kind="widget", text=DUPLICATE)
    d.wait(lambda: d.cell("编号", 1, win=WINDOW)["text"] == "C019", 10, "C019 back in 编号")

    d.click(d.find(kind="widget", cls="QToolButton", text="保存", win=WINDOW))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    rows = d.query('SELECT "编号", "名称" FROM "资料表_客户" ORDER BY "ID"')
    assert rows == [("C018", "Jia"), ("C019", "Yi")], rows
    d.screenshot("saved")

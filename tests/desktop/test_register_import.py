"""The batch table's own 导出 read back by its 导入: 匹配列名 matches the
columns by the names in the sheet's first row, which is a header and not
data; a row with no value is refused and reported instead of becoming an
empty row; 保存 adds only the rows that hold something."""
import os
import re

import workwindows as ww

CAPTION = "批量套打 - 现金支票"
WIZARD = "导入数据"
HERE = re.escape(ww.FRAME_CAPTION)


def report_lines(d):
    report = d.find(kind="widget", cls="QListWidget", win=WIZARD)
    return [e["text"] for e in d.find_all(kind="item", win=WIZARD)
            if report["x"] <= e["x"] < report["x"] + report["w"] and report["y"] <= e["y"] < report["y"] + report["h"]]


def run(d):
    d.prepare('INSERT INTO "批量套打_现金支票" ("收款人", "金额", "用途") VALUES (\'Zhang\', 120.5, \'rent\')')
    d.prepare('INSERT INTO "批量套打_现金支票" ("收款人") VALUES (NULL)')
    d.prepare('INSERT INTO "批量套打_现金支票" ("收款人", "金额") VALUES (\'Wang\', 30)')
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "批量套打")
    ww.assert_on_top(d, frame, CAPTION)
    d.find(kind="item", text="Wang")

    # 导出 into the home folder.
    path = os.path.join(d.home, "batch.xls")
    d.click(d.find(kind="widget", cls="QToolButton", text="导出", win=HERE))
    d.find(kind="widget", window=True, cls="QFileDialog", active=True, timeout=15)
    d.type_into(d.find(kind="widget", name="fileNameEdit"), path)
    d.key("Return")
    d.find(kind="widget", pattern="^导出.*成功！$")
    d.key("Return")
    assert os.path.isfile(path), path

    # 导入 of that file: the first row is not ticked as titles.
    d.click(d.find(kind="widget", cls="QToolButton", text="导入", win=HERE))
    d.find(kind="widget", window=True, text=WIZARD, active=True)
    d.click_into(d.find(kind="widget", cls="QLineEdit", win=WIZARD))
    d.type(path)
    d.click(d.find(kind="widget", text="下一步", win=WIZARD))
    d.click(d.find(kind="widget", text="匹配列名", win=WIZARD))
    d.find(kind="item", text="收款人", col=2, win=WIZARD)
    d.screenshot("matched")
    d.click(d.find(kind="widget", text="下一步", win=WIZARD))
    d.click(d.find(kind="widget", text="开始导入", win=WIZARD))
    d.find(kind="widget", text="完成", win=WIZARD)
    lines = report_lines(d)
    d.screenshot("report")
    assert lines == ["正在导入第1行    成功！", "第2行没有可导入的数据，未导入。", "正在导入第3行    成功！"], lines
    d.click(d.find(kind="widget", text="完成", win=WIZARD))
    d.gone(kind="widget", window=True, text=WIZARD)

    d.click(d.find(kind="widget", cls="QToolButton", text="保存", win=HERE))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    rows = d.query('SELECT "收款人", "金额", "用途" FROM "批量套打_现金支票" ORDER BY "ID"')
    assert rows == [("Zhang", 120.5, "rent"), (None, None, None), ("Wang", 30.0, None),
                    ("Zhang", 120.5, "rent"), ("Wang", 30.0, None)], rows
    d.screenshot("saved")

"""A workbook of 10,000 rows imported into a data table through the wizard
(追加), with a bill open whose drop-down lists that table. The run ends
while the user waits; once the wizard shows 完成 it answers clicks at once,
and so does the data-table window once the wizard is closed: a click on a
row is handled while the user waits, not after the window has been frozen
for seconds. 保存 then writes every row, and the bill's drop-down lists
the imported rows."""
import os
import re
import subprocess
import time

import workwindows as ww
from test_fill_in import CAPTION, field
from test_fixed_list import list_rows

WIZARD = "导入数据"
WINDOW = "^资料表$"
ROWS = 10000
# Waits for the run and the wizard's closing: far more than they need,
# even on a loaded machine, and far less than a frozen window takes.
ANSWER = 8
# Once 完成 shows, a click is handled within a second (the driver's own
# click and reading back included).
CLICK = 1.0


def workbook(d):
    tool = os.path.join(os.path.dirname(d.program_dir), "tests", "tw_xls_fixtures")
    path = os.path.join(d.home, "units.xls")
    env = d.env()
    env["QT_QPA_PLATFORM"] = "offscreen"
    subprocess.run([tool, path, str(ROWS)], check=True, env=env, timeout=60)
    return path


def answered(d, what, click, handled, within=ANSWER):
    """Clicks and waits for the click to be handled; returns the seconds."""
    started = time.time()
    d.click(click)
    d.wait(handled, ANSWER, what)
    took = time.time() - started
    assert took <= within, "%s: %.2f s from the click (at most %.1f s)" % (what, took, within)
    return took


def run(d):
    path = workbook(d)
    d.prepare('CREATE TABLE "资料表_往来单位" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "单位名称" TEXT(255), '
              '"账号" TEXT(255), "开户行" TEXT(255))')
    d.prepare('INSERT INTO "资料总表" ("表名", "列名", "显示", "排序") VALUES '
              "('往来单位', 'ID', 0, 0), ('往来单位', '单位名称', 1, 1), ('往来单位', '账号', 1, 2), "
              "('往来单位', '开户行', 1, 3)")
    # The cheque's 用途 lists the table's 单位名称, in order.
    d.prepare("UPDATE 模板明细表 SET MT1='0', MT2='1', 关联表名='往来单位', 关联列名='单位名称' "
              "WHERE 票据模板名称='现金支票' AND 控件名称='用途'")
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    d.click_into(field(d, "用途"))
    ww.task(d, "资料表")
    d.find(kind="widget", window=True, text="资料表", active=True)
    d.find(kind="tab", text="往来单位", current=True)

    d.click(d.find(kind="widget", text="导入", win=WINDOW))
    d.find(kind="widget", window=True, text=WIZARD, active=True)
    d.click_into(d.find(kind="widget", cls="QLineEdit", win=WIZARD))
    d.type(path)
    box = d.find(kind="widget", cls="QCheckBox", text="第一行包含列标题", win=WIZARD)
    d.click((box["x"] + 8, box["y"] + box["h"] // 2))
    d.click(d.find(kind="widget", text="下一步", win=WIZARD))
    d.click(d.find(kind="widget", text="匹配列名", win=WIZARD))
    d.find(kind="item", text="开户行", col=2, win=WIZARD)
    d.click(d.find(kind="widget", text="下一步", win=WIZARD))
    # 开始导入 stands where 下一步 was, under the pointer.
    took = answered(d, "the run to end in 完成", d.find(kind="widget", text="开始导入", win=WIZARD),
                    lambda: d.find_all(kind="widget", text="完成", win=WIZARD))
    print("the wizard ran 10,000 rows in %.2f s" % took)
    done = d.find(kind="widget", text="完成", win=WIZARD)
    d.screenshot("report")

    # The wizard answers: a line of its report is chosen by a click.
    report = d.find(kind="widget", cls="QListWidget", win=WIZARD)
    lines = [e for e in d.find_all(kind="item", win=WIZARD)
             if report["x"] <= e["x"] < report["x"] + report["w"] and report["y"] <= e["y"] < report["y"] + report["h"]]
    assert lines and lines[0]["text"] == "正在导入第1行    成功！", lines[:3]
    third = lines[2]
    took = answered(d, "the report line clicked to be chosen", third,
                    lambda: d.find_all(kind="item", win=WIZARD, text=third["text"], current=True), CLICK)
    print("the wizard handled a click %.2f s after 完成" % took)

    # 完成, and the data-table window answers: a row is chosen by a click.
    answered(d, "the wizard to close on 完成", done,
             lambda: not d.find_all(kind="widget", window=True, text=WIZARD))
    cell = d.cell("单位名称", row=2, win=WINDOW)
    assert cell["text"] == "往来单位00003", cell
    took = answered(d, "the clicked row of the data table to become current", cell,
                    lambda: [e for e in d.find_all(kind="item", win=WINDOW, text="往来单位00003")
                             if e.get("current") or e.get("selected")], CLICK)
    print("the data-table window handled a click %.2f s after the wizard closed" % took)
    d.screenshot("imported")

    d.click(d.find(kind="widget", text="保存", win=WINDOW))
    d.find(kind="widget", cls="QLabel", text="保存成功！", timeout=60)
    d.key("Return")
    rows = d.query('SELECT COUNT(*), MIN("单位名称"), MAX("账号") FROM "资料表_往来单位"')
    assert rows == [(ROWS, "往来单位00001", "6222%08d" % ROWS)], rows

    # Back on the bill, 用途 lists the imported rows from the first.
    d.key("Escape")
    d.gone(kind="widget", window=True, text="资料表")
    ww.assert_on_top(d, frame, CAPTION)
    d.click_into(field(d, "用途"))
    d.key("F4")
    listed = d.wait(lambda: list_rows(d), ANSWER, "the drop-down of 10,000 rows to open")
    first = sorted(listed, key=lambda r: r["y"])[0]["text"]
    assert first == "往来单位00001", first
    d.screenshot("listed")
    d.key("Escape")
    d.wait(lambda: not list_rows(d), ANSWER, "the drop-down to close")
